// The print preview as a screen reader finds it through Qt's accessibility interface: the
// page number and zoom boxes and the page area named, the program's buttons named after their
// captions, and only the focused control saying it has the focus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>

#include "AccessibleTree.h"
#include "framework/report/Preview.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

using testsupport::accessibleTree;
using testsupport::focusedNodes;
using testsupport::unnamedOrMiscast;
using Lines = std::vector<std::string>;

std::string nameOf(QObject* o) {
    return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name).toStdString();
}

TEST(PreviewAccessibility, EveryControlTheKeyboardReachesIsNamed) {
    ui::ScriptedDialogs boxes;
    bool shown = false;
    boxes.expectModal(
        [&](QDialog& preview) {
            QApplication::setActiveWindow(&preview);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
            shown = true;
            EXPECT_EQ(unnamedOrMiscast(accessibleTree(&preview)), Lines());

            auto* zoom = preview.findChild<QComboBox*>();
            ASSERT_NE(zoom, nullptr);
            QLineEdit* page = nullptr;
            for (QLineEdit* e : preview.findChildren<QLineEdit*>())
                if (e != zoom->lineEdit()) page = e;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(nameOf(page), "Pagina");
            EXPECT_EQ(nameOf(zoom->lineEdit()), "Procent de marire");
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(nameOf(pages), "Previzualizare");
            EXPECT_EQ(nameOf(preview.findChild<QPushButton*>(report::kPrintButtonName)), "Tipareste");

            // The page number box, then the print button: each alone says it has the focus.
            page->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(focusedNodes(accessibleTree(&preview)), Lines({"edit 'Pagina'"}));
            preview.findChild<QPushButton*>(report::kPrintButtonName)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(focusedNodes(accessibleTree(&preview)), Lines({"button 'Tipareste'"}));
            preview.reject();
        },
        report::kPreviewName);
    report::execPreview({report::Page{}}, nullptr, QStringLiteral("Proba"), boxes);
    boxes.verify();
    EXPECT_TRUE(shown);
}

}  // namespace
