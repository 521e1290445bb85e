// The colours a window paints its focused control with, and Enter moving on as
// Tab does; every window of the program uses both.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <Qt>
#include <functional>

class QWidget;
class QWindow;

namespace ui {

// The tooltip background (system colour 24, the info background).
QColor infoBackgroundColor();
// The button face (system colour 15).
QColor buttonFaceColor();
// White, the usual background of an edit.
QColor whiteColor();

// The control's background (QPalette::Base), and painting it in a colour. Every
// control of ours that changes its background does it through these.
QColor baseColor(const QWidget* control);
void setBaseColor(QWidget* control, const QColor& color);

// Moves the focus to the control after `from` in its window's tab order, at
// once: a key handler that calls it last has moved the focus before the next
// key is delivered, so fast typing (a paste, a barcode reader) lands in the
// field it was meant for. Disabled and hidden controls are skipped.
void focusNext(QWidget* from);

// Keeps the focus colour on exactly one control of a window: the one the
// window's focus is on. Focus events alone cannot do it: a control that gets
// the focus while its window is inactive (behind a message box, or just after
// the box closed and before the window manager activates the window again)
// hears no focus-in, and the control it took the focus from no focus-out. The
// painter follows the window's focus itself: every focus change of the
// application, every change of the window's focus child (reported even while
// the window is inactive), and the window's activation. After each, the
// focused control is painted in the info background and every other control
// the painter looks after in white.
class FocusPainter : public QObject {
  public:
    // `paints` tells which controls of the window take the colour (the others
    // are never painted). The painter is a child of the window; a window that
    // is destroyed while shown deletes its painter first.
    FocusPainter(QWidget* window, std::function<bool(const QWidget*)> paints);

    // Paints at once what the window's focus says.
    void repaint();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchHandle();

    QWidget* window_;
    std::function<bool(const QWidget*)> paints_;
    QPointer<QWindow> handle_;
};

// Whether a focus event moves the focus between the window's controls: a window losing or
// regaining activation (a message box, another program) and a popup menu do not, so they
// are no enter or exit of a control.
inline bool movesFocus(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace ui
