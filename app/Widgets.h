// Small pieces the declaration window is built from: a key hook on any control,
// the rounded shape under the registration buttons, the amount validator, and
// the window font.
#pragma once

#include <QFont>
#include <QObject>
#include <QValidator>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace app {

// Runs `handler` (guarded) on every key press the control receives, before the
// control does. The handler returns true when it consumed the key.
class KeyHook : public QObject {
  public:
    using Handler = std::function<bool(QWidget* sender, QKeyEvent* event)>;
    KeyHook(QWidget* control, Handler handler);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Handler handler_;
};

// A filled rectangle with rounded corners (the panel the registration buttons sit on).
class RoundedShape : public QWidget {
  public:
    RoundedShape(const QColor& color, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor color_;
};

// Amounts are whole numbers of RON: the "." and "," a user types out of habit
// are dropped, and any other character but the digits and one leading minus is
// refused as it is typed or pasted.
class AmountValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The text with every "." and "," removed; `pos` (a caret position) follows.
QString withoutSeparators(const QString& text, int* pos = nullptr);
// Digits with at most one leading minus (the empty text included).
bool isAmountText(const QString& text);

// The desktop's sans-serif font at the largest size from 8 pt down at which the
// widest caption of the window fits the room the layout gives it.
QFont windowFont();

}  // namespace app
