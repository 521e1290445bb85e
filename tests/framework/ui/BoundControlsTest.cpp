// The bound edit and check box over a small table of their own:
// what they show, when they write, upper-case typing, and conversion errors.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "SmallTable.h"
#include "framework/db/Connection.h"
#include "framework/db/Errors.h"
#include "framework/db/Query.h"
#include "framework/ui/Application.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/TDBCheckBox.h"
#include "framework/ui/TDBEdit.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

// Each test gets the edit bound to "nume", a plain line edit to move focus to and a check box
// bound to "activ", all over the same data source. The window is shown and active so that focus
// changes send real focus-out events.
class BoundControlsTest : public ::testing::Test {
  protected:
    BoundControlsTest() {
        ui::Application::instance()->setDialogs(&dialogs);
        auto* layout = new QVBoxLayout(&window);
        // The widgets are children of `window` and are deleted with it; the raw pointers below do
        // not own them.
        edit = new ui::TDBEdit(&window);
        other = new QLineEdit(&window);
        check = new ui::TDBCheckBox(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addWidget(check);
        edit->setDataSource(&table.source);
        edit->setDataField("nume");
        check->setDataSource(&table.source);
        check->setDataField("activ");
        window.show();
        window.activateWindow();
        // EXPECT rather than ASSERT: gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~BoundControlsTest() override { ui::Application::instance()->setDialogs(nullptr); }

    db::RecordSet& rs() { return table.rs; }
    // Reads the current row's field from the record set, not the widget, so a test sees what was
    // actually written.
    std::string field(const char* name) { return rs().fieldByName(name).asString(); }
    void focusEdit() {
        edit->setFocus(Qt::TabFocusReason);
        // A failed ASSERT returns only from this helper; the test is still marked failed but goes
        // on.
        ASSERT_TRUE(edit->hasFocus());
    }
    // Taking focus away makes the edit write its text, when the record set allows it, and then
    // call `onExit`.
    void leaveEdit() { other->setFocus(Qt::TabFocusReason); }

    uitest::SmallTable table;
    ui::ScriptedDialogs dialogs;
    // Declared after `table` and `dialogs`, so it is destroyed first: the bound widgets go before
    // the data source and boxes they use.
    QWidget window;
    ui::TDBEdit* edit;
    QLineEdit* other;
    ui::TDBCheckBox* check;
};

// The edit follows row moves, field changes made during edit, and cancel, with no focus involved.
// Changing the data field rereads at once: row 2's "cod" shows "456".
TEST_F(BoundControlsTest, EditShowsTheFieldOfTheCurrentRow) {
    EXPECT_EQ(edit->text(), "ALFA");
    rs().next();
    EXPECT_EQ(edit->text(), "BETA");
    rs().edit();
    rs().fieldByName("nume").setAsString("BETA NOU");
    EXPECT_EQ(edit->text(), "BETA NOU");
    rs().cancel();
    EXPECT_EQ(edit->text(), "BETA");
    edit->setDataField("cod");
    EXPECT_EQ(edit->text(), "456");
}

struct WriteCase {
    const char* name;
    std::function<void(db::RecordSet&)> prepare;
    std::string fieldAfterFocusOut;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class EditWrites : public BoundControlsTest, public ::testing::WithParamInterface<WriteCase> {};

// "X" is typed after the text. In Edit this gives "ALFAX"; in Insert the new row starts empty,
// giving "X"; in Browse nothing is written and "ALFA" stays.
TEST_P(EditWrites, OnFocusOutOnlyWhileTheRecordSetEditsOrInserts) {
    GetParam().prepare(rs());
    std::string seenOnExit = "(not called)";
    // `onExit` records the field when it is called, so seeing the written value there proves the
    // write came first.
    edit->onExit = [&] { seenOnExit = field("nume"); };
    focusEdit();
    QTest::keyClicks(edit, "X");
    leaveEdit();
    EXPECT_EQ(field("nume"), GetParam().fieldAfterFocusOut);
    EXPECT_EQ(seenOnExit, GetParam().fieldAfterFocusOut) << "onExit runs after the write";
}

const WriteCase kWrites[] = {
    {"Browse", [](db::RecordSet&) {}, "ALFA"},
    {"Edit", [](db::RecordSet& rs) { rs.edit(); }, "ALFAX"},
    {"Insert", [](db::RecordSet& rs) { rs.append(); }, "X"},
};

INSTANTIATE_TEST_SUITE_P(States, EditWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// The record set's `post` takes the text typed so far even though the edit still has focus: "ALFA"
// plus " SRL" gives "ALFA SRL".
TEST_F(BoundControlsTest, EditWritesWhenTheRecordSetPosts) {
    rs().edit();
    focusEdit();
    QTest::keyClicks(edit, " SRL");
    rs().post();
    EXPECT_EQ(field("nume"), "ALFA SRL");
    // A second connection to the same file reads row "123", so the value must have reached the
    // database, not only the record set.
    db::Connection con(table.path());
    db::Query q(con, "select nume from persoane where cod = '123'");
    ASSERT_TRUE(q.step());
    // `column` returns a variant; `std::get` throws if the column did not come back as a string.
    EXPECT_EQ(std::get<std::string>(q.column(0)), "ALFA SRL");
}

// The user never changed the edit's "ALFA". Leaving must not write that stale text over "NOU", and
// enabling the controls refreshes the edit.
TEST_F(BoundControlsTest, EditDoesNotWriteAnUnchangedText) {
    rs().edit();
    focusEdit();
    // The program writes the field while the controls are not told.
    rs().disableControls();
    rs().fieldByName("nume").setAsString("NOU");
    leaveEdit();
    EXPECT_EQ(field("nume"), "NOU");
    rs().enableControls();
    EXPECT_EQ(edit->text(), "NOU");
}

struct TypingCase {
    const char* name;
    std::function<void(db::RecordSet&)> before;  // before the user types "X"
    std::function<void(db::RecordSet&)> after;   // then this happens, the edit still focused
    QString shown;
};
void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class EditTyping : public BoundControlsTest, public ::testing::WithParamInterface<TypingCase> {};

// The typed "X" is kept only when the record set enters edit. A row move, cancel or append reloads
// the edit from the field: "BETA", "ALFA", and "" for the new row.
TEST_P(EditTyping, SurvivesOnlyTheRecordSetEnteringEdit) {
    GetParam().before(rs());
    focusEdit();
    QTest::keyClicks(edit, "X");
    GetParam().after(rs());
    EXPECT_EQ(edit->text(), GetParam().shown);
}

const TypingCase kTyping[] = {
    {"EditStarts", [](db::RecordSet&) {}, [](db::RecordSet& rs) { rs.edit(); }, "ALFAX"},
    {"RowMoves", [](db::RecordSet&) {}, [](db::RecordSet& rs) { rs.next(); }, "BETA"},
    {"Cancel", [](db::RecordSet& rs) { rs.edit(); }, [](db::RecordSet& rs) { rs.cancel(); }, "ALFA"},
    {"Append", [](db::RecordSet&) {}, [](db::RecordSet& rs) { rs.append(); }, ""},
};

INSTANTIATE_TEST_SUITE_P(Events, EditTyping, ::testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.name); });

// Text typed in browse survives the record set entering edit and is written on leaving, giving
// "ALFAX".
TEST_F(BoundControlsTest, TypingBeforeEditIsWrittenOnceEditing) {
    focusEdit();
    QTest::keyClicks(edit, "X");
    rs().edit();
    leaveEdit();
    EXPECT_EQ(field("nume"), "ALFAX");
}

struct CaseCase {
    const char* name;
    ui::CharCase charCase;
    QString shown;
};
void PrintTo(const CaseCase& c, std::ostream* os) {
    *os << c.name;
}

class EditCharCase : public BoundControlsTest, public ::testing::WithParamInterface<CaseCase> {};

// The caret at 2 splits "ALFA" into "AL|FA", and "b-ă" goes in between: "ALb-ăFA", or "ALB-ĂFA" in
// upper case. The caret ends at 2 + 3 = 5.
TEST_P(EditCharCase, TypedLettersFollowTheCaseAndKeepTheCaret) {
    edit->setCharCase(GetParam().charCase);
    rs().edit();
    focusEdit();
    edit->setCursorPosition(2);
    // Three changes, the last carrying the final text, show that upper-casing happens inside each
    // key's change rather than as an extra change afterwards.
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    // Sent one by one: QTest::keyClicks only knows ASCII characters.
    for (const QChar c : QString("b-ă"))
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(edit->text(), GetParam().shown);
    EXPECT_EQ(edit->cursorPosition(), 5);
    EXPECT_EQ(changes.count(), 3) << "one change per key";
    EXPECT_EQ(changes.back().at(0).toString(), GetParam().shown);
}

const CaseCase kCases[] = {
    {"Upper", ui::CharCase::Upper, "ALB-ĂFA"},
    {"Normal", ui::CharCase::Normal, "ALb-ăFA"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditCharCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "sc " pasted at 0 becomes "SC ", giving "SC ALFA" with the caret after the three pasted
// characters. The upper-cased text is what leaving writes.
TEST_F(BoundControlsTest, UpperCaseEditUpperCasesPastedText) {
    edit->setCharCase(ui::CharCase::Upper);
    rs().edit();
    focusEdit();
    edit->setCursorPosition(0);
    QGuiApplication::clipboard()->setText("sc ");
    edit->paste();
    EXPECT_EQ(edit->text(), "SC ALFA");
    EXPECT_EQ(edit->cursorPosition(), 3);
    leaveEdit();
    EXPECT_EQ(field("nume"), "SC ALFA");
}

// A one-line edit never takes a control character, pasted or typed, in either character case:
// a line break or tab becomes a blank, the others are dropped, and the caret follows.
TEST_F(BoundControlsTest, PastedControlCharactersNeverReachTheField) {
    // Case 1: "\r\n" becomes one blank, so "str Noua" (8 characters) goes in before "ALFA". Case
    // 2: the tab and the final "\n" become blanks and the rest is dropped, giving "SC BETA " (8).
    // Case 3: nothing is inserted, so the caret stays at 0.
    const struct {
        ui::CharCase charCase;
        QString pasted, shown, stored;
        int caret;
    } cases[] = {
        {ui::CharCase::Normal, "str\r\nNoua", "str NouaALFA", "str NouaALFA", 8},
        {ui::CharCase::Upper, "sc\tbeta\a\x1b\x7f\n", "SC BETA ALFA", "SC BETA ALFA", 8},
        {ui::CharCase::Normal, "\x01\x02", "ALFA", "ALFA", 0},
    };
    // Each pass posts and then restores "ALFA", so the next case pastes into the same starting
    // text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        edit->setCharCase(c.charCase);
        rs().edit();
        focusEdit();
        edit->setCursorPosition(0);
        QGuiApplication::clipboard()->setText(c.pasted);
        // The paste goes through the key handling, unlike the direct `paste()` call in the
        // previous test.
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(edit->cursorPosition(), c.caret);
        // A key that carries a control character (Ctrl+G is the bell) is not taken either.
        QTest::keyClick(edit, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.shown);
        leaveEdit();
        rs().post();
        EXPECT_EQ(field("nume"), c.stored.toStdString());
        rs().edit();
        rs().fieldByName("nume").setAsString("ALFA");
        rs().post();
    }
}

// Row 1's sector reads "1", and typing "A" makes "1A". Leaving fails the conversion, the box shows
// it, the text stays, and the field keeps "1".
TEST_F(BoundControlsTest, ConvertErrorOnFocusOutIsShownAndTheTextStays) {
    edit->setDataField("sector");
    rs().edit();
    focusEdit();
    QTest::keyClicks(edit, "A");
    dialogs.expectError("'1A' is not a valid integer value");
    leaveEdit();
    EXPECT_EQ(edit->text(), "1A");
    EXPECT_EQ(field("sector"), "1");
    // The focus is checked only after pending events run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus()) << "the focus goes back to the text to correct";
    EXPECT_EQ(edit->selectedText(), "1A");
    // The record set's `post` still fails on the same text and the record set stays in edit, so
    // the bad text is neither saved nor dropped.
    EXPECT_THROW(rs().post(), db::ConvertError);
    EXPECT_EQ(rs().state(), db::DataSetState::Edit);
}

TEST_F(BoundControlsTest, KeyConsumedByOnKeyDownDoesNotReachTheEdit) {
    rs().edit();
    focusEdit();
    std::vector<int> seen;
    // `onKeyDown` sees every key before the edit does. Accepting the period consumes it, so "1.2"
    // adds only "12" to "ALFA", while all three keys are recorded.
    edit->onKeyDown = [&](QKeyEvent* e) {
        seen.push_back(e->key());
        if (e->key() == Qt::Key_Period) e->accept();
    };
    QTest::keyClicks(edit, "1.2");
    EXPECT_EQ(edit->text(), "ALFA12");
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_1, Qt::Key_Period, Qt::Key_2}));
}

