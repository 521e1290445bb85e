// The masked lookup edit: completion from its lookup list box, the bound key
// shown through the list, the key write, and the focus moves of its keys.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <exception>

#include "ControlsFixture.h"
#include "controls/DbMaskEdit.h"
#include "framework/db/Field.h"

namespace controlstest {
namespace {

using controls::DbMaskEdit;
using controls::TDBLookupListBox;

// Lays out before, the masked edit and after from left to right, plus a lookup list box over the
// counties, so tests can check focus moving both ways and completion from the box.
class DbMaskEditTest : public ControlsFixture {
  protected:
    DbMaskEditTest() {
        before = new QLineEdit(window.get());
        before->setGeometry(10, 10, 120, 20);
        edit = new DbMaskEdit(window.get());
        edit->setObjectName("DbMaskEdit1");
        edit->setGeometry(150, 10, 200, 20);
        edit->SetDataSource(&dm->sFirme);
        edit->SetDataField("codjudet");
        edit->SetListSource(&dm->sJudete);
        edit->SetListField("denumire");
        edit->KeyField = "codjudet";
        // Typed letters are expected in upper case, as the tests that type "bu" and read
        // "BUCURESTI" show.
        edit->SetCharCase(ui::CharCase::Upper);

        box = new TDBLookupListBox(window.get());
        box->setGeometry(0, 0, 200, 80);
        box->SetListSource(&dm->sJudete);
        // With the fields "codjudet;denumire" and index 1, the box shows denumire, so its item 0
        // reads ALBA.
        box->SetListField("codjudet;denumire");
        box->SetListFieldIndex(1);
        box->SetKeyField("codjudet");
        edit->SetDataLookupListBox(box);

        after = new QLineEdit(window.get());
        after->setGeometry(400, 10, 120, 20);
        showWindow();
    }
    // Both read the current record: codjudet is what the edit writes, listCode is where the
    // counties' record set stands.
    std::string codjudet() { return dm->qryFirme.fieldByName("codjudet").asString(); }
    std::string listCode() { return dm->qryJudete.fieldByName("codjudet").asString(); }

