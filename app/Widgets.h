// Small pieces the declaration window is built from: a key hook on any control,
// the rounded shape under the registration buttons, the amount validator, the
// window font, and the window that shows a help document when the desktop has
// no program for it.
#pragma once

#include <QFont>
#include <QObject>
#include <QValidator>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPlainTextEdit;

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

// Whether a sector field keeps what it shows: empty, a sector 1 to 6, or the 0 it is reset to;
// anything else becomes 0.
bool sectorTextKept(const QString& text);

// A help document shown read-only, in a window of its own titled with the
// document's name; Esc closes it. The text is read as UTF-8 (Latin-1 when it is
// not valid UTF-8). A document that cannot be read throws std::runtime_error
// with the Romanian message, and the window is left as it was.
class DocumentWindow : public QWidget {
  public:
    explicit DocumentWindow(QWidget* parent);

    // Reads the document at `path` (relative to the working directory) and shows it.
    void showDocument(const QString& path);
    QPlainTextEdit* text() const { return text_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPlainTextEdit* text_;
};

// The desktop's sans-serif font at the largest size from 8 pt down at which the
// widest caption of the window fits the room the layout gives it.
QFont windowFont();

}  // namespace app