struct CheckCase {
    const char* name;
    int row;  // 1-based
    bool checked;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckBoxShows : public BoundControlsTest, public ::testing::WithParamInterface<CheckCase> {};

// Rows 1, 2 and 3 hold 1, 0 and null in "activ"; only 1 shows checked.
TEST_P(CheckBoxShows, CheckedExactlyWhenTheFieldReadsOne) {
    rs().setRecNo(GetParam().row);
    EXPECT_EQ(check->isChecked(), GetParam().checked);
}

const CheckCase kChecks[] = {{"One", 1, true}, {"Zero", 2, false}, {"Null", 3, false}};

INSTANTIATE_TEST_SUITE_P(Rows, CheckBoxShows, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 3 starts null. Each click writes "1" or "0", and a `setChecked` from code writes too.
TEST_F(BoundControlsTest, CheckBoxWritesOneAndZeroWhileEditing) {
    rs().setRecNo(3);
    rs().edit();
    check->click();
    EXPECT_EQ(field("activ"), "1");
    check->click();
    EXPECT_EQ(field("activ"), "0");
    check->setChecked(true);
    EXPECT_EQ(field("activ"), "1");
}

// In browse, a click does not change the box. Row 1 (1) stays checked and row 2 (0) stays
// unchecked, and both fields are unchanged.
TEST_F(BoundControlsTest, CheckBoxInBrowseStateKeepsTheField) {
    check->click();
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(field("activ"), "1");
    rs().next();
    check->click();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(field("activ"), "0");
}

TEST_F(BoundControlsTest, FocusMovesToTheNextControlAtOnce) {
    focusEdit();
    // `focusNext` moves focus before returning.
    ui::focusNext(edit);
    // Before any pending event runs: the next key already goes to the next control.
    EXPECT_TRUE(other->hasFocus());
}

}  // namespace
