// Every box the program shows goes through this interface: the window uses the
// Qt implementation, tests a scripted one that records the texts and answers
// from a script. No code outside framework/ui creates a QMessageBox.
// The program creates its Dialogs once and hands it to each window and component
// when it makes them; a test hands its own the same way.
#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace ui {

enum class Answer { Yes, No, Closed };

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A plain message with one OK button.
    virtual void message(const QString& text) = 0;
    // An information box with a title and one OK button.
    virtual void information(const QString& text, const QString& title) = 0;
    // A question with Yes and No; Closed when the box was dismissed otherwise.
    virtual Answer confirm(const QString& text, const QString& title = QString()) = 0;
    // An input box; std::nullopt when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& value) = 0;
    // A message box with Windows-style flags (buttons, icon); returns the button's
    // code: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
    virtual int messageBox(const QString& text, const QString& caption, int flags) = 0;
    // The standard error box for an error that escaped an event handler.
    virtual void error(const QString& text) = 0;
    // Shows a dialog modally; returns QDialog::Accepted or QDialog::Rejected.
    virtual int showModal(QDialog& dialog) = 0;
};

}  // namespace ui
