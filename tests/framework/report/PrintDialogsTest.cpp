// Qt's own dialogs on the way to paper, opened from the preview as the user would, with the
// program's translation installed: the preview, page setup, the print dialog (its options
// shown), the printer's properties and the file chooser of "print to file" show no English
// word; and the print-to-file name Qt proposes is the whole title. Run under a virtual X server
// of its own where Xvfb is installed (see XvfbTestMain.cpp), since Qt proposes that name only on
// X11; elsewhere on the offscreen platform, that one case skipped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>

#include "framework/report/Preview.h"
#include "framework/report/TextLayout.h"
#include "framework/ui/Translations.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

// Words a Romanian user must not meet in these dialogs.
const QSet<QString> kEnglish = {
    "Print",  "Printer", "Cancel",  "Options", "Properties", "Page",      "Pages",       "Copies",   "Preview",
    "Setup",  "Paper",   "Size",    "Orientation", "Portrait", "Landscape", "Margins",   "Layout",   "File",
    "Files",  "Name",    "Type",    "Location", "Save",      "Open",      "Look",        "Back",     "Forward",
    "Zoom",   "Fit",     "Next",    "Previous", "First",     "Last",      "Show",        "Collate",  "Reverse",
    "Grayscale", "Double", "Sided", "Output",   "Settings",  "Job",       "Width",       "Height",   "Custom",
    "Yes",    "No",      "Directory", "Folder", "Create",    "New",       "View",        "Detail",   "List",
    "Advanced", "Form",  "range",   "all",      "from",      "to",        "Envelope",    "Immediately", "Hold",
    "Banner", "Billing", "priority", "Scheduled", "Start",   "End",       "Source",      "order",    "per",
    "sheet",  "Inches",  "Points",  "Millimeters", "Odd",    "Even",      "Local",       "Write",    "Parent",
};

// Every text a person reads in the window: its title, labels, buttons and their tool tips,
// group titles, tab titles, the items of its lists and the commands of its tool bars.
QStringList textsOf(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (auto* l : window.findChildren<QLabel*>())
        if (l->isVisibleTo(&window)) texts << l->text();
    for (auto* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window)) texts << b->text() << b->toolTip();
    for (auto* g : window.findChildren<QGroupBox*>())
        if (g->isVisibleTo(&window)) texts << g->title();
    for (auto* t : window.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    for (auto* c : window.findChildren<QComboBox*>())
        if (c->isVisibleTo(&window))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
    for (auto* a : window.findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    return texts;
}

// The English words among the texts, each with the text it stands in.
QStringList englishIn(const QStringList& texts) {
    QStringList found;
    static const QRegularExpression nonLetters("[^A-Za-z]+");
    for (QString t : texts) {
        t.remove('&');
        for (const QString& w : t.split(nonLetters, Qt::SkipEmptyParts))
            if (kEnglish.contains(w)) found << w + " (in \"" + t + "\")";
    }
    return found;
}

// Runs `open`, which opens a modal dialog of Qt's own (it runs its own event loop); meanwhile
// the dialog's texts are taken, after `prepare` ran on it, and the dialog is closed.
QStringList textsOfModal(const std::function<void()>& open, const std::function<void(QDialog&)>& prepare = {}) {
    QStringList texts;
    QWidget* const before = QApplication::activeModalWidget();
    bool seen = false;
    std::function<void()> poll = [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == before) return QTimer::singleShot(20, poll);
        seen = true;
        if (prepare) prepare(*dialog);
        texts = textsOf(*dialog);
        if (auto* tabs = dialog->findChild<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                texts += textsOf(*dialog);
            }
        dialog->reject();
    };
    QTimer::singleShot(20, poll);
    open();
    EXPECT_TRUE(seen) << "no dialog opened";
    return texts;
}

report::Page onePage() {
    report::TextBlock b;
    b.rect = {40, 60, 40, 6};
    b.text = QStringLiteral("Tiparit");
    report::Page page;
    page.items.push_back(report::layoutText(b));
    return page;
}

