// The auto-completing lookup edit, configured as the main window configures its
// code box `cui` and its county box `jud`, driven with keys and focus changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ControlsFixture.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"

namespace controlstest {
namespace {

using controls::TODBAutoCompletitionEdit;
using controls::TODBListBox;

// The text a NoValueNoExit box shows when it is left without a list value. Each refusal test
// registers it with dialogs.expectInformation before the action that raises it, then reads it back
// through shownTexts().
const QString kMissing = "Pentru a continua trebuie sa selectati/adaugati o valoare";

class TODBAutoCompletitionEditTest : public ControlsFixture {
  protected:
    // The widgets are created in the order before, cui, jud, after, button. Qt's default tab chain
    // follows this order, which is why Tab from cui lands on jud. cui looks up organisations by
    // code and is bound to nothing. jud lists counties and is bound to the organisation's
    // codjudet.
    TODBAutoCompletitionEditTest() {
        before = new QLineEdit(window.get());
        before->setObjectName("before");
        before->setGeometry(10, 10, 120, 20);

        cui = new TODBAutoCompletitionEdit(dialogs, window.get());
        cui->setObjectName("cui");
        cui->setGeometry(150, 10, 120, 20);
        cui->SetListSource(&dm->sFirme);
        cui->SetListField("cui");
        cui->SetKeyField("id");
        // With 20 pixels the drop-down fits at most one line, so a page in it is one row.
        cui->ListHeight = 20;
        cui->NoValueNoExit = true;

        jud = new TODBAutoCompletitionEdit(dialogs, window.get());
        jud->setObjectName("jud");
        jud->setGeometry(150, 100, 200, 20);
        jud->SetListSource(&dm->sJudete);
        jud->SetListField("denumire");
        jud->SetKeyField("codjudet");
        jud->SetDataSource(&dm->sFirme);
        jud->SetDataField("codjudet");
        // ReadOnly makes a letter that no county continues get taken back. With ReadOnly cleared
        // (as in AnEntryNotInTheListIsNeverWritten), such a letter stays in the text.
        jud->ReadOnly = true;
        jud->NoValueNoExit = true;
        jud->SetCharCase(ui::CharCase::Upper);

        after = new QLineEdit(window.get());
        after->setObjectName("after");
        after->setGeometry(400, 100, 120, 20);

        button = new QPushButton("Sterge", window.get());
        button->setGeometry(400, 10, 80, 20);
        // clicks lets the refusal tests tell whether a click that tried to leave also pressed the
        // button.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        showWindow();
    }

    std::string codjudet() { return dm->qryFirme.fieldByName("codjudet").asString(); }
    std::string shownCounty() { return dm->qryJudete.fieldByName("denumire").asString(); }
    // An ASSERT here ends only this helper. A failed locate therefore lets the calling test go on
    // with qryFirme still on its previous row.
    void gotoCui(const std::string& code) { ASSERT_TRUE(dm->qryFirme.locate("cui", db::Value{code})); }

