// The drive chooser as a screen reader finds it through Qt's accessibility interface: the
// list of drives and the save button named, and only the focused one saying it has the focus,
// also while the scan selects a drive that has just been plugged in.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "AccessibleTree.h"
#include "TempDir.h"
#include "export/TfSelDisck.h"
#include "framework/sys/DriveProbe.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

using testsupport::accessibleTree;
using testsupport::focusedNodes;
using testsupport::unnamedOrMiscast;
using Lines = std::vector<std::string>;

class OneProbe : public sys::DriveProbe {
  public:
    std::vector<sys::Drive> now;
    std::vector<sys::Drive> drives() override { return now; }
};

class SelDisckAccessibility : public ::testing::Test {
  protected:
    SelDisckAccessibility() {
        probe.now = {{stick.path().string() + "/", sys::DriveKind::Removable}};
        dlg.Timer1->stop();  // the test scans when it says so
        dlg.Timer1Timer();
    }
    ~SelDisckAccessibility() override { dlg.hide(); }

    void show() {
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QApplication::processEvents();
    }
    Lines focusClaims() { return focusedNodes(accessibleTree(&dlg)); }
    static std::string nameOf(QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name).toStdString();
    }

    OneProbe probe;
    ui::ScriptedDialogs boxes;
    testsupport::TempDir stick, card;
    itmexport::TfSelDisck dlg{probe, boxes};
};

TEST_F(SelDisckAccessibility, ControlsAreNamed) {
    show();
    EXPECT_EQ(unnamedOrMiscast(accessibleTree(&dlg)), Lines());
    EXPECT_EQ(nameOf(dlg.lv), "Dispozitive");
    EXPECT_EQ(nameOf(dlg.GroupBox1), "Dispozitive");
    EXPECT_EQ(nameOf(dlg.Button1), "Salveaza !");
    EXPECT_EQ(nameOf(&dlg), "ITM");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dlg.lv);
    ASSERT_GE(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), stick.path().string() + "/");
}

TEST_F(SelDisckAccessibility, OnlyTheFocusedControlSaysItHasTheFocus) {
    show();
    const std::string stickRoot = stick.path().string() + "/";
    const std::string cardRoot = card.path().string() + "/";
    ASSERT_EQ(QApplication::focusWidget(), dlg.lv);
    EXPECT_EQ(focusClaims(), Lines({"list 'Dispozitive'", "list item '" + stickRoot + "'"}));

    dlg.Button1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(focusClaims(), Lines({"button 'Salveaza !'"}));
    // A drive plugged in meanwhile is selected, and the button keeps the focus.
    probe.now.push_back({card.path().string() + "/", sys::DriveKind::Removable});
    QSignalSpy currentMoves(dlg.lv->selectionModel(), &QItemSelectionModel::currentChanged);
    dlg.Timer1Timer();
    EXPECT_EQ(currentMoves.count(), 0) << "a new current drive is announced as focused";
    ASSERT_EQ(dlg.lv->selectedItems().size(), 1);
    EXPECT_EQ(dlg.lv->selectedItems().front()->text().toStdString(), cardRoot);
    EXPECT_EQ(focusClaims(), Lines({"button 'Salveaza !'"}));

    // Back in the list, the keys go on from the selected drive.
    dlg.lv->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(focusClaims(), Lines({"list 'Dispozitive'", "list item '" + cardRoot + "'"}));
    QTest::keyClick(dlg.lv, Qt::Key_Left);
    ASSERT_EQ(dlg.lv->selectedItems().size(), 1);
    EXPECT_EQ(dlg.lv->selectedItems().front()->text().toStdString(), stickRoot);
}

TEST_F(SelDisckAccessibility, AnEmptyListSaysWhyItIsEmpty) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dlg.lv);
    EXPECT_EQ(list->text(QAccessible::Description).toStdString(), "");
    probe.now.clear();
    dlg.Timer1Timer();
    ASSERT_EQ(dlg.lv->count(), 0);
    EXPECT_EQ(list->text(QAccessible::Description).toStdString(),
              "Nu este conectat niciun dispozitiv amovibil. Introduceti un stick de memorie sau o discheta.");
}

}  // namespace
