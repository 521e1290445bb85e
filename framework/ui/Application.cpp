/*
 * Sets up the QApplication that owns a QtDialogs, sends every dialog through a pointer tests can
 * replace, and turns an exception thrown from an event handler into an error dialog.
 */
#include "framework/ui/Application.h"

#include "framework/ui/QtDialogs.h"

namespace ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), own_(std::make_unique<QtDialogs>()), dialogs_(own_.get()) {}

Application::~Application() = default;

Application* Application::instance() {
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

void Application::setDialogs(Dialogs* dialogs) {
    // Null restores the application's own QtDialogs.
    dialogs_ = dialogs ? dialogs : own_.get();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        dialogs_->error(errorText(e));
        // Reporting the event as handled keeps the event loop running after the error was shown.
        return true;
    }
}

Dialogs& dialogs() {
    // Without an Application instance (none yet, or another application class) a function-local
    // QtDialogs serves.
    if (Application* app = Application::instance()) return app->dialogs();
    static QtDialogs fallback;
    return fallback;
}

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

int showStartupError(const std::exception& e) {
    dialogs().error(errorText(e));
    // The exit status for main to return.
    return 1;
}

}  // namespace ui
