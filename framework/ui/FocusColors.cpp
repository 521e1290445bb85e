#include "framework/ui/FocusColors.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QWidget>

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
    p.setColor(QPalette::Base, color);
    control->setPalette(p);
}

void focusNextQueued(QWidget* from) {
    QPointer<QWidget> window = from->window();
    QMetaObject::invokeMethod(window, guard([window] {
                                  if (window) FocusAccess::next(window);
                              }),
                              Qt::QueuedConnection);
}

}  // namespace ui
