#include "framework/ui/CharCase.h"

#include <QLineEdit>

namespace ui {

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const {
    // Letter by letter, so the length and with it the caret position never change.
    for (QChar& c : input)
        c = c.toUpper();
    return Acceptable;
}

void applyCharCase(QLineEdit& edit, CharCase charCase) {
    if (charCase == CharCase::Upper) {
        if (!qobject_cast<const UpperCaseValidator*>(edit.validator()))
            edit.setValidator(new UpperCaseValidator(&edit));
        const QString upper = edit.text().toUpper();
        if (upper != edit.text()) edit.setText(upper);
    } else if (auto* v = qobject_cast<const UpperCaseValidator*>(edit.validator())) {
        edit.setValidator(nullptr);
        delete v;
    }
}

}  // namespace ui
