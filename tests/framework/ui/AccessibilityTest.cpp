// What a screen reader is told of the framework's widgets: captions made into names, a tab
// strip whose current tab has the focus only while the strip has it, and an item view whose
// current line does the same and keeps its highlighted line meanwhile.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "framework/ui/Accessibility.h"

namespace {

TEST(AccessibleCaption, DropsTheAcceleratorTheColonAndTheFrame) {
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"Judet:", "Judet"},
        {"&C.U.I./C.N.P.A platitor", "C.U.I./C.N.P.A platitor"},
        {"L&egislatie", "Legislatie"},
        {"Comision 0.25%:", "Comision 0.25%"},
        {"[ Date lichidator ]", "Date lichidator"},
        {" [ Reprezentant societate ] ", "Reprezentant societate"},
        {"Salvare && iesire:", "Salvare & iesire"},
        {"Nume", "Nume"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::accessibleCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.name))
            << c.caption;
}

TEST(AccessibleCaption, LabelNamesItsControlAndBecomesItsBuddy) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Localitate:"), &window);
    auto* edit = new QLineEdit(&window);
    ui::nameAfterLabel(label, edit);
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), "Localitate");
    ui::nameAfterLabel(label, edit, QStringLiteral("Localitate lichidator"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), "Localitate lichidator");
}

// A window with an edit and a control that can take the focus from it, shown and active.
class FocusWindow : public ::testing::Test {
  protected:
    void show() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // The names of the children of `w`'s interface that say they have the focus.
    static QStringList focusedChildren(QWidget* w) {
        QStringList out;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface* c = iface->child(i); c && c->state().focused)
                out << c->text(QAccessible::Name);
        return out;
    }

    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* edit = new QLineEdit(&window);
};

using AccessibleTabStrip = FocusWindow;

TEST_F(AccessibleTabStrip, CurrentTabHasTheFocusOnlyWithTheStrip) {
    ui::installAccessibleTabBars();
    ui::installAccessibleTabBars();  // a second call changes nothing
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget, QStringLiteral("2000"));
    tabs->addTab(new QWidget, QStringLiteral("&2001"));
    layout->addWidget(edit);
    layout->addWidget(tabs);
    show();
    QTabBar* bar = tabs->tabBar();
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(bar);
    ASSERT_EQ(strip->role(), QAccessible::PageTabList);
    ASSERT_GE(strip->childCount(), 2);
    EXPECT_EQ(strip->child(1)->text(QAccessible::Name), "2001");
    EXPECT_EQ(strip->indexOfChild(strip->child(1)), 1);
    EXPECT_EQ(strip->child(1)->parent(), strip);

    focus(edit);
    EXPECT_EQ(focusedChildren(bar), QStringList());
    EXPECT_TRUE(strip->child(0)->state().selected);
    EXPECT_EQ(strip->focusChild(), nullptr);

    focus(bar);
    EXPECT_EQ(focusedChildren(bar), QStringList({"2000"}));
    EXPECT_EQ(strip->focusChild(), strip->child(0));
    bar->setCurrentIndex(1);
    EXPECT_EQ(focusedChildren(bar), QStringList({"2001"}));
    EXPECT_FALSE(strip->child(0)->state().selected);

    // Pressing a tab chooses it.
    strip->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar->currentIndex(), 0);

    // Out of sight, the tabs are too.
    tabs->hide();
    EXPECT_TRUE(strip->child(0)->state().invisible);
    EXPECT_FALSE(strip->child(0)->state().focused);
}

using AccessibleItemView = FocusWindow;

TEST_F(AccessibleItemView, CurrentLineHasTheFocusOnlyWithTheView) {
    auto* list = new QListWidget(&window);
    list->addItems({QStringLiteral("ALBA"), QStringLiteral("ARAD"), QStringLiteral("ARGES")});
    layout->addWidget(edit);
    layout->addWidget(list);
    ui::currentItemOnlyWithFocus(list);
    show();
    focus(edit);

    // The program moves the highlight while the user types in the edit.
    list->setCurrentRow(1);
    EXPECT_EQ(focusedChildren(list), QStringList());
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), "ARAD");

    // Into the list: the highlighted line is the current one, and the keys go on from it.
    focus(list);
    EXPECT_EQ(focusedChildren(list), QStringList({"ARAD"}));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(focusedChildren(list), QStringList({"ARGES"}));

    // Back to the edit: the line stays highlighted, without the focus.
    focus(edit);
    EXPECT_EQ(focusedChildren(list), QStringList());
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), "ARGES");
}

TEST_F(AccessibleItemView, HighlightMovedWithoutTheFocusMakesNoCurrentLine) {
    auto* list = new QListWidget(&window);
    list->addItems({QStringLiteral("ALBA"), QStringLiteral("ARAD")});
    layout->addWidget(edit);
    layout->addWidget(list);
    show();
    focus(edit);
    // Qt announces every new current line as focused: none may come while the edit has the focus.
    QSignalSpy currentMoves(list->selectionModel(), &QItemSelectionModel::currentChanged);
    ui::highlightItem(list, list->model()->index(1, 0));
    EXPECT_EQ(currentMoves.count(), 0);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text().toStdString(), "ARAD");

    focus(list);
    ui::highlightItem(list, list->model()->index(0, 0));
    EXPECT_EQ(list->currentRow(), 0) << "with the focus, the highlighted line is the current one";
    EXPECT_EQ(list->selectedItems().front()->text().toStdString(), "ALBA");
}

}  // namespace
