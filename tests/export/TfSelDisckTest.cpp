// The drive chooser driven with a fake probe over temporary folders: the scan, the
// keys, the save and its message, and generateExportDiskette handing it the line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DeclarationDb.h"
#include "export/ExportDiskette.h"
#include "export/TfSelDisck.h"
#include "framework/sys/DriveProbe.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

namespace fs = std::filesystem;
using itmexport::TfSelDisck;
using sys::Drive;
using sys::DriveKind;
using ui::Answer;

// Returns whatever now holds at each scan and counts the scans.
class FakeProbe : public sys::DriveProbe {
  public:
    std::vector<Drive> now;
    int scans = 0;
    std::vector<Drive> drives() override {
        ++scans;
        return now;
    }
};

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Item captions in list order.
QStringList captions(const QListWidget* lv) {
    QStringList out;
    for (int i = 0; i < lv->count(); ++i)
        out << lv->item(i)->text();
    return out;
}

// The first selected item's caption, or an empty string when nothing is selected.
QString selected(const QListWidget* lv) {
    const auto items = lv->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

class SelDisck : public ::testing::Test {
  protected:
    FakeProbe probe;
    ui::ScriptedDialogs boxes;
    testsupport::TempDir stick, card;
    std::string stickRoot = stick.path().string() + "/";
    // Declared last, so the dialog is built after, and destroyed before, the probe and boxes it is
    // handed.
    std::unique_ptr<TfSelDisck> dlg = std::make_unique<TfSelDisck>(probe, boxes);

    // One scan fills the list with both folders. Row 0, the stick, is the target unless a test
    // moves it, and codFiscal and linieExport are what a save merges.
    void SetUp() override {
        probe.now = {{stickRoot, DriveKind::Removable}, {card.path().string() + "/", DriveKind::Removable}};
        dlg->Timer1Timer();
        dlg->lv->setCurrentRow(0);
        dlg->codFiscal = "19";
        dlg->linieExport = "19,1,\"ALFA\"";
    }

    // Shows the dialog modally through the scripted boxes and runs `action` in it.
    int showWith(std::function<void(TfSelDisck&)> action) {
        // expectModal queues the action for the next modal dialog with that object name. showModal
        // runs it and returns the dialog's result.
        boxes.expectModal([&](QDialog& d) { action(static_cast<TfSelDisck&>(d)); }, "fSelDisck");
        return boxes.showModal(*dlg);
    }
};

TEST_F(SelDisck, Layout) {
    EXPECT_EQ(dlg->windowTitle(), "ITM");
    EXPECT_EQ(dlg->objectName(), "fSelDisck");
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dlg->GroupBox1->title(), "[ Dispozitive ]");
    EXPECT_EQ(dlg->GroupBox1->width(), dlg->width());
    EXPECT_EQ(dlg->Button1->text(), "&Salveaza !");
    const QRect button(dlg->Button1->mapTo(dlg.get(), QPoint()), dlg->Button1->size());
    EXPECT_FALSE(button.intersects(dlg->GroupBox1->geometry())) << "the button stands below the drives";
    EXPECT_TRUE(dlg->rect().contains(button)) << "and inside the dialog";
    // The caption's width without the ampersand must fit the button with 4 pixels to spare.
    EXPECT_LE(dlg->Button1->fontMetrics().horizontalAdvance(dlg->Button1->text().remove('&')),
              dlg->Button1->width() - 4)
        << "its caption fits";
    EXPECT_TRUE(dlg->Button1->font().bold());
    EXPECT_EQ(dlg->Button1->font().pointSize(), 10);
    EXPECT_EQ(dlg->lv->viewMode(), QListView::IconMode);
    EXPECT_EQ(dlg->lv->iconSize(), QSize(64, 64));
    EXPECT_EQ(dlg->Timer1->interval(), 500);
    for (const QIcon& icon : dlg->ImageList1)
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
    for (const char* name : {"GroupBox1", "lv", "Panel1", "Button1", "Timer1"})
        EXPECT_NE(dlg->findChild<QObject*>(name), nullptr) << name;
}

