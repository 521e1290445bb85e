// Character case of an edit: with Upper every letter, typed, pasted or set by
// the program, is shown in upper case and the caret stays where it was.
#pragma once

#include <QValidator>

class QLineEdit;

namespace ui {

enum class CharCase { Normal, Upper };

class UpperCaseValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Installs (Upper) or removes (Normal) the upper-casing on the edit.
void applyCharCase(QLineEdit& edit, CharCase charCase);

}  // namespace ui