    QLineEdit* before;
    TODBAutoCompletitionEdit* cui;
    TODBAutoCompletitionEdit* jud;
    QLineEdit* after;
    QPushButton* button;
    int clicks = 0;
};

// --- completion -------------------------------------------------------------

struct CompletionCase {
    const char* name;
    const char* typed;
    const char* text;
    const char* selected;
    bool inList;
};

// Each case empties jud from outside and then enters it again. The completed tail stays selected,
// so the next letter replaces it. For "bu": b gives BACAU with ACAU selected, then u replaces ACAU
// and BU completes to BUCURESTI. An x that no county continues is taken back, leaving B with
// nothing selected and not in the list. Typing can then carry on ("bxu").
TEST_F(TODBAutoCompletitionEditTest, CountyCompletionSelectsTheTailAndUndoesLettersNoCountyContinues) {
    const CompletionCase cases[] = {
        {"first B county", "b", "BACAU", "ACAU", true},
        {"next letter replaces the tail", "bu", "BUCURESTI", "CURESTI", true},
        {"three letters", "bra", "BRAILA", "ILA", true},
        {"dash inside a name", "bistrita-", "BISTRITA-NASAUD", "NASAUD", true},
        {"no county continues", "bx", "B", "", false},
        {"undone, then completed again", "bxu", "BUCURESTI", "CURESTI", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        focus(after);
        jud->clear();
        focus(jud);
        type(c.typed);
        EXPECT_EQ(jud->text(), c.text);
        EXPECT_EQ(jud->selectedText(), c.selected);
        EXPECT_EQ(jud->IsInListSource(), c.inList);
        if (c.inList) {
            EXPECT_EQ(QString::fromStdString(shownCounty()), c.text) << "the list follows the completion";
        }
        // Esc lets the box be left without the empty-value check, so an uncompleted case can still
        // reach `after`.
        press(Qt::Key_Escape);  // leave without the check
        focus(after);
    }
}

// Each typed digit fires OnChange once, four for "1234". The list record set follows the
// completion. "56789" starts by replacing the selected tail 5678, so completion carries on to the
// longer code. After selectAll, "5" begins no stored code: the text stays as typed,
// OnNotInListSource fires once, and the record set stays put.
TEST_F(TODBAutoCompletitionEditTest, CodeCompletionMovesTheOrganisationRecordSet) {
    int notInList = 0, changes = 0;
    cui->OnNotInListSource = [&](QWidget* sender) {
        EXPECT_EQ(sender, cui);
        ++notInList;
    };
    cui->OnChange = [&](QWidget*) { ++changes; };
    focus(cui);
    type("1234");
    EXPECT_EQ(cui->text(), "12345678");
    EXPECT_EQ(cui->selectedText(), "5678");
    EXPECT_EQ(currentCui(), "12345678");
    EXPECT_TRUE(cui->IsInListSource());
    EXPECT_EQ(changes, 4);

    type("56789");
    EXPECT_EQ(cui->text(), "1234567890123");
    EXPECT_EQ(currentCui(), "1234567890123");

    cui->selectAll();
    type("5");
    EXPECT_EQ(cui->text(), "5") << "a code that begins no stored code stays as typed";
    EXPECT_FALSE(cui->IsInListSource());
    EXPECT_EQ(currentCui(), "1234567890123");
    EXPECT_EQ(notInList, 1);
}

TEST_F(TODBAutoCompletitionEditTest, BackspaceAndDeleteRemoveTheTailWithoutCompletingAgain) {
    // The loop runs once for each key, starting from an empty cui.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(key);
        focus(before);
        cui->clear();
        focus(cui);
        type("1234");
        int changes = 0;
        cui->OnChange = [&](QWidget*) { ++changes; };
        // Either key removes only the selected tail 5678. The 1234 left equals no code, yet it is
        // not completed again and OnChange does not fire. The record set stays on 12345678 until
        // the next digit completes again.
        press(key);
        EXPECT_EQ(cui->text(), "1234");
        EXPECT_FALSE(cui->IsInListSource()) << "1234 is no stored code";
        EXPECT_EQ(currentCui(), "12345678");
        EXPECT_EQ(changes, 0);
        type("5");
        EXPECT_EQ(cui->text(), "12345678") << "completion works again after the release";
        cui->OnChange = nullptr;
        press(Qt::Key_Escape);
    }
}

// A release of a deleting key would end the no-completion state in the box where it happened. Here
// only the press is sent, and the focus then moves away. Leaving must clear that state, or "a"
// would not complete later.
TEST_F(TODBAutoCompletitionEditTest, ADeleteKeyReleasedElsewhereDoesNotStopCompletion) {
    focus(jud);
    jud->selectAll();
    type("bu");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(jud, &down);  // the focus moves before the release
    focus(after);
    // While jud lacks the focus, moving qryFirme refreshes its text from the bound key.
    gotoCui("22222222");
    EXPECT_EQ(jud->text(), "BRASOV") << "the bound value is shown again";
    focus(jud);
    jud->selectAll();
    type("a");
    EXPECT_EQ(jud->text(), "ALBA") << "and typing is completed again";
}

// Backspace removes the tail of BUCURESTI and leaves BU, which is no county. Leaving still writes
// the key of the entry last found (40) and then shows that county's full name.
TEST_F(TODBAutoCompletitionEditTest, BackspaceInTheCountyBoxThenLeavingWritesTheEntryLastFound) {
    gotoCui("22222222");
    dm->qryFirme.edit();
    focus(jud);
    jud->selectAll();
    type("bu");
    press(Qt::Key_Backspace);
    EXPECT_EQ(jud->text(), "BU");
    focus(after);
    EXPECT_EQ(codjudet(), "40");
    EXPECT_EQ(jud->text(), "BUCURESTI") << "once left, the edit shows the full name of the key written";
}

// The answer follows the text as it stands, not the last completion. End then Backspace leaves
// 1234567, which is no code. Later, Delete removes the selected tail 0123 of 1234567890123, and
// Backspace trims 123456789 to 12345678, a stored code. Answering also moves the record set onto
// it.
TEST_F(TODBAutoCompletitionEditTest, IsInListSourceAnswersForTheTextAsItStands) {
    focus(cui);
    type("1234");
    ASSERT_EQ(cui->text(), "12345678");
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    EXPECT_EQ(cui->text(), "1234567");
    EXPECT_FALSE(cui->IsInListSource()) << "1234567 is no stored code";

    cui->selectAll();
    type("123456789");
    ASSERT_EQ(cui->text(), "1234567890123");
    press(Qt::Key_Delete);
    press(Qt::Key_Backspace);
    EXPECT_EQ(cui->text(), "12345678");
    EXPECT_TRUE(cui->IsInListSource());
    EXPECT_EQ(currentCui(), "12345678") << "the list record set is on the code asked about";
}

// With qryFirme in Edit, the search on entering cannot move the set. After cancel, IsInListSource
// must still locate 12345678 from the text itself.
TEST_F(TODBAutoCompletitionEditTest, IsInListSourceAfterEnteringWhileTheRecordSetEdited) {
    cui->setText("12345678");
    dm->qryFirme.edit();
    focus(cui);  // the search on entering cannot move the record set now
    dm->qryFirme.cancel();
    EXPECT_TRUE(cui->IsInListSource()) << "a stored code must not be appended a second time";
    EXPECT_EQ(currentCui(), "12345678");
}

// Leaving and coming back must not revive an earlier in-list answer; 1234 stays out of the list.
TEST_F(TODBAutoCompletitionEditTest, AShortenedCodeIsNotInTheListAfterLeavingAndComingBack) {
    focus(cui);
    type("1234");
    press(Qt::Key_Backspace);
    ASSERT_EQ(cui->text(), "1234");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), jud);
    press(Qt::Key_Backtab);
    ASSERT_EQ(focused(), cui);
    EXPECT_FALSE(cui->IsInListSource());
}

