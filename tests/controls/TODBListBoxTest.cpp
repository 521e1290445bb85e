// The data-aware list box: its lines, its highlight following the record set,
// and the record set following the user's pick.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ControlsFixture.h"
#include "controls/TODBListBox.h"
#include "framework/db/Field.h"

namespace controlstest {
namespace {

using controls::TODBListBox;

class TODBListBoxTest : public ControlsFixture {
  protected:
    // A list over the organisations' codes, focused and enabled as the lookup
    // edit leaves its drop-down when the user moves into it.
    TODBListBox* makeCodeList() {
        auto* list = new TODBListBox(window.get());
        list->setGeometry(10, 40, 200, 100);
        list->SetListSource(&dm->sFirme);
        list->SetListField("cui");
        list->show();
        return list;
    }
    QStringList lines(const TODBListBox& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.itemText(i);
        return out;
    }
};

TEST_F(TODBListBoxTest, ShowsOneLinePerRecordAndHighlightsTheCurrentOne) {
    // The record set is placed before the list exists, so the first highlight must come from the
    // list reading the current record while it fills.
    dm->qryFirme.setRecNo(3);
    TODBListBox* list = makeCodeList();
    EXPECT_EQ(lines(*list), (QStringList{"11111111", "12345678", "1234567890123", "22222222"}));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(dm->qryFirme.recNo(), 3);  // the filling leaves the record set where it was

    dm->qryFirme.last();
    EXPECT_EQ(list->ItemIndex(), 3);
    dm->qryFirme.locate("cui", db::Value{std::string("12345678")});
    EXPECT_EQ(list->ItemIndex(), 1);
}

// A post that keeps the record count leaves the lines as they were; a post that adds a record
// rebuilds them and moves the highlight to recNo - 1.
TEST_F(TODBListBoxTest, RebuildsOnlyWhenTheRecordCountChanges) {
    TODBListBox* list = makeCodeList();
    db::RecordSet& rs = dm->qryFirme;
    rs.first();
    rs.edit();
    rs.fieldByName("cui").setAsString("11111112");
    rs.post();
    EXPECT_EQ(list->itemText(0), "11111111") << "same count: the old text stays";

    // While the appended record is being edited and not yet posted, the count the list shows stays
    // at 4 and its highlight does not move.
    rs.append();
    rs.fieldByName("cui").setAsString("33333333");
    const int highlighted = list->ItemIndex();
    EXPECT_EQ(list->count(), 4) << "inserting: the list does not follow";
    EXPECT_EQ(list->ItemIndex(), highlighted);
    rs.post();
    EXPECT_EQ(lines(*list), (QStringList{"11111112", "12345678", "1234567890123", "22222222", "33333333"}));
    EXPECT_EQ(list->ItemIndex(), rs.recNo() - 1);
}

// The filter matches no record, so the list fills with no lines; Return, which otherwise sends the
// focus to the exit widget, leaves it in the list.
TEST_F(TODBListBoxTest, EmptyRecordSetGivesAnEmptyListThatIgnoresKeys) {
    dm->qryFirme.setFilter("cui='nobody'");
    dm->qryFirme.setFiltered(true);
    QLineEdit back(window.get());
    TODBListBox* list = makeCodeList();
    list->SetOnExitSetFocusTo(&back);
    showWindow();
    focus(list);
    EXPECT_EQ(list->count(), 0);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), list) << "with an empty record set the focus stays in the list";
}

TEST_F(TODBListBoxTest, ArrowKeysMoveTheRecordSetAndEnterOrEscGiveTheFocusBack) {
    // Both keys run the same steps; each pass makes its own edit and list and deletes the list at
    // the end, so no widget carries over into the next pass.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        dm->qryFirme.first();
        QLineEdit back(window.get());
        back.show();
        TODBListBox* list = makeCodeList();
        list->SetOnExitSetFocusTo(&back);
        showWindow();
        focus(list);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(list->ItemIndex(), 2);
        EXPECT_EQ(currentCui(), "1234567890123");
        // Giving the focus back leaves the record set on the record that was picked.
        press(key);
        EXPECT_EQ(focused(), &back);
        EXPECT_EQ(currentCui(), "1234567890123");
        delete list;
    }
}

TEST_F(TODBListBoxTest, ClickingALineMovesTheRecordSet) {
    TODBListBox* list = makeCodeList();
    showWindow();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(3, 0)).center());
    EXPECT_EQ(currentCui(), "22222222");
}

TEST_F(TODBListBoxTest, GotoIndexMovesToTheLinesRecordAndIgnoresNegativeIndexes) {
    TODBListBox* list = makeCodeList();
    list->GotoIndex(-1);
    EXPECT_EQ(dm->qryFirme.recNo(), 1);
    list->GotoIndex(3);
    EXPECT_EQ(dm->qryFirme.recNo(), 4);
    EXPECT_EQ(list->ItemIndex(), 3);
}

}  // namespace
}  // namespace controlstest