TEST_F(SelDisck, ScanAddsAndRemovesDrives) {
    // A separate dialog on its own empty probe, so its list starts empty.
    FakeProbe p;
    TfSelDisck d(p, boxes);
    EXPECT_TRUE(d.emptyHint->isVisibleTo(&d)) << "an empty list says why";
    p.now = {{"/media/a/STICK/", DriveKind::Removable},
             {"/media/a/CD/", DriveKind::Optical},
             {"/media/floppy/", DriveKind::Diskette}};
    d.Timer1Timer();
    EXPECT_FALSE(d.emptyHint->isVisibleTo(&d));
    EXPECT_EQ(captions(d.lv), (QStringList{"/media/a/STICK/", "/media/a/CD/", "/media/floppy/"}));
    // The scan selects the last drive found, here the diskette.
    EXPECT_EQ(selected(d.lv), "/media/floppy/") << "the last drive found";
    // Image index by kind: removable 2, optical 1, diskette 0.
    const int images[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.lv->item(i)->data(TfSelDisck::kImageIndexRole).toInt(), images[i]);

    // A choice made in the list survives a scan that finds the same drives.
    d.lv->setCurrentRow(1);
    d.Timer1Timer();
    EXPECT_EQ(selected(d.lv), "/media/a/CD/") << "items present are left alone";

    // A stick appears, then goes away with the optical drive.
    p.now.push_back({"/media/a/NEW STICK/", DriveKind::Removable});
    d.Timer1Timer();
    EXPECT_EQ(captions(d.lv).size(), 4);
    // A newly found drive is selected.
    EXPECT_EQ(selected(d.lv), "/media/a/NEW STICK/");
    p.now = {{"/media/a/STICK/", DriveKind::Removable}, {"/media/floppy/", DriveKind::Diskette}};
    d.Timer1Timer();
    EXPECT_EQ(captions(d.lv), (QStringList{"/media/a/STICK/", "/media/floppy/"}));
    // When drives go away, the first remaining item is selected.
    EXPECT_EQ(selected(d.lv), "/media/a/STICK/") << "removal selects the first item";
    p.now.clear();
    d.Timer1Timer();
    EXPECT_EQ(d.lv->count(), 0);
    EXPECT_TRUE(d.emptyHint->isVisibleTo(&d));
}

// The timer runs from construction while hidden. QTRY waits up to 2000 ms for a 500 ms tick to
// fill the list.
TEST_F(SelDisck, ScanRunsFromConstructionWhileHidden) {
    FakeProbe p;
    p.now = {{"/media/a/STICK/", DriveKind::Removable}};
    TfSelDisck d(p, boxes);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.Timer1->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(d.lv->count(), 1, 2000);
    EXPECT_GE(p.scans, 1);
}