// Text set by the handler is completed like typed text: "2" becomes 22222222 and the set moves
// there. raised staying at 1 shows that the handler's own text does not raise it again.
TEST_F(TODBAutoCompletitionEditTest, TextSetByTheNotInListHandlerIsCompleted) {
    int raised = 0;
    cui->OnNotInListSource = [&](QWidget*) {
        ++raised;
        cui->setText("2");
    };
    focus(cui);
    type("5");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(cui->text(), "22222222");
    EXPECT_EQ(currentCui(), "22222222");
    EXPECT_TRUE(cui->IsInListSource());
}

// A letter that no county continues is taken out again, wherever it was typed;
// the box stays as found as it was.
TEST_F(TODBAutoCompletitionEditTest, ARefusedLetterInTheCountyBoxLeavesTheRestAsItWas) {
    struct Case {
        const char* name;
        const char* typed;  // into the emptied box; then the caret goes to `caret`
        int caret;          // -1: leave it
        const char* text;
        int caretAfter;
        bool leaves;  // the box may be left (Tab)
        const char* written;
    };
    // `caret` places the caret before x is typed. In the first two rows the refused x goes, and
    // text and caret come back as they were. In the third, x replaces the selected ACAU and only B
    // is left; that is no county, so Tab is refused and the key stays 04.
    const Case cases[] = {
        {"x in the middle of BRASOV", "bras", 2, "BRASOV", 2, true, "08"},
        {"x at the end of TIMIS", "tim", 5, "TIMIS", 5, true, "35"},
        {"x replacing the completed tail", "b", -1, "B", 1, false, "04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm->qryFirme.cancel();
        gotoCui("12345678");  // BACAU, 04
        dm->qryFirme.edit();
        focus(jud);
        jud->selectAll();
        type(c.typed);
        if (c.caret >= 0) jud->setCursorPosition(c.caret);
        // The count is taken before x because the refused letter raises no box itself; any extra
        // box can only come from the refused Tab.
        const qsizetype boxes = shownTexts().size();
        type("x");
        EXPECT_EQ(jud->text(), c.text);
        EXPECT_EQ(jud->cursorPosition(), c.caretAfter);
        if (!c.leaves) dialogs.expectInformation(kMissing);
        press(Qt::Key_Tab);
        settle();
        EXPECT_EQ(focused() != jud, c.leaves);
        EXPECT_EQ(shownTexts().size(), boxes + (c.leaves ? 0 : 1));
        // Esc allows leaving without the check. Moving to `after` then writes the key of the
        // county in the box: 08 for BRASOV, 35 for TIMIS, and nothing for B.
        press(Qt::Key_Escape);
        focus(after);
        EXPECT_EQ(codjudet(), c.written);
    }
}

// Return while the text is no county shows the box. It never reaches OnKeyDown, keeps the focus
// and writes nothing.
TEST_F(TODBAutoCompletitionEditTest, EnterOnALetterNoCountyContinuesIsRefused) {
    int keyDowns = 0;
    jud->OnKeyDown = [&](QWidget*, QKeyEvent* e) {
        if (e->key() == Qt::Key_Return) ++keyDowns;
    };
    gotoCui("12345678");
    dm->qryFirme.edit();
    focus(jud);
    jud->selectAll();
    type("bx");
    dialogs.expectInformation(kMissing);
    press(Qt::Key_Return);
    EXPECT_EQ(shownTexts(), QStringList{kMissing});
    EXPECT_EQ(keyDowns, 0);
    EXPECT_EQ(focused(), jud);
    EXPECT_EQ(codjudet(), "04") << "nothing written";
}

// --- the drop-down -------------------------------------------------------------

TEST_F(TODBAutoCompletitionEditTest, DropDownLiesUnderTheEditDisabledUntilTheArrowKeys) {
    // The drop-down exists only once the edit is entered. It is a sibling placed under the edit:
    // the edit's top at 10 plus its height of 20 gives y 30, and it has the same width, 120. It is
    // visible but disabled and out of the tab chain. Its rows follow the codes' order (11111111,
    // 12345678, 1234567890123, 22222222), so 12345678 is row 1 and 22222222 is row 3.
    EXPECT_EQ(cui->dropDown(), nullptr);
    gotoCui("12345678");
    focus(cui);
    TODBListBox* list = cui->dropDown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), cui->parentWidget());
    EXPECT_EQ(list->geometry().topLeft(), QPoint(150, 30));
    EXPECT_EQ(list->width(), 120);
    EXPECT_LE(list->height(), 20) << "one whole line of the 20 pixels";
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(list->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->ItemIndex(), 1);

    type("2");
    EXPECT_EQ(list->ItemIndex(), 3) << "the highlight follows the completion";
}

