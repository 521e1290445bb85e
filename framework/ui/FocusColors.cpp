#include "framework/ui/FocusColors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "framework/ui/Guard.h"

namespace ui {

namespace {

// QWidget::focusNextChild is protected; a member pointer taken through a
// subclass reaches it on any widget.
struct FocusAccess : QWidget {
    static bool next(QWidget* w) { return (w->*(&FocusAccess::focusNextChild))(); }
};

}  // namespace

QColor infoBackgroundColor() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}

QColor buttonFaceColor() {
    return QApplication::palette().color(QPalette::Button);
}

QColor whiteColor() {
    return QColor(Qt::white);
}

QColor baseColor(const QWidget* control) {
    return control->palette().color(QPalette::Base);
}

void setBaseColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    // Painting the same colour again changes nothing (the painter repaints often).
    if (p.color(QPalette::Active, QPalette::Base) == color &&
        p.color(QPalette::Inactive, QPalette::Base) == color &&
        p.color(QPalette::Disabled, QPalette::Base) == color)
        return;
    p.setColor(QPalette::Base, color);
    control->setPalette(p);
}

void focusNext(QWidget* from) {
    if (QWidget* window = from->window()) FocusAccess::next(window);
}

FocusPainter::FocusPainter(QWidget* window, std::function<bool(const QWidget*)> paints)
    : QObject(window), window_(window), paints_(std::move(paints)) {
    window_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, guard([this] { repaint(); }));
    watchHandle();
}

void FocusPainter::watchHandle() {
    QWindow* handle = window_->windowHandle();
    if (handle == handle_) return;
    if (handle_) disconnect(handle_, nullptr, this, nullptr);
    handle_ = handle;
    // Reported also for a window that is not active: the control the program
    // focused behind a message box takes the colour at once.
    if (handle_) connect(handle_, &QWindow::focusObjectChanged, this, guard([this] { repaint(); }));
}

bool FocusPainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
                watchHandle();
                guarded([this] { repaint(); });
                break;
            case QEvent::WinIdChange:
            case QEvent::PlatformSurface:
                watchHandle();
                break;
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
                guarded([this] { repaint(); });
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusPainter::repaint() {
    // A hidden window shows no colour (and one being torn down has half its controls).
    if (!window_->isVisible()) return;
    QWidget* focused = window_->focusWidget();
    const QColor info = infoBackgroundColor();
    const QColor white = whiteColor();
    for (QWidget* w : window_->findChildren<QWidget*>()) {
        // Controls of the window's own dialogs belong to those windows.
        if (w->window() != window_ || !paints_(w)) continue;
        setBaseColor(w, w == focused ? info : white);
    }
}

}  // namespace ui
