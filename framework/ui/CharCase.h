// What a one-line edit takes: never a control character (a line break or tab, typed or pasted,
// becomes a blank; the others are dropped), and, with the Upper character case, every letter
// in upper case, typed, pasted or set by the program. The caret stays where it was.
#pragma once

#include <QValidator>

class QLineEdit;

namespace ui {

enum class CharCase { Normal, Upper };

// The text on one line: line breaks and tabs as blanks, other control characters (below 32
// and 127) dropped. `pos` (a caret position) follows.
QString oneLineText(const QString& text, int* pos = nullptr);

class OneLineValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class UpperCaseValidator : public OneLineValidator {
    Q_OBJECT
  public:
    using OneLineValidator::OneLineValidator;
    State validate(QString& input, int& pos) const override;
};

// Installs the one-line rule, upper-casing too with Upper, on the edit (replacing either of
// these validators, never another one).
void applyCharCase(QLineEdit& edit, CharCase charCase);

}  // namespace ui