// The list height the window gives, in whole lines: none is cut, and a list of
// one or two lines carries no scroll bar.
TEST_F(TODBAutoCompletitionEditTest, DropDownShowsWholeLinesOnly) {
    // The expected height is max(1, lines) * line + frame, where lines is (ListHeight - frame) /
    // line rounded down. Say line is 16 and frame 2: a ListHeight of 100 gives 6 lines and 98
    // pixels. A ListHeight of 20 is below one line plus frame, yet still gives one line. A
    // vertical scroll bar is allowed only from three lines up.
    struct Case {
        int listHeight;
        int lines;  // that fit, given the line height (computed below)
    };
    // Each case leaves the empty box, which NoValueNoExit would refuse.
    cui->NoValueNoExit = false;  // left empty again and again
    focus(cui);
    // The drop-down is read only after focus(cui), since it does not exist while the edit is
    // unfocused.
    const int line = cui->dropDown()->lineHeight();
    const int frame = 2 * cui->dropDown()->frameWidth();
    const Case cases[] = {
        {20, 1},
        {line + frame - 1, 1},
        {2 * line + frame, 2},
        {2 * line + frame + line / 2, 2},
        {100, (100 - frame) / line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listHeight);
        focus(before);
        cui->ListHeight = c.listHeight;
        focus(cui);
        TODBListBox* list = cui->dropDown();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->height(), std::max(1, c.lines) * line + frame);
        EXPECT_EQ(list->verticalScrollBarPolicy(),
                  c.lines < 3 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

// Down moves the focus into the list and enables it. A second Down moves both the record set and
// the edit text. Return or Esc in the list gives the focus back to the edit, keeping the same
// drop-down, now disabled. OnExit runs once over this round trip.
TEST_F(TODBAutoCompletitionEditTest, ArrowKeyEntersTheDropDownAndEnterOrEscThereComeBack) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // first() makes "1" complete to 11111111, so the second Down reaches 12345678.
        dm->qryFirme.first();
        focus(before);
        cui->clear();
        int exits = 0;
        cui->OnExit = [&](QWidget*) { ++exits; };
        focus(cui);
        type("1");
        TODBListBox* list = cui->dropDown();
        ASSERT_NE(list, nullptr);

        press(Qt::Key_Down);
        EXPECT_EQ(focused(), list);
        EXPECT_TRUE(list->isEnabled());
        press(Qt::Key_Down);
        EXPECT_EQ(currentCui(), "12345678");
        EXPECT_EQ(cui->text(), "12345678") << "the edit follows the list";

        press(key);
        EXPECT_EQ(focused(), cui);
        EXPECT_EQ(cui->dropDown(), list) << "the same drop-down, kept";
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(currentCui(), "12345678");
        EXPECT_EQ(exits, 1);
        cui->OnExit = nullptr;
    }
}

