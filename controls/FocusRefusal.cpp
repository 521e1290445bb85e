#include "controls/FocusRefusal.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace controls {

ClickSwallower::ClickSwallower(QWidget* keeper)
    : keeper_(keeper), window_(keeper ? keeper->window() : nullptr) {
    qApp->installEventFilter(this);
}

ClickSwallower::~ClickSwallower() {
    if (qApp) qApp->removeEventFilter(this);
}

bool ClickSwallower::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(watched);
            return w && window_ && w->window() == window_ && w != keeper_;
        }
        default:
            return false;
    }
}

}  // namespace controls