TEST_F(SelDisck, EnterSaves) {
    // Return on the list saves to the selected stick and accepts the dialog; the card gets
    // nothing.
    const int result = showWith([](TfSelDisck& d) { QTest::keyClick(d.lv, Qt::Key_Return); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(slurp(stick.path() / "itmdi.txt"), "19,1,\"ALFA\"\r\n");
    EXPECT_EQ(slurp(stick.path() / "Rez" / "itmdi.txt"), "19,1,\"ALFA\"\r\n");
    EXPECT_FALSE(fs::exists(card.path() / "itmdi.txt"));
    // shown() holds only the chooser itself, so a successful save shows no message.
    EXPECT_TRUE(boxes.shown().size() == 1) << "no box but the modal dialog";
}

TEST_F(SelDisck, DoubleClickAndButtonSave) {
    // The double click lands on the viewport's centre and saves to the current row.
    showWith([](TfSelDisck& d) { QTest::mouseDClick(d.lv->viewport(), Qt::LeftButton); });
    EXPECT_EQ(slurp(stick.path() / "itmdi.txt"), "19,1,\"ALFA\"\r\n");
    dlg->linieExport = "19,2,\"ALFA\"";
    // The second line has the same code, 19, so it replaces the first instead of being added.
    showWith([](TfSelDisck& d) { QTest::mouseClick(d.Button1, Qt::LeftButton); });
    EXPECT_EQ(slurp(stick.path() / "itmdi.txt"), "19,2,\"ALFA\"\r\n");
}

// Only two confirmations are scripted, No then Yes. The first Esc is answered No and the dialog
// stays open. The Esc on the button must raise no question, so the third Esc, on the list, is the
// one answered Yes and rejects the dialog.
TEST_F(SelDisck, EscAsksAndNoKeepsTheDialogOpen) {
    boxes.expectModal(
        [&](QDialog& d) {
            auto& sd = static_cast<TfSelDisck&>(d);
            sd.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sd));
            EXPECT_TRUE(sd.lv->hasFocus()) << "shown with the list focused";
            QTest::keyClick(sd.lv, Qt::Key_Escape);
            EXPECT_TRUE(sd.isVisible());
            EXPECT_TRUE(sd.lv->hasFocus()) << "the list keeps the focus after No";
            QTest::keyClick(sd.Button1, Qt::Key_Escape);  // the button has no Esc of its own
            EXPECT_TRUE(sd.isVisible());
            QTest::keyClick(sd.lv, Qt::Key_Escape);
        },
        "fSelDisck");
    boxes.expectConfirm("Renuntati la salvare ?", Answer::No);
    boxes.expectConfirm("Renuntati la salvare ?", Answer::Yes);
    EXPECT_EQ(boxes.showModal(*dlg), QDialog::Rejected);
    // Checks that every scripted box was used.
    boxes.verify();
    EXPECT_FALSE(fs::exists(stick.path() / "itmdi.txt"));
    EXPECT_FALSE(fs::exists(stick.path() / "Rez"));
}

