// The application object: the one place where an error escaping an event handler
// is caught. The error's text is shown in the standard error box of the error
// wrapper's Dialogs and the event loop goes on.
#pragma once

#include <QApplication>
#include <exception>
#include <memory>

#include "framework/ui/Dialogs.h"

namespace ui {

class Application : public QApplication {
  public:
    Application(int& argc, char** argv);
    ~Application() override;

    // The running application object, or nullptr when the QApplication is not ours.
    static Application* instance();

    // The boxes of the error wrapper's last resort (ui::guarded, notify, a start-up
    // error): Qt boxes unless a test installed others to see those errors. Windows
    // and components never use these: each is handed its Dialogs when it is made.
    // The application does not own what is set here; nullptr goes back to Qt boxes.
    Dialogs& dialogs() const { return *dialogs_; }
    void setDialogs(Dialogs* dialogs);

    // Dispatches the event; an exception derived from std::exception thrown by
    // the receiver is shown with Dialogs::error and the event counts as handled.
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    std::unique_ptr<Dialogs> own_;
    Dialogs* dialogs_;
};

// The error wrapper's last resort: the boxes of the Application object, or Qt
// boxes when the QApplication is not ours. Nothing else shows its boxes here.
Dialogs& dialogs();

// The text the error box shows for an exception: its message, unchanged.
QString errorText(const std::exception& e);

// Shows an error that stopped the start-up in the error box; returns the exit
// status the program ends with.
int showStartupError(const std::exception& e);

}  // namespace ui
