/*
 * Two application-wide event filters back an edit that refuses to be left. ClickSwallower drops
 * mouse clicks on the keeper's window, and FocusFreeze holds back focus events there while it is
 * active. Both record the keeper's top-level window when they are built and compare each watched
 * widget's window against it, so a keeper that is null at construction leaves that window null and
 * nothing is ever filtered. Each removes itself from qApp in its destructor. FocusFreeze can also
 * stop early through releaseTo.
 */
#include "controls/FocusRefusal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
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
            // Returning true drops the click. Clicks on the keeper itself, and clicks on widgets
            // of any other window, pass through.
            return w && window_ && w->window() == window_ && w != keeper_;
        }
        default:
            return false;
    }
}

FocusFreeze::FocusFreeze(QWidget* keeper) : keeper_(keeper), window_(keeper ? keeper->window() : nullptr) {
    // The application's filters see an event before the widget's own filters do
    // (a window's enter and exit handlers among them).
    qApp->installEventFilter(this);
}

FocusFreeze::~FocusFreeze() {
    if (qApp) qApp->removeEventFilter(this);
}

void FocusFreeze::releaseTo(Qt::FocusReason reason) {
    active_ = false;
    if (qApp) qApp->removeEventFilter(this);
    QWidget* now = QApplication::focusWidget();
    // Only a widget whose focus-in was held, and which has had no focus-out since, gets the
    // replayed focus-in. That is normally the control the refused move was aiming at.
    if (now && now == heldIn_) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(now, &in);
    }
}

bool FocusFreeze::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // After releaseTo, active_ is false, so every event passes even before the filter is gone.
    if (!active_ || (t != QEvent::FocusIn && t != QEvent::FocusOut && t != QEvent::FocusAboutToChange))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w == keeper_ || !window_ || w->window() != window_) return false;
    if (t == QEvent::FocusIn) heldIn_ = w;
    // A held focus-in followed by a held focus-out cancels out, and nothing is replayed later.
    if (t == QEvent::FocusOut && heldIn_ == w) heldIn_ = nullptr;
    return true;
}

}  // namespace controls
