// Helpers for an edit that refuses to be left: it takes the focus back at once
// without any other control hearing of the attempt, and the mouse click that
// tried to move the focus away is swallowed so that the clicked control (a
// button, say) does not act on it.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace controls {

// While it lives, mouse presses, releases and double clicks aimed at any widget
// of the keeper's window other than the keeper itself are dropped. Widgets of
// other windows (the message box that explains the refusal) get theirs.
class ClickSwallower : public QObject {
  public:
    explicit ClickSwallower(QWidget* keeper);
    ~ClickSwallower() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> keeper_;
    QPointer<QWidget> window_;
};

// While it lives, the focus events (in, out, about to change) of every widget of
// the keeper's window other than the keeper itself are held back. Qt has already
// made the target the focus widget when the keeper hears its focus-out, so taking
// the focus back would send the target a focus-out for a focus it never had (its
// exit handler would run: a bound edit would write, a window's exit handler move
// on), and an exit handler that disables the target moves the focus on to a
// third control. Held here, none of them hears of the refused move.
class FocusFreeze : public QObject {
  public:
    explicit FocusFreeze(QWidget* keeper);
    ~FocusFreeze() override;

    // Ends the freeze when the exit was allowed after all: the widget that has
    // the focus now gets the focus-in that was held back from it.
    void releaseTo(Qt::FocusReason reason);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> keeper_;
    QPointer<QWidget> window_;
    QPointer<QWidget> heldIn_;  // had its focus-in held back, and no focus-out since
    bool active_ = true;
};

}  // namespace controls