// Tab clears the edit's drop-down pointer at once. The widget itself is gone only after settle()
// processes pending events, which the QPointer shows.
TEST_F(TODBAutoCompletitionEditTest, LeavingDestroysTheDropDown) {
    focus(cui);
    type("2");
    QPointer<TODBListBox> list = cui->dropDown();
    ASSERT_TRUE(list);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), jud);
    EXPECT_EQ(cui->dropDown(), nullptr);
    settle();
    EXPECT_TRUE(list.isNull());
}

// Choosing in the list changes only the text and the list position. A click elsewhere from the
// list writes nothing, shows no box and hides the drop-down while keeping it. Only leaving the
// edit itself writes the chosen county's key.
TEST_F(TODBAutoCompletitionEditTest, ChoosingInTheListAndClickingElsewhereWritesNothingYet) {
    gotoCui("22222222");
    dm->qryFirme.edit();
    focus(jud);
    EXPECT_EQ(jud->text(), "BRASOV");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(jud->text(), "BUCURESTI");
    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_EQ(focused(), after);
    EXPECT_EQ(codjudet(), "08") << "nothing written, no check";
    EXPECT_TRUE(shownTexts().isEmpty());
    ASSERT_NE(jud->dropDown(), nullptr) << "the drop-down is kept for the edit's return";
    EXPECT_FALSE(jud->dropDown()->isVisible()) << "but not left over the fields below";

    focus(jud);
    EXPECT_TRUE(jud->dropDown()->isVisible());
    EXPECT_FALSE(jud->dropDown()->isEnabled());
    focus(after);
    EXPECT_EQ(codjudet(), "40") << "written when the edit itself is left";
}

