// A Dialogs for tests: records every box the code under test shows, in order,
// and answers from a script the test queues beforehand. A box the script does
// not expect next (another kind or another text) is a test failure, and so is a
// scripted box that was never shown (reported by verify(), which the destructor
// runs when the test has not).
//
// Nothing blocks: showModal runs the scripted action on the dialog instead of an
// event loop and returns the scripted result.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "framework/ui/Dialogs.h"

namespace ui {

enum class BoxKind { Message, Information, Confirm, Input, MessageBox, Error, Modal };

// Name of a kind, for failure messages.
const char* boxKindName(BoxKind kind);

// One box as it was shown. For an input box the text is its prompt and the
// title its caption; for a modal dialog the text is the dialog's objectName and
// the title its window title.
struct ShownBox {
    BoxKind kind;
    QString text;
    QString title;
    bool operator==(const ShownBox&) const = default;
};

class ScriptedDialogs : public Dialogs {
  public:
    ScriptedDialogs() = default;
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The script, answered in the order queued. A null title matches any title.
    ScriptedDialogs& expectMessage(const QString& text);
    ScriptedDialogs& expectInformation(const QString& text, const QString& title = QString());
    ScriptedDialogs& expectConfirm(const QString& text, Answer answer, const QString& title = QString());
    ScriptedDialogs& expectInput(const QString& prompt, std::optional<QString> value,
                                 const QString& caption = QString());
    ScriptedDialogs& expectMessageBox(const QString& text, int result, const QString& caption = QString());
    ScriptedDialogs& expectError(const QString& text);
    // A modal dialog, matched by objectName unless `name` is null: the dialog is
    // shown (so its show handlers run), then hidden again, and `result` returned.
    ScriptedDialogs& expectModal(int result, const QString& name = QString());
    // A modal dialog driven by `action` (fill it, press its buttons, call
    // accept()); the result is the dialog's result afterwards (Rejected when
    // the action left it open, as closing the window would).
    ScriptedDialogs& expectModal(std::function<void(QDialog&)> action, const QString& name = QString());

    // Every box shown so far, expected or not.
    const std::vector<ShownBox>& shown() const { return shown_; }
    // Texts of the shown boxes of one kind.
    std::vector<QString> textsOf(BoxKind kind) const;
    // Reports each scripted box that was not shown, then forgets the script.
    void verify();
    int pendingCount() const { return static_cast<int>(script_.size()); }

    void message(const QString& text) override;
    void information(const QString& text, const QString& title) override;
    Answer confirm(const QString& text, const QString& title = QString()) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override;
    int messageBox(const QString& text, const QString& caption, int flags) override;
    void error(const QString& text) override;
    int showModal(QDialog& dialog) override;

  private:
    struct Step {
        BoxKind kind = BoxKind::Message;
        QString text{};
        QString title{};  // null: any
        Answer answer = Answer::Closed;
        std::optional<QString> value{};
        int result = 0;
        std::function<void(QDialog&)> action{};
    };

    // Records the box and takes the next step when it matches; fails the test
    // and returns nullopt when it does not.
    std::optional<Step> take(BoxKind kind, const QString& text, const QString& title);
    ScriptedDialogs& queue(Step step);

    std::deque<Step> script_;
    std::vector<ShownBox> shown_;
};

}  // namespace ui
