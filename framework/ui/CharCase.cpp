#include "framework/ui/CharCase.h"

#include <QLineEdit>

namespace ui {

QString oneLineText(const QString& text, int* pos) {
    QString out;
    out.reserve(text.size());
    const int caret = pos ? *pos : 0;
    int dropped = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r' || c == u'\t') {
            // A Windows line break (CR LF) is one break: one blank.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                if (i < caret) ++dropped;
                continue;
            }
            out += u' ';
        } else if (c < 32 || c == 127) {
            if (i < caret) ++dropped;
        } else {
            out += text[i];
        }
    }
    if (pos) *pos = caret - dropped;
    return out;
}

QValidator::State OneLineValidator::validate(QString& input, int& pos) const {
    for (QChar c : input) {
        if (c.unicode() < 32 || c.unicode() == 127) {
            input = oneLineText(input, &pos);
            break;
        }
    }
    return Acceptable;
}

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const {
    OneLineValidator::validate(input, pos);
    // Letter by letter, so the length and with it the caret position never change.
    for (QChar& c : input)
        c = c.toUpper();
    return Acceptable;
}

void applyCharCase(QLineEdit& edit, CharCase charCase) {
    const QValidator* current = edit.validator();
    const bool ours = qobject_cast<const OneLineValidator*>(current) != nullptr;
    if (current && !ours) return;  // an edit with a rule of its own (amounts, positions) keeps it
    const bool upper = charCase == CharCase::Upper;
    if (!current || upper != (qobject_cast<const UpperCaseValidator*>(current) != nullptr)) {
        edit.setValidator(upper ? new UpperCaseValidator(&edit) : new OneLineValidator(&edit));
        delete current;
    }
    // The text already shown follows the rule too.
    int pos = edit.cursorPosition();
    QString text = edit.text();
    edit.validator()->validate(text, pos);
    if (text != edit.text()) edit.setText(text);
}

}  // namespace ui