    QLineEdit* before;
    DbMaskEdit* edit;
    TDBLookupListBox* box;
    QLineEdit* after;
};

TEST_F(DbMaskEditTest, CompletesFromTheListBoxAndReportsTextsNotInIt) {
    int notFound = 0;
    edit->OnNotInDataSet = [&](QWidget* sender) {
        EXPECT_EQ(sender, edit);
        ++notFound;
    };
    EXPECT_EQ(box->itemText(0), "ALBA") << "the list box shows the second of its fields";
    focus(edit);
    edit->clear();
    // Typing "bu" completes to BUCURESTI with the untyped tail CURESTI selected, and moves the
    // counties' record set to code 40.
    type("bu");
    EXPECT_EQ(edit->text(), "BUCURESTI");
    EXPECT_EQ(edit->selectedText(), "CURESTI");
    EXPECT_FALSE(edit->NotInDataSet());
    EXPECT_EQ(listCode(), "40");

    press(Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "BU") << "no completion while deleting";

    // After Backspace left BU, adding x begins no county, so the text stays, NotInDataSet turns
    // true and the handler runs once.
    type("x");
    EXPECT_EQ(edit->text(), "BUX") << "a text that begins no entry stays as typed";
    EXPECT_TRUE(edit->NotInDataSet());
    EXPECT_EQ(notFound, 1);
}

TEST_F(DbMaskEditTest, ShowsTheListTextOfTheBoundKey) {
    // Moving the organisations' record set updates the edit: 22222222 has codjudet 08, shown as
    // BRASOV, while 1234567890123 has 99, which no county has.
    ASSERT_TRUE(dm->qryFirme.locate("cui", db::Value{std::string("22222222")}));
    EXPECT_EQ(edit->text(), "BRASOV");
    ASSERT_TRUE(dm->qryFirme.locate("cui", db::Value{std::string("1234567890123")}));
    EXPECT_EQ(edit->text(), "") << "code 99 has no county";
}

TEST_F(DbMaskEditTest, KeyIsWrittenOnlyWhileTheBoundRecordSetEdits) {
    struct Case {
        const char* name;
        bool editing;
        bool fromList;
        const char* expected;
    };
    // Browsing leaves the record's 08 untouched; while editing, Return writes either the edit's
    // completed text BUCURESTI or, with SetKeyFieldFromDataLookupListNotText, the list box's key
    // 40.
    const Case cases[] = {
        {"browsing", false, true, "08"},
        {"editing, the edit's text", true, false, "BUCURESTI"},
        {"editing, the list box's key", true, true, "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancelling drops any edit left by the previous case, so each case starts browsing on the
        // same record.
        dm->qryFirme.cancel();
        ASSERT_TRUE(dm->qryFirme.locate("cui", db::Value{std::string("22222222")}));
        if (c.editing) dm->qryFirme.edit();
        edit->SetKeyFieldFromDataLookupListNotText = c.fromList;
        focus(edit);
        edit->selectAll();
        type("bu");
        press(Qt::Key_Return);
        EXPECT_EQ(codjudet(), c.expected);
        focus(after);
    }
}

TEST_F(DbMaskEditTest, AnUnknownListKeyFieldIsShownInTheErrorBoxOnEnterAndOnLeaving) {
    // The expected text comes from the database layer by asking for the same unknown field, so the
    // test does not rest on its wording.
    QString unknown;  // the database layer's own message for the name
    try {
        dm->qryJudete.fieldByName("codjud");
    } catch (const std::exception& e) {
        unknown = QString::fromUtf8(e.what());
    }
    ASSERT_FALSE(unknown.isEmpty());
    edit->SetKeyFieldFromDataLookupListNotText = true;
    box->SetKeyField("codjud");
    dm->qryFirme.edit();
    focus(edit);
    // Two errors are scripted, one for Return and one for leaving the edit.
    dialogs.expectError(unknown).expectError(unknown);
    press(Qt::Key_Return);
    // After the error the focus stays in the edit and later keys still complete: "b" gives BACAU.
    EXPECT_EQ(focused(), edit);
    edit->selectAll();
    type("b");
    EXPECT_EQ(edit->text(), "BACAU") << "the keys after the failed one are handled";
    focus(after);
    settle();
    // A pending count of 0 shows both scripted errors were raised.
    EXPECT_EQ(dialogs.pendingCount(), 0);
}

// The edit's list source and the box's are both sJudete, so one Down must move recNo from 1 to 2,
// not 3, and one Up back to 1.
TEST_F(DbMaskEditTest, ArrowKeysBrowseTheListOnceEvenWhenBothSourcesShareIt) {
    dm->qryJudete.first();
    focus(edit);
    press(Qt::Key_Down);
    EXPECT_EQ(dm->qryJudete.recNo(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(dm->qryJudete.recNo(), 1);
    EXPECT_EQ(focused(), edit);
}

TEST_F(DbMaskEditTest, UpWithoutAListBoxMovesToThePriorControl) {
    edit->SetDataLookupListBox(nullptr);
    // With no list box, Up goes to SetPriorFocusControl; before is disabled first to show that the
    // move enables it.
    edit->SetPriorFocusControl = before;
    edit->EscapeIsPrior = false;
    before->setEnabled(false);
    focus(edit);
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), before);
    EXPECT_TRUE(before->isEnabled());
}

TEST_F(DbMaskEditTest, CompletionListKeyIsNeverTypedAndEntersTheListBox) {
    focus(edit);
    EXPECT_FALSE(box->isVisible()) << "hidden until asked for";
    // The backquote shows the hidden box and moves the focus into it, leaving the text empty.
    press(Qt::Key_QuoteLeft, "`");
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(focused(), box);
}

TEST_F(DbMaskEditTest, LeavingWithTheListBoxShownRestoresTheColourAndDisables) {
    // The box is shown on entry, and after is the control that leaving disables.
    edit->DropOnEnterDataLookupListBox = true;
    edit->DisableThisControl = after;
    const QColor original = edit->palette().color(QPalette::Base);
    focus(edit);
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->OnEnterColor);
    EXPECT_TRUE(box->isVisible());
    // The edit covers rows 10 to 29, so a top of 31 leaves one empty row under it, and x 150 lines
    // up with the edit.
    EXPECT_EQ(box->geometry().topLeft(), QPoint(150, 31)) << "one pixel under the edit";
    focus(before);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(edit->palette().color(QPalette::Base), original);
    EXPECT_FALSE(after->isEnabled());
}

}  // namespace
}  // namespace controlstest