QAction* actionOf(QWidget& w, const char* context, const char* english) {
    const QString text = QCoreApplication::translate(context, english);
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

class PrintDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        romanian = ui::installTranslations(*QCoreApplication::instance());
        ASSERT_NE(romanian, nullptr) << "the translation is not embedded";
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(romanian);
        delete romanian;
    }
    // Opens the preview as the program does; its print button opens the print dialog, on which
    // `inPrintDialog` runs before it is cancelled. `inPreview` runs first, on the preview.
    void preview(const std::function<void(QDialog&)>& inPreview, const std::function<void(QDialog&)>& inPrintDialog) {
        ui::ScriptedDialogs boxes;
        boxes.expectModal(
            [&](QDialog& dialog) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                inPreview(dialog);
                auto* print = dialog.findChild<QPushButton*>(report::kPrintButtonName);
                ASSERT_NE(print, nullptr);
                print->click();
            },
            report::kPreviewName);
        boxes.expectModal(
            [&](QDialog& dialog) {
                dialog.setResult(QDialog::Rejected);
                inPrintDialog(dialog);
            },
            report::kPrintDialogName);
        report::execPreview({onePage()}, nullptr, "Declaratie I.T.M. 5", boxes);
        boxes.verify();
    }
    QTranslator* romanian = nullptr;
};

TEST_F(PrintDialogs, NoEnglishWordOnTheWayToPaper) {
    struct Seen {
        const char* where;
        QStringList texts;
    };
    std::vector<Seen> seen;
    preview(
        [&](QDialog& dialog) {
            seen.push_back({"preview", textsOf(dialog)});
            QAction* pageSetup = actionOf(dialog, "QPrintPreviewDialog", "Page setup");
            ASSERT_NE(pageSetup, nullptr);
            seen.push_back({"page setup", textsOfModal([&] { pageSetup->trigger(); })});
        },
        [&](QDialog& dialog) {
            seen.push_back({"print dialog", textsOf(dialog)});
            const QString more = QCoreApplication::translate("QPrintDialog", "&Options >>");
            for (auto* b : dialog.findChildren<QPushButton*>())
                if (b->text() == more) b->click();
            seen.push_back({"print dialog, options", textsOf(dialog)});
            auto* properties = dialog.findChild<QPushButton*>("properties");
            ASSERT_NE(properties, nullptr);
            seen.push_back({"properties", textsOfModal([&] { properties->click(); })});
            auto* browse = dialog.findChild<QAbstractButton*>("fileBrowser");
            ASSERT_NE(browse, nullptr);
            seen.push_back({"file chooser", textsOfModal([&] { browse->click(); })});
        });
    ASSERT_EQ(seen.size(), 6u);
    for (const Seen& s : seen) {
        EXPECT_GT(s.texts.size(), 3) << s.where;
        EXPECT_EQ(englishIn(s.texts).join(", ").toStdString(), "")
            << s.where << ": " << s.texts.join(" | ").toStdString();
    }
    // The commands are there, in Romanian.
    EXPECT_TRUE(seen[0].texts.contains("&Tipareste"));
    EXPECT_TRUE(seen[2].texts.contains("&Tipareste"));
    EXPECT_TRUE(seen[2].texts.contains("Renunta"));
}

TEST_F(PrintDialogs, ThePrintToFileNameIsTheWholeTitle) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "Qt proposes a print-to-file name only on X11, and no X server could be started";
    QString proposed;
    preview([](QDialog&) {},
            [&](QDialog& dialog) {
                auto* name = dialog.findChild<QLineEdit*>("filename");
                ASSERT_NE(name, nullptr);
                proposed = name->text();
            });
    EXPECT_TRUE(proposed.endsWith("/Declaratie I.T.M. 5.pdf")) << proposed.toStdString();
}

}  // namespace
