// xmlEdit: the edit of one position of a template element, in millimetres with at most one
// decimal (the point as separator), between 0 and a maximum (the page's size). Text that could
// not become such a position is refused as it is typed: the keystroke has no effect.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <optional>

namespace templateprint {

// Accepts "", "12", "12.", "12.5" up to the maximum; "12." and "" are unfinished.
class PositionValidator : public QValidator {
  public:
    explicit PositionValidator(int maxTenths, QObject* parent = nullptr)
        : QValidator(parent), max_(maxTenths) {}
    State validate(QString& input, int& pos) const override;
    void setMaxTenths(int maxTenths) { max_ = maxTenths; }
    int maxTenths() const { return max_; }

    // The text as a whole number of 0.1 mm; empty for an empty or refused text.
    static std::optional<int> tenths(const QString& text);

  private:
    int max_;
};

class xmlEdit : public QLineEdit {
  public:
    explicit xmlEdit(QWidget* parent = nullptr);

    // The largest position accepted, 0.1 mm.
    void setMaxTenths(int maxTenths);
    int maxTenths() const { return validator_->maxTenths(); }

    // The position shown, in 0.1 mm; empty when the edit is empty.
    std::optional<int> positionTenths() const { return PositionValidator::tenths(text()); }
    void setPositionTenths(std::optional<int> tenths);

  private:
    PositionValidator* validator_;
};

}  // namespace templateprint
