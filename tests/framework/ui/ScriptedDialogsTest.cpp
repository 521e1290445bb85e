// The scripted boxes tests use: answers in order, and a failure for every box
// the script did not expect and for every scripted box never shown.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

using ui::Answer;
using ui::BoxKind;
using ui::ScriptedDialogs;

// The failure messages `body` reports, caught so they do not fail this test.
std::vector<std::string> failuresOf(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Everything, including destroying a `ScriptedDialogs` that reports unused entries, must
        // happen inside `body` to be caught. The reporter stops intercepting when its scope ends.
        body();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

// Each `expect…` call returns the script, so they chain. `expectInput` takes text, answer and
// title, while `input` takes title, text and default. `messageBox` answers the scripted 7 whatever
// flags it is given.
TEST(ScriptedDialogs, AnswersFromTheScriptInOrderAndRecordsEveryBox) {
    ScriptedDialogs d;
    d.expectConfirm("Parasiti aplicatia ?", Answer::Yes)
        .expectInput("Cod", QString("123"), "Cautare")
        .expectMessage("Codul fiscal nu este valid!")
        .expectMessageBox("Continuati ?", 7)
        .expectError("'A' is not a valid integer value");

    EXPECT_EQ(d.confirm("Parasiti aplicatia ?"), Answer::Yes);
    EXPECT_EQ(d.input("Cautare", "Cod", ""), std::optional<QString>("123"));
    d.message("Codul fiscal nu este valid!");
    EXPECT_EQ(d.messageBox("Continuati ?", "Titlu", 4), 7);
    d.error("'A' is not a valid integer value");

    // No scripted entry is left unconsumed.
    EXPECT_EQ(d.pendingCount(), 0);
    EXPECT_EQ(d.shown(),
              (std::vector<ui::ShownBox>{{BoxKind::Confirm, "Parasiti aplicatia ?", ""},
                                         {BoxKind::Input, "Cod", "Cautare"},
                                         {BoxKind::Message, "Codul fiscal nu este valid!", ""},
                                         {BoxKind::MessageBox, "Continuati ?", "Titlu"},
                                         {BoxKind::Error, "'A' is not a valid integer value", ""}}));
}

struct MismatchCase {
    const char* name;
    std::function<void(ScriptedDialogs&)> script;
    std::function<void(ScriptedDialogs&)> run;
    std::vector<std::string> failures;  // a piece of each reported message, in order
};
void PrintTo(const MismatchCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedDialogsMismatch : public ::testing::TestWithParam<MismatchCase> {};

// `d` lives and dies inside `failuresOf`, so a "never shown" report made when it is destroyed is
// caught too. The size is ASSERTed first so the index loop stays in range.
TEST_P(ScriptedDialogsMismatch, FailsTheTest) {
    const MismatchCase& c = GetParam();
    const std::vector<std::string> messages = failuresOf([&] {
        ScriptedDialogs d;
        c.script(d);
        c.run(d);
    });
    ASSERT_EQ(messages.size(), c.failures.size()) << ::testing::PrintToString(messages);
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_NE(messages[i].find(c.failures[i]), std::string::npos) << messages[i];
}

// A mismatch reports the unexpected box but leaves the scripted entry pending, so `OtherText` and
// `OtherKind` also report it as never shown. A confirmation nobody scripted answers Closed.
const MismatchCase kMismatches[] = {
    {"NothingScripted",
     [](ScriptedDialogs&) {},
     [](ScriptedDialogs& d) { d.message("Salvare reusita"); },
     {"Unexpected message \"Salvare reusita\": nothing more was scripted"}},
    {"OtherText",
     [](ScriptedDialogs& d) { d.expectMessage("A"); },
     [](ScriptedDialogs& d) { d.message("B"); },
     {"Unexpected message \"B\": the script expected message \"A\"",
      "Scripted message \"A\" was never shown"}},
    {"OtherKind",
     [](ScriptedDialogs& d) { d.expectMessage("A"); },
     [](ScriptedDialogs& d) { EXPECT_EQ(d.confirm("A"), Answer::Closed); },
     {"Unexpected confirmation \"A\"", "was never shown"}},
    {"OtherTitle",
     [](ScriptedDialogs& d) { d.expectInformation("A", "T"); },
     [](ScriptedDialogs& d) { d.information("A", "U"); },
     {"the script expected information box \"A\" titled \"T\"", "was never shown"}},
    {"UnusedAnswer",
     [](ScriptedDialogs& d) { d.expectConfirm("Stergeti ?", Answer::Yes); },
     [](ScriptedDialogs&) {},
     {"Scripted confirmation \"Stergeti ?\" was never shown"}},
    {"UnusedModal",
     [](ScriptedDialogs& d) { d.expectModal(QDialog::Accepted, "fDenumire"); },
     [](ScriptedDialogs&) {},
     {"Scripted modal dialog \"fDenumire\" was never shown"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedDialogsMismatch, ::testing::ValuesIn(kMismatches),
                         [](const auto& info) { return std::string(info.param.name); });

// `verify` reports the pending entry and clears the script, so the destructor adds nothing:
// exactly one message.
TEST(ScriptedDialogs, VerifyReportsOnceAndForgetsTheScript) {
    const std::vector<std::string> messages = failuresOf([] {
        ScriptedDialogs d;
        d.expectMessage("A");
        d.verify();
    });
    EXPECT_EQ(messages.size(), 1u);
}

// `showModal` shows the dialog, runs the scripted action on it and returns without a modal loop;
// the dialog is hidden afterwards. The second action leaves the dialog open and gets Rejected, and
// the third expectation answers with a code directly.
TEST(ScriptedDialogs, ModalRunsTheActionOnTheDialogWithoutBlocking) {
    QDialog dialog;
    dialog.setObjectName("fDenumire");
    auto* edit = new QLineEdit(&dialog);
    bool accepted = false;
    // The `accepted` signal shows the action's `accept()` went through the dialog's own accept
    // path.
    QObject::connect(&dialog, &QDialog::accepted, [&] { accepted = true; });

    ScriptedDialogs d;
    d.expectModal(
         [](QDialog& dlg) {
             EXPECT_TRUE(dlg.isVisible());
             dlg.findChild<QLineEdit*>()->setText("SC ALFA SRL");
             dlg.accept();
         },
         "fDenumire")
        .expectModal([](QDialog&) {})
        .expectModal(QDialog::Accepted);

    EXPECT_EQ(d.showModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(edit->text(), "SC ALFA SRL");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(d.showModal(dialog), QDialog::Rejected) << "an action that leaves the dialog open rejects it";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(d.showModal(dialog), QDialog::Accepted);
    // The last two expectations name no dialog, yet all three records read "fDenumire", so the
    // recorded text comes from the dialog that was shown.
    EXPECT_EQ(d.textsOf(BoxKind::Modal), (std::vector<QString>{"fDenumire", "fDenumire", "fDenumire"}));
}

}  // namespace