// Saving with no drive to write to writes nothing, says what to do and keeps the
// dialog open; once a drive is chosen the same key saves.
TEST_F(SelDisck, NoDriveSelectedWritesNothingAndSaysWhatToDo) {
    // Either drives are listed but none is selected, or there is no drive. Each must show its own
    // message, write nothing and keep the dialog open until a drive is chosen.
    struct Case {
        const char* name;
        bool driveConnected;
        const char* message;
    };
    const Case cases[] = {
        {"none chosen", true, TfSelDisck::kNoChoiceMessage},
        {"none connected", false, TfSelDisck::kNoDriveMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drive list is kept so it can be restored inside the dialog.
        const auto drives = probe.now;
        if (!c.driveConnected) probe.now.clear();
        // Rescanning before showing empties the list in the "none connected" case.
        dlg->Timer1Timer();
        const int result = showWith([&](TfSelDisck& d) {
            boxes.expectInformation(c.message);
            // With the selection cleared, Return has no target even when drives are listed.
            d.lv->clearSelection();
            QTest::keyClick(d.lv, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << "the dialog stays";
            EXPECT_TRUE(fs::is_empty(stick.path()));
            EXPECT_TRUE(fs::is_empty(card.path()));
            // The drive plugged in and chosen: the same key saves and closes.
            probe.now = drives;
            // The restored drives come back on this scan, and row 0 is chosen for the second
            // Return.
            d.Timer1Timer();
            d.lv->setCurrentRow(0);
            QTest::keyClick(d.lv, Qt::Key_Return);
        });
        boxes.verify();
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(slurp(stick.path() / "itmdi.txt"), "19,1,\"ALFA\"\r\n");
        // Both saved names are removed so that the next case starts from an empty stick, as its
        // is_empty check requires.
        fs::remove_all(stick.path() / "itmdi.txt");
        fs::remove_all(stick.path() / "Rez");
    }
}

TEST_F(SelDisck, FailedWriteShowsTheMessageOnceAndCloses) {
    // The save cannot write to this drive. The failure message is shown once, and the dialog still
    // closes with Accepted.
    probe.now = {{"/proc/", DriveKind::Removable}};
    dlg->Timer1Timer();
    ASSERT_EQ(selected(dlg->lv), "/proc/");
    boxes.expectModal([](QDialog& d) { QTest::keyClick(static_cast<TfSelDisck&>(d).lv, Qt::Key_Return); });
    boxes.expectInformation("Salvarea nu poate fi efectuata!.");
    EXPECT_EQ(boxes.showModal(*dlg), QDialog::Accepted);
    boxes.verify();
    EXPECT_FALSE(dlg->isVisible());
}

// The drive list changing while the save runs does not change the target.
TEST_F(SelDisck, ScanDuringTheSaveKeepsTheTarget) {
    showWith([&](TfSelDisck& d) {
        // The probe now lists only the card, but the scan that would read it is deferred.
        probe.now = {{card.path().string() + "/", DriveKind::Removable}};
        // The save lets events run before it takes the target and again while it
        // merges; the scan is queued so that it runs in the second round.
        QTimer::singleShot(0, &d, [&d] { QTimer::singleShot(0, &d, [&d] { d.Timer1Timer(); }); });
        // Starts the save on the stick selected in SetUp.
        d.lvDblClick();
    });
    // The file lands on the stick chosen when the save started, although afterwards the list shows
    // only the card.
    EXPECT_EQ(slurp(stick.path() / "itmdi.txt"), "19,1,\"ALFA\"\r\n");
    EXPECT_FALSE(fs::exists(card.path() / "itmdi.txt"));
    EXPECT_EQ(captions(dlg->lv), QStringList{QString::fromStdString(card.path().string() + "/")});
}

// generateExportDiskette builds the line from the current row, hands the code and line to the
// chooser and shows it modally. Return then saves that line.
TEST(GenerareDischeta, HandsTheLineToTheChooser) {
    testsupport::DeclarationDb db;
    db.exec("insert into firme (cui, prefix, denumire, sufix, faliment) values ('19', 1, 'ALFA', 1, 0)");
    store::Tdm dm(db.path);
    testsupport::TempDir stick;
    FakeProbe probe;
    probe.now = {{stick.path().string() + "/", DriveKind::Removable}};
    ui::ScriptedDialogs boxes;
    TfSelDisck dlg(probe, boxes);
    dlg.Timer1Timer();
    boxes.expectModal([](QDialog& d) { QTest::keyClick(static_cast<TfSelDisck&>(d).lv, Qt::Key_Return); },
                      "fSelDisck");
    itmexport::generateExportDiskette(dm.qryFirme, dlg);
    boxes.verify();
    EXPECT_EQ(dlg.codFiscal, "19");
    EXPECT_TRUE(dlg.linieExport.starts_with("19,1,\"ALFA\",1,")) << dlg.linieExport;
    // The file holds exactly the line handed over, ended by CR LF.
    EXPECT_EQ(slurp(stick.path() / "itmdi.txt"), dlg.linieExport + "\r\n");
    EXPECT_EQ(&dlg.dialogs(), &boxes) << "the chooser keeps the boxes it was made with";
}

TEST(GenerareDischeta, NothingWithoutARow) {
    testsupport::DeclarationDb db;
    store::Tdm dm(db.path);
    FakeProbe probe;
    ui::ScriptedDialogs boxes;
    TfSelDisck dlg(probe, boxes);
    // An empty table shows nothing and leaves the chooser's line empty.
    itmexport::generateExportDiskette(dm.qryFirme, dlg);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(dlg.linieExport.empty());
}

TEST(GenerareDischeta, RefusedCharacterShowsAMessageAndNoChooser) {
    testsupport::DeclarationDb db;
    db.exec(
        "insert into firme (cui, denumire, loc) values ('19', 'ALFA', 'ESPA\xC3\x91"
        "A')");
    store::Tdm dm(db.path);
    FakeProbe probe;
    ui::ScriptedDialogs boxes;
    TfSelDisck dlg(probe, boxes);
    boxes.expectMessage(
        QString::fromUtf8("Caracterul \"\xC3\x91\" (U+00D1) din campul loc nu poate fi scris in "
                          "fisierul itmdi.txt (codificarea Windows-1250). Corectati datele si "
                          "reluati exportul."));
    // The refused character shows the refusal text as a message, with no chooser and no line set.
    itmexport::generateExportDiskette(dm.qryFirme, dlg);
    boxes.verify();
    EXPECT_TRUE(dlg.linieExport.empty());
}

}  // namespace
