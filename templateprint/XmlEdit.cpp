/*
 * A line edit for one position in millimetres whose validator refuses, as it is typed, text that
 * is malformed or above a maximum held in tenths of a millimetre. Text and positions are exchanged
 * as whole tenths, the unit TemplatePositions stores.
 */
#include "templateprint/XmlEdit.h"

#include "templateprint/TemplatePositions.h"

namespace templateprint {

namespace {

// Digits, then optionally a point and at most one digit; nothing else.
bool wellFormed(const QString& s) {
    qsizetype i = 0;
    // Only ASCII digits count: isDigit alone would also accept digits of other scripts.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    const qsizetype digits = i;
    if (i == s.size()) return true;
    // A point needs at least one digit before it, so ".5" is refused.
    if (s[i] != QLatin1Char('.') || digits == 0) return false;
    ++i;
    if (i == s.size()) return true;
    if (!(s[i].isDigit() && s[i].unicode() < 128)) return false;
    return i + 1 == s.size();
}

}  // namespace

std::optional<int> PositionValidator::tenths(const QString& text) {
    if (text.isEmpty() || !wellFormed(text)) return std::nullopt;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    // At most six whole digits, so whole*10 stays far inside int: 999999 gives 9999990.
    if (whole.size() > 6) return std::nullopt;
    int v = whole.toInt() * 10;
    if (dot >= 0 && dot + 1 < text.size()) v += text[dot + 1].digitValue();
    return v;
}

QValidator::State PositionValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Intermediate;
    if (!wellFormed(input)) return Invalid;
    const std::optional<int> v = tenths(input);
    if (!v || *v > max_) return Invalid;
    // "12." is Intermediate: it may be typed on, but it is not a finished value.
    return input.endsWith(QLatin1Char('.')) ? Intermediate : Acceptable;
}

// Until setMaxTenths is called the limit is 2970 tenths, that is 297 mm.
xmlEdit::xmlEdit(QWidget* parent) : QLineEdit(parent), validator_(new PositionValidator(2970, this)) {
    setValidator(validator_);
    setAlignment(Qt::AlignRight);
}

void xmlEdit::setMaxTenths(int maxTenths) {
    validator_->setMaxTenths(maxTenths);
}

void xmlEdit::setPositionTenths(std::optional<int> tenths) {
    setText(tenths ? tenthsToMm(*tenths) : QString());
}

}  // namespace templateprint
