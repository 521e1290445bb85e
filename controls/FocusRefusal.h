// Helpers for an edit that refuses to be left: it takes the focus back at once,
// and the mouse click that tried to move the focus away is swallowed so that the
// clicked control (a button, say) does not act on it.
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

}  // namespace controls
