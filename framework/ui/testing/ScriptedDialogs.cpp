/*
 * Implements the test double for Dialogs. Every override funnels into take(), which records the
 * box in shown_ and pops the front Step of the script_ deque only when its kind, text and title
 * match. The expect* builders just append Steps through queue() and return the object, so calls
 * chain, and the order of queuing is the order in which boxes must appear. A box that does not
 * match adds a non-fatal gtest failure and gets a default answer, leaving the script untouched.
 * verify(), also run by the destructor, fails once for each Step still queued and then empties the
 * script.
 */
#include "framework/ui/testing/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <utility>

namespace ui {

namespace {

// Builds the form used in failure messages, e.g. kind Confirm, text Save? and a null title give:
// confirmation "Save?". Any non-null title, even an empty one, appends titled "...".
std::string describe(BoxKind kind, const QString& text, const QString& title) {
    std::string s = std::string(boxKindName(kind)) + " \"" + text.toStdString() + "\"";
    if (!title.isNull()) s += " titled \"" + title.toStdString() + "\"";
    return s;
}

}  // namespace

// The switch covers every enumerator; the final return is reached only for a value outside them,
// such as one cast from an integer.
const char* boxKindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Message:
            return "message";
        case BoxKind::Information:
            return "information box";
        case BoxKind::Confirm:
            return "confirmation";
        case BoxKind::Input:
            return "input box";
        case BoxKind::MessageBox:
            return "message box";
        case BoxKind::Error:
            return "error box";
        case BoxKind::Modal:
            return "modal dialog";
    }
    return "box";
}

// A test that never calls verify() still fails for boxes it scripted but never saw. After an
// explicit verify() the script is empty, so this reports nothing more.
ScriptedDialogs::~ScriptedDialogs() {
    verify();
}

// Steps are appended at the back and consumed from the front by take(), so the queue order is the
// order the boxes must appear in.
ScriptedDialogs& ScriptedDialogs::queue(Step step) {
    script_.push_back(std::move(step));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text) {
    return queue({.kind = BoxKind::Message, .text = text});
}

ScriptedDialogs& ScriptedDialogs::expectInformation(const QString& text, const QString& title) {
    return queue({.kind = BoxKind::Information, .text = text, .title = title});
}

ScriptedDialogs& ScriptedDialogs::expectConfirm(const QString& text, Answer answer, const QString& title) {
    return queue({.kind = BoxKind::Confirm, .text = text, .title = title, .answer = answer});
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& prompt, std::optional<QString> value,
                                              const QString& caption) {
    return queue({.kind = BoxKind::Input, .text = prompt, .title = caption, .value = std::move(value)});
}

ScriptedDialogs& ScriptedDialogs::expectMessageBox(const QString& text, int result, const QString& caption) {
    return queue({.kind = BoxKind::MessageBox, .text = text, .title = caption, .result = result});
}

ScriptedDialogs& ScriptedDialogs::expectError(const QString& text) {
    return queue({.kind = BoxKind::Error, .text = text});
}

// With no action, showModal returns `result` unchanged. A null name leaves the step's text null,
// which take() accepts for any dialog.
ScriptedDialogs& ScriptedDialogs::expectModal(int result, const QString& name) {
    return queue({.kind = BoxKind::Modal, .text = name, .result = result});
}

// The step's result stays 0 here; showModal replaces it with the dialog's own result after running
// the action.
ScriptedDialogs& ScriptedDialogs::expectModal(std::function<void(QDialog&)> action, const QString& name) {
    return queue({.kind = BoxKind::Modal, .text = name, .action = std::move(action)});
}

std::vector<QString> ScriptedDialogs::textsOf(BoxKind kind) const {
    std::vector<QString> texts;
    for (const ShownBox& b : shown_)
        if (b.kind == kind) texts.push_back(b.text);
    return texts;
}

void ScriptedDialogs::verify() {
    for (const Step& s : script_)
        ADD_FAILURE() << "Scripted " << describe(s.kind, s.text, s.title) << " was never shown";
    script_.clear();
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::take(BoxKind kind, const QString& text,
                                                           const QString& title) {
    // The box is recorded before any check, so shown() and textsOf() also list boxes that failed
    // to match.
    shown_.push_back({kind, text, title});
    if (script_.empty()) {
        ADD_FAILURE() << "Unexpected " << describe(kind, text, title) << ": nothing more was scripted";
        return std::nullopt;
    }
    const Step& next = script_.front();
    // A modal step without a name matches any dialog.
    const bool textMatches = (kind == BoxKind::Modal && next.text.isNull()) || next.text == text;
    const bool titleMatches = next.title.isNull() || next.title == title;
    // On a mismatch the step stays at the front, so the box the script expects can still be
    // matched by a later call.
    if (next.kind != kind || !textMatches || !titleMatches) {
        ADD_FAILURE() << "Unexpected " << describe(kind, text, title) << ": the script expected "
                      << describe(next.kind, next.text, next.title);
        return std::nullopt;
    }
    // The step is moved out before pop_front, because `next` refers to the front element and would
    // dangle after the pop.
    Step step = std::move(script_.front());
    script_.pop_front();
    return step;
}

// Message and error boxes have no title, and their Steps never set one, so only kind and text
// decide the match.
void ScriptedDialogs::message(const QString& text) {
    take(BoxKind::Message, text, QString());
}

void ScriptedDialogs::information(const QString& text, const QString& title) {
    take(BoxKind::Information, text, title);
}

Answer ScriptedDialogs::confirm(const QString& text, const QString& title) {
    const auto step = take(BoxKind::Confirm, text, title);
    // An unmatched confirmation answers Closed, as if the user had closed the box.
    return step ? step->answer : Answer::Closed;
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt,
                                              const QString& value) {
    // The prompt goes in as the text and the caption as the title, the same slots expectInput
    // fills.
    const auto step = take(BoxKind::Input, prompt, caption);
    return step ? step->value : std::nullopt;
}

int ScriptedDialogs::messageBox(const QString& text, const QString& caption, int flags) {
    const auto step = take(BoxKind::MessageBox, text, caption);
    return step ? step->result : 2;  // Cancel
}

void ScriptedDialogs::error(const QString& text) {
    take(BoxKind::Error, text, QString());
}

int ScriptedDialogs::showModal(QDialog& dialog) {
    // The dialog's objectName is matched as the text and its window title as the title.
    auto step = take(BoxKind::Modal, dialog.objectName(), dialog.windowTitle());
    // An unmatched dialog is never shown.
    if (!step) return QDialog::Rejected;
    // Rejected is set before the action, so an action that neither accepts nor rejects the dialog
    // leaves Rejected as the result.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    int result = step->result;
    if (step->action) {
        step->action(dialog);
        result = dialog.result();
    }
    // accept() or reject() inside the action already hides the dialog; otherwise it is hidden here
    // so that no window stays open after the call.
    if (dialog.isVisible()) dialog.hide();
    return result;
}

}  // namespace ui
