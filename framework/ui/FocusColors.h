// The colours a window paints its focused control with, and Enter moving on as
// Tab does; every window of the program uses both.
#pragma once

#include <QColor>
#include <Qt>

class QWidget;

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

// Moves the focus to the control after `from` in its window's tab order, once
// the current event is over (a queued call, as posting the next-control
// request does).
void focusNextQueued(QWidget* from);

// Whether a focus event moves the focus between the window's controls: a window losing or
// regaining activation (a message box, another program) and a popup menu do not, so they
// are no enter or exit of a control.
inline bool movesFocus(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace ui