// The program moving the focus while the window is inactive (behind a message box)
// sends no focus events: the edit follows its window's focus all the same. Left with
// a county, it is left for good (the exit runs, the list closes, the key is written);
// left empty, it takes the focus back without a word, the box up says enough.
TEST_F(TODBAutoCompletitionEditTest, FocusMovedBehindABoxLeavesTheEdit) {
    // `after` takes the focus while the window is inactive, so no focus events come. The edit
    // still runs its exit once. With a county, it writes 40 and drops its list. Emptied, it takes
    // the focus back silently and keeps its list, and 08 stays.
    struct Case {
        const char* name;
        bool emptied;  // the focus comes back to the edit
        const char* codjudet;
    };
    const Case cases[] = {
        {"with a county", false, "40"},
        {"without one", true, "08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gotoCui("22222222");  // BRASOV
        dm->qryFirme.edit();
        focus(jud);
        jud->selectAll();
        type("BUC");
        ASSERT_EQ(jud->text(), "BUCURESTI");
        if (c.emptied) {
            jud->selectAll();
            press(Qt::Key_Backspace);
        }
        int exits = 0;
        jud->OnExit = [&](QWidget*) { ++exits; };
        ASSERT_NE(jud->dropDown(), nullptr);

        QWidget box;
        box.show();
        QApplication::setActiveWindow(&box);
        settle();
        ASSERT_FALSE(window->isActiveWindow());
        after->setFocus(Qt::OtherFocusReason);  // behind the box
        QWidget* const expected = c.emptied ? static_cast<QWidget*>(jud) : after;
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(window->focusWidget(), expected);
        EXPECT_EQ(codjudet(), c.codjudet);
        box.hide();
        QApplication::setActiveWindow(window.get());
        settle();
        EXPECT_EQ(focused(), expected);
        EXPECT_EQ(jud->dropDown() != nullptr, c.emptied) << "the list stays only with the edit";
        EXPECT_TRUE(shownTexts().isEmpty());
        jud->OnExit = nullptr;
        dm->qryFirme.cancel();
        // The emptied case types a county again so that moving to `before` is not refused.
        // qryFirme was cancelled first, so nothing gets written.
        if (c.emptied) type("BRA");
        focus(before);
    }
}

// Page Down first only opens the list without moving. Then, with one visible line, each page moves
// one row in code order.
TEST_F(TODBAutoCompletitionEditTest, PageDownOpensTheListAndPagesMoveByOneInAOneLineList) {
    focus(cui);
    type("1");
    ASSERT_EQ(currentCui(), "11111111");
    press(Qt::Key_PageDown);
    ASSERT_EQ(focused(), cui->dropDown()) << "Page Down opens the list";
    EXPECT_TRUE(cui->dropDown()->isEnabled());
    EXPECT_EQ(currentCui(), "11111111");
    press(Qt::Key_PageDown);
    EXPECT_EQ(currentCui(), "12345678");
    press(Qt::Key_PageDown);
    EXPECT_EQ(currentCui(), "1234567890123");
    press(Qt::Key_PageUp);
    EXPECT_EQ(currentCui(), "12345678");
    EXPECT_EQ(cui->text(), "12345678");
}

// --- the key write -------------------------------------------------------------

struct KeyWriteCase {
    const char* name;
    bool editing;
    Qt::Key how;
    const char* expected;
};

// Enter and Tab write the completed county's key only while qryFirme edits. The state afterwards
// shows that the write does not post the record. cancel() at the start of each case drops the
// previous case's write.
TEST_F(TODBAutoCompletitionEditTest, KeyIsWrittenOnEnterAndOnLeavingOnlyWhileEditing) {
    const KeyWriteCase cases[] = {
        {"Enter, editing", true, Qt::Key_Return, "40"},
        {"Tab, editing", true, Qt::Key_Tab, "40"},
        {"Enter, browsing", false, Qt::Key_Return, "08"},
        {"Tab, browsing", false, Qt::Key_Tab, "08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm->qryFirme.cancel();
        gotoCui("22222222");
        if (c.editing) dm->qryFirme.edit();
        focus(jud);
        jud->selectAll();
        type("bu");
        press(c.how);
        EXPECT_EQ(codjudet(), c.expected);
        EXPECT_EQ(dm->qryFirme.state(), c.editing ? db::DataSetState::Edit : db::DataSetState::Browse);
        focus(after);
    }
}

// With ReadOnly cleared, x is not taken back: BX stays, is in no list, and leaving writes nothing.
TEST_F(TODBAutoCompletitionEditTest, AnEntryNotInTheListIsNeverWritten) {
    gotoCui("22222222");
    dm->qryFirme.edit();
    jud->ReadOnly = false;
    focus(jud);
    jud->selectAll();
    type("bx");
    EXPECT_EQ(jud->text(), "BX");
    EXPECT_FALSE(jud->IsInListSource());
    focus(after);
    EXPECT_EQ(codjudet(), "08");
}

// --- showing the bound value ------------------------------------------------------

TEST_F(TODBAutoCompletitionEditTest, ShowsTheCountyOfTheBoundRecordExceptWhileFocused) {
    // Unfocused, jud shows the county of the bound row's key. Code 99 has no row, so it shows
    // empty and is not in the list. Focused, a record move leaves the text alone: BACAU stays from
    // the last row.
    struct Row {
        const char* cui;
        const char* shown;
        bool inList;
    };
    const Row rows[] = {
        {"11111111", "BUCURESTI", true},
        {"22222222", "BRASOV", true},
        {"1234567890123", "", false},  // code 99 has no county
        {"12345678", "BACAU", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cui);
        gotoCui(r.cui);
        EXPECT_EQ(jud->text(), r.shown);
        EXPECT_EQ(jud->IsInListSource(), r.inList);
    }

    focus(jud);
    gotoCui("11111111");
    EXPECT_EQ(jud->text(), "BACAU") << "what the user may be typing is not overwritten";
    focus(after);
    gotoCui("22222222");
    EXPECT_EQ(jud->text(), "BRASOV");
}

// --- refusing to be left ------------------------------------------------------------

TEST_F(TODBAutoCompletitionEditTest, EnterOnAnEmptyBoxShowsTheMessageAndSkipsTheOwner) {
    // Return on the empty box shows the box and skips OnKeyDown. Once "1" is typed, both that key
    // and Return reach the owner, and no second box appears.
    int keyDowns = 0;
    cui->OnKeyDown = [&](QWidget*, QKeyEvent*) { ++keyDowns; };
    focus(cui);
    dialogs.expectInformation(kMissing);
    press(Qt::Key_Return);
    EXPECT_EQ(shownTexts(), QStringList{kMissing});
    EXPECT_EQ(keyDowns, 0);
    EXPECT_EQ(focused(), cui);

    type("1");
    press(Qt::Key_Return);
    EXPECT_EQ(keyDowns, 2) << "the typed key and Enter";
    EXPECT_EQ(shownTexts().size(), 1);
}

// A refused exit runs OnExit once, shows one box and enters the edit again, so OnEnter fires
// twice. `after` gets no focus event, and the drop-down survives. After Esc, leaving is allowed
// without a new box, and the drop-down is destroyed.
TEST_F(TODBAutoCompletitionEditTest, LeavingWithoutAValueIsRefusedOnceAndTheFocusComesBack) {
    struct Case {
        const char* name;
        TODBAutoCompletitionEdit* edit;
        const char* typed;
    };
    const Case cases[] = {
        {"empty code box", cui, ""},
        {"county box, letter undone", jud, "bx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TODBAutoCompletitionEdit* edit = c.edit;
        const qsizetype base = shownTexts().size();
        focus(before);
        edit->clear();
        int enters = 0, exits = 0;
        edit->OnEnter = [&](QWidget*) { ++enters; };
        edit->OnExit = [&](QWidget*) { ++exits; };
        focus(edit);
        type(c.typed);
        QPointer<TODBListBox> list = edit->dropDown();
        FocusEventCounter afterFocus(after);

        dialogs.expectInformation(kMissing);
        after->setFocus(Qt::OtherFocusReason);
        settle();
        EXPECT_EQ(focused(), edit);
        EXPECT_EQ(shownTexts().mid(base), QStringList{kMissing});
        EXPECT_EQ(afterFocus.count, 0) << "the other control hears nothing of it";
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(enters, 2) << "left, refused, entered again";
        EXPECT_EQ(edit->dropDown(), list.data()) << "the re-entry keeps the drop-down";

        press(Qt::Key_Escape);
        after->setFocus(Qt::OtherFocusReason);
        settle();
        EXPECT_EQ(focused(), after) << "after Esc leaving is allowed";
        EXPECT_EQ(shownTexts().size(), base + 1);
        EXPECT_TRUE(list.isNull());
        edit->OnEnter = nullptr;
        edit->OnExit = nullptr;
    }
}

// All three expected boxes are registered up front. Tab and both clicks are refused, and a refused
// click does not press the button. Once "1" is typed, the click moves the focus and presses it.
TEST_F(TODBAutoCompletitionEditTest, TabAndAClickAwayFromAnEmptyBoxAreRefused) {
    focus(cui);
    dialogs.expectInformation(kMissing).expectInformation(kMissing).expectInformation(kMissing);
    press(Qt::Key_Tab);
    settle();
    EXPECT_EQ(focused(), cui);
    EXPECT_EQ(shownTexts(), QStringList{kMissing});

    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(focused(), cui);
    EXPECT_EQ(clicks, 0) << "the click that tried to leave does not press the button";
    EXPECT_EQ(shownTexts(), (QStringList{kMissing, kMissing}));

    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(shownTexts().size(), 3);
    type("1");
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(focused(), button);
    EXPECT_EQ(clicks, 1);
}

// cui refuses first, so jud, itself empty and refusing, is never entered. Only one box shows, and
// the focus does not bounce between them.
TEST_F(TODBAutoCompletitionEditTest, TwoRefusingBoxesDoNotPassTheFocusToAndFro) {
    gotoCui("1234567890123");  // no county: jud is empty
    focus(cui);
    dialogs.expectInformation(kMissing);
    jud->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(focused(), cui);
    EXPECT_EQ(shownTexts(), QStringList{kMissing});
    EXPECT_EQ(jud->dropDown(), nullptr) << "jud was never entered";
}

// --- focus controls and the options --------------------------------------------------

TEST_F(TODBAutoCompletitionEditTest, EnterAndEscMoveToTheirControlsEnablingThem) {
    // Return goes to SetFocusControl and Esc to SetPriorFocusControl; each target is enabled
    // first. Esc leaves the empty box without the message.
    after->setEnabled(false);
    before->setEnabled(false);
    cui->SetFocusControl = after;
    cui->SetPriorFocusControl = before;
    focus(cui);
    type("2");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), after);
    EXPECT_TRUE(after->isEnabled());

    cui->clear();
    focus(cui);
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), before);
    EXPECT_TRUE(before->isEnabled());
    EXPECT_TRUE(shownTexts().isEmpty()) << "after Esc the empty box is left without the message";
}

