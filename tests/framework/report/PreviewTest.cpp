// The preview's print command from the keyboard (Ctrl+P, or Tab to the button "Tipareste"),
// and the toolbar's print button: each opens the print dialog through the program's Dialogs;
// accepted, the pages go to the printer chosen there and the preview closes; cancelled, nothing
// is printed and the preview stays.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "PdfText.h"
#include "TempDir.h"
#include "framework/report/Preview.h"
#include "framework/report/TextLayout.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

report::Page pageWithWord() {
    report::TextBlock b;
    b.rect = {40, 60, 40, 6};
    b.text = QStringLiteral("Tiparit");
    b.font.pointSize = 10;
    report::Page page;
    page.items.push_back(report::layoutText(b));
    return page;
}

// Presses Tab (at most 30 times) until the focus is on `target`.
bool tabTo(QDialog& dialog, QWidget* target) {
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &dialog, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

TEST(PreviewPrint, CtrlPTheButtonAndTheToolbarPrintThePagesOnTheChosenPrinter) {
    struct Case {
        const char* how;
        std::function<void(QDialog&)> press;
    } cases[] = {
        {"Ctrl+P", [](QDialog& d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier); }},
        {"Tab, Space",
         [](QDialog& d) {
             auto* button = d.findChild<QPushButton*>(report::kPrintButtonName);
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->text(), "&Tipareste");
             ASSERT_TRUE(tabTo(d, button));
             QTest::keyClick(button, Qt::Key_Space);
         }},
        {"toolbar",
         [](QDialog& d) {
             const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
             for (QAction* a : d.findChildren<QAction*>())
                 if (a->text() == print) return a->trigger();
             ADD_FAILURE() << "no print action in the toolbar";
         }},
    };
    for (const Case& c : cases) {
        for (const bool accepted : {true, false}) {
            SCOPED_TRACE(std::string(c.how) + (accepted ? ", printed" : ", cancelled"));
            testsupport::TempDir dir;
            const QString path = QString::fromStdString(dir.file("tiparit.pdf"));
            ui::ScriptedDialogs boxes;
            bool stillOpen = false;
            boxes.expectModal(
                [&](QDialog& preview) {
                    QApplication::setActiveWindow(&preview);
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
                    c.press(preview);
                    stillOpen = preview.isVisible() && preview.result() != QDialog::Accepted;
                },
                report::kPreviewName);
            boxes.expectModal(
                [&](QDialog& dialog) {
                    auto* print = qobject_cast<QPrintDialog*>(&dialog);
                    ASSERT_NE(print, nullptr);
                    // What the user would choose: here a file, so that the pages can be read back.
                    print->printer()->setOutputFileName(path);
                    dialog.setResult(accepted ? QDialog::Accepted : QDialog::Rejected);
                },
                report::kPrintDialogName);
            report::execPreview({pageWithWord()}, nullptr, "Declaratie I.T.M. 5", boxes);
            boxes.verify();

            EXPECT_EQ(stillOpen, !accepted);
            const auto words = testsupport::pdfWords(path);
            if (!accepted) {
                EXPECT_TRUE(words.empty());
                continue;
            }
            ASSERT_EQ(words.size(), 1u);
            EXPECT_EQ(words[0].text, "Tiparit");
            EXPECT_NEAR(words[0].xMin, 40, 0.3);  // full page, as the preview shows it
            // The job carries the whole title (the dialog's file-name workaround is undone).
            const QString info = testsupport::runTool("pdfinfo", {path});
            EXPECT_TRUE(info.contains(QRegularExpression("Title: +Declaratie I.T.M. 5\n"))) << info.toStdString();
        }
    }
}

}  // namespace