// Entering empties "22" and completes it to the first code. That moves the set from its last row
// to record 1.
TEST_F(TODBAutoCompletitionEditTest, OnEnterGotoFirstStartsFromTheFirstEntry) {
    cui->OnEnterGotoFirst = true;
    cui->setText("22");
    dm->qryFirme.last();
    focus(cui);
    EXPECT_EQ(cui->text(), "11111111") << "the emptied text completes to the first code";
    EXPECT_EQ(dm->qryFirme.recNo(), 1);
}

// OnEnter runs before the drop-down is built. The completion's OnChange comes before OnKeyDown for
// the same key. OnExit runs while the drop-down still exists.
TEST_F(TODBAutoCompletitionEditTest, OwnerNotificationsComeInTheirOrder) {
    QStringList events;
    cui->OnEnter = [&](QWidget*) {
        events << QString("enter, list %1").arg(cui->dropDown() ? "built" : "none");
    };
    cui->OnExit = [&](QWidget*) {
        events << QString("exit, list %1").arg(cui->dropDown() ? "still there" : "gone");
    };
    cui->OnChange = [&](QWidget*) { events << "change " + cui->text(); };
    cui->OnKeyDown = [&](QWidget*, QKeyEvent* e) { events << "down " + e->text(); };
    cui->OnKeyUp = [&](QWidget*, QKeyEvent* e) { events << "up " + e->text(); };
    focus(cui);
    type("2");
    focus(after);
    EXPECT_EQ(events, (QStringList{"enter, list none", "change 22222222", "down 2", "up 2",
                                   "exit, list still there"}));
}

}  // namespace
}  // namespace controlstest
