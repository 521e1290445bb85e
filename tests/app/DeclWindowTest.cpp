// The main window's code entry, cancel paths, delete and closing.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <vector>

#include "AppFixture.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/RecordSet.h"
#include "framework/sys/DesktopOpen.h"
#include "framework/ui/TDBEdit.h"

namespace apptest {
namespace {

using State = app::TDecl::State;
using ui::Answer;

class DeclWindow : public AppFixture {};

TEST_F(DeclWindow, StartsInCodeEntryWithEveryControlInPlace) {
    start();
    app::TDecl& w = decl();
    EXPECT_EQ(w.size(), QSize(777, 543));
    EXPECT_EQ(w.windowTitle(),
              QString("DAZ Evizureded Odorizez privind stabilirea comisionului datorat   v1.37"));
    EXPECT_EQ(w.state(), State::CodeEntry);
    EXPECT_FALSE(w.butpan->isEnabled());
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    EXPECT_EQ(w.Image1->pixmap().size(), QSize(778, 453));
    // Every control the other parts name is there, and no two controls of one parent overlap
    // (labels included: a caption under an edit would be unreadable).
    for (const char* name : {"cui", "leg", "aj", "sterg", "dcgb", "den", "jud", "sec", "fal", "lgb", "cuil", "an",
                             "pc", "c252000", "DBEdit19", "Button1", "Button2", "gen", "Button6"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    // Each widget's direct children are checked pairwise, so controls under different parents are
    // never compared.
    for (QWidget* parent : w.findChildren<QWidget*>()) {
        if (qobject_cast<QTabBar*>(parent)) continue;  // its scroll arrows share a corner by design
        std::vector<QWidget*> controls;
        for (QObject* o : parent->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            // Only visible, non-window line edits, buttons and captioned labels count; empty
            // labels and hidden controls are left out.
            if (c && !c->isWindow() && !c->isHidden() && (qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c) ||
                                        (qobject_cast<QLabel*>(c) && !qobject_cast<QLabel*>(c)->text().isEmpty())))
                controls.push_back(c);
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " / " << controls[j]->objectName().toStdString();
    }
    // Every caption fits its control.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove('&')), b->width() - 4)
            << b->objectName().toStdString();
    for (QLabel* l : w.findChildren<QLabel*>()) {
        // Labels of the dialogs the window owns are laid out when those are shown.
        if (l->text().isEmpty() || l->window() != &w) continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text().remove('&')), l->width())
            << l->text().toStdString();
    }
}

TEST_F(DeclWindow, TabOrderWalksTheCodePanelThenTheFields) {
    start();
    app::TDecl& w = decl();
    w.leg->setFocus();
    settle();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), w.aj);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), w.cui);
}

TEST_F(DeclWindow, StoredCodeOpensItsRecord) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Edit);
    EXPECT_EQ(field("cui"), kAlfa.toStdString());
    EXPECT_EQ(w.den->text(), QString("S.C. ALFA S.R.L."));
    EXPECT_EQ(w.jud->text(), QString("CLUJ"));
    EXPECT_EQ(focused(), w.den);
    EXPECT_TRUE(w.butpan->isEnabled());
    // The button panel is enabled for a stored firm, but stays out of sight.
    EXPECT_FALSE(w.butpan->isVisible());
    EXPECT_FALSE(w.cui->isEnabled());
    EXPECT_FALSE(w.sterg->isEnabled());
    // ALFA is stored with faliment 0, so the liquidator group stays disabled.
    EXPECT_FALSE(w.lgb->isEnabled());
}

TEST_F(DeclWindow, BeginningOfAStoredCodeCompletesToIt) {
    start();
    app::TDecl& w = decl();
    // Sheet 3 is made current first, so the check at the end shows that opening a record returns
    // to the first sheet.
    w.pc->setCurrentIndex(3);
    // "2345" completes in the box to the stored 23456783, which is then opened as if typed in
    // full.
    enterCode(kFaliment.left(4));
    EXPECT_EQ(w.cui->text(), kFaliment);
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(field("cui"), kFaliment.toStdString());
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Edit);
    // GAMA is stored in bankruptcy, so the liquidator group is enabled.
    EXPECT_TRUE(w.lgb->isEnabled());
    EXPECT_EQ(w.pc->currentIndex(), 0);
}

TEST_F(DeclWindow, ShortenedCompletionOpensTheTypedCodeNotTheCompletedOne) {
    // 19 completes to the stored 19000001; Delete drops the completed tail, and
    // Enter must start the organisation 19, not open 19000001 in its place.
    start();
    app::TDecl& w = decl();
    w.cui->setFocus();
    settle();
    type("19");
    // Typing "19" fills in the rest of the stored 19000001; the Delete below drops that filled-in
    // tail.
    EXPECT_EQ(w.cui->text(), kAlfa2);
    press(Qt::Key_Delete);
    ASSERT_EQ(w.cui->text(), QString("19"));
    press(Qt::Key_Return);
    EXPECT_EQ(w.state(), State::Editing);
    // Insert state: a new row for "19", not the stored record.
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Insert);
    EXPECT_EQ(field("cui"), "19");
    dialogs.verify();
}

TEST_F(DeclWindow, NewCodeAppendsARow) {
    start();
    app::TDecl& w = decl();
    enterCode(kNew);
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Insert);
    EXPECT_EQ(field("cui"), kNew.toStdString());
    EXPECT_EQ(field("faliment"), "0");
    EXPECT_EQ(w.den->text(), QString("Click pentru stabilire denumire"));
    EXPECT_FALSE(w.butpan->isEnabled());
    EXPECT_EQ(focused(), w.den);
}

TEST_F(DeclWindow, RefusedCodesLeaveCodeEntry) {
    start();
    app::TDecl& w = decl();
    struct Case {
        const char* code;
        ui::BoxKind kind;
        const char* text;
    };
    // Codes the check refuses show an Information box titled "Atentie"; a non-digit fails the
    // integer conversion first and shows an Error box instead.
    const Case cases[] = {
        {"7", ui::BoxKind::Information, "Atentie, cod fiscal eronat !!!"},
        {"18", ui::BoxKind::Information, "Atentie, cod fiscal eronat !!!"},
        {"1234567897", ui::BoxKind::Information, "Atentie, cod fiscal eronat !!!"},
        {"12A", ui::BoxKind::Error, "'A' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        if (c.kind == ui::BoxKind::Information)
            dialogs.expectInformation(c.text, "Atentie");
        else
            dialogs.expectError(c.text);
        enterCode(c.code);
        EXPECT_EQ(w.state(), State::CodeEntry) << c.code;
        EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Browse) << c.code;
        dialogs.verify();
    }
    // Enter on an empty box never reaches the code check.
    dialogs.expectInformation("Pentru a continua trebuie sa selectati/adaugati o valoare");
    w.cui->setFocus();
    settle();
    w.cui->selectAll();
    press(Qt::Key_Backspace);
    ASSERT_EQ(w.cui->text(), QString());
    press(Qt::Key_Return);
    EXPECT_EQ(w.state(), State::CodeEntry);
    dialogs.verify();
}

TEST_F(DeclWindow, DeleteAsksAndActsOnAnythingButNo) {
    start();
    app::TDecl& w = decl();
    w.cui->setFocus();
    settle();
    // The code is typed but Enter is never pressed: the delete button acts on the code in the box
    // while still in code entry.
    type(kAlfa);
    dialogs.expectConfirm("Sigur doriti sa stergeti firma ?", Answer::No);
    w.sterg->click();
    settle();
    EXPECT_EQ(count("cui = '12345674'"), 1);

    dialogs.expectConfirm("Sigur doriti sa stergeti firma ?", Answer::Yes);
    w.sterg->click();
    settle();
    EXPECT_EQ(count("cui = '12345674'"), 0);
    // Three rows less the deleted one: both the file and the program's dataset hold two.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(dm().qryFirme.recordCount(), 2);
    EXPECT_EQ(focused(), w.cui);

    // The code is gone now: the message, no question.
    dialogs.expectMessage("Nu puteti sterge o firma care nu exista");
    w.sterg->click();
    settle();
    // A code typed but never stored.
    w.cui->setText(kNew);
    dialogs.expectMessage("Nu puteti sterge o firma care nu exista");
    w.sterg->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(count(), 2);
}

TEST_F(DeclWindow, CancelWithNoKeepsTheChangesAndWithYesDropsThem) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    fill(w.str, "NOUA");
    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::No);
    press(Qt::Key_Escape);
    EXPECT_EQ(w.state(), State::Editing);
    // With No the focus returns to the field Esc was pressed in, and its text is kept.
    EXPECT_EQ(focused(), w.str);
    EXPECT_EQ(w.str->text(), QString("NOUA"));

    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
    w.Button2->click();
    settle();
    EXPECT_EQ(w.state(), State::CodeEntry);
    EXPECT_EQ(focused(), w.cui);
    // The whole code is selected, so typing the next code replaces it.
    EXPECT_EQ(w.cui->selectedText(), w.cui->text());
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Browse);
    EXPECT_EQ(field("str"), "MOTILOR");
    EXPECT_EQ(count("str = 'NOUA'"), 0);
    dialogs.verify();
}

TEST_F(DeclWindow, EscYesInAFieldDropsANewRow) {
    start();
    app::TDecl& w = decl();
    enterCode(kNew);
    fill(w.loc, "ARAD");
    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(w.state(), State::CodeEntry);
    // Still three rows: dropping the new row left nothing appended, in the dataset or on disk.
    EXPECT_EQ(dm().qryFirme.recordCount(), 3);
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(w.cui->isEnabled());
    EXPECT_TRUE(w.sterg->isEnabled());
    dialogs.verify();
}

TEST_F(DeclWindow, EscYesWithAWrongValueInACheckedFieldLeavesNoBoxBehind) {
    start();
    app::TDecl& w = decl();
    enterCode(kFaliment);
    // The checks run once with an invalid liquidator code and once with a malformed year.
    for (QWidget* checked : {static_cast<QWidget*>(w.cuil), static_cast<QWidget*>(w.an)}) {
        if (checked == w.cuil)
            fill(w.cuil, "18");
        else
            fill(w.an, "2005x");
        dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
        press(Qt::Key_Escape);
        EXPECT_EQ(w.state(), State::CodeEntry);
        EXPECT_EQ(focused(), w.cui);
        dialogs.verify();  // nothing but the question
        // Re-entering the code starts the next round in editing again.
        enterCode(kFaliment);
    }
}

TEST_F(DeclWindow, CancelClickedFromAWrongCheckedFieldAsksOnlyTheQuestion) {
    start();
    app::TDecl& w = decl();
    enterCode(kFaliment);
    for (ui::TDBEdit* checked : {w.cuil, w.an}) {
        fill(checked, checked == w.cuil ? "18" : "0");  // year 0: no such date
        // The mouse press moves the focus to the button before the click.
        w.Button2->setFocus(Qt::MouseFocusReason);
        settle();
        dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::No);
        w.Button2->click();
        settle();
        dialogs.verify();  // the question alone
        EXPECT_EQ(w.state(), State::Editing);
    }
    // The registration still refuses the code.
    dialogs.expectMessage("Va rugam sa completati campul 'CUI Lichidator'");
    // Cancelling with No kept the wrong liquidator code, so registration still stops on it and
    // moves the focus there.
    w.Button1->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(focused(), w.cuil);
}

TEST_F(DeclWindow, CloseBoxWhileEditingAsks) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    fill(w.str, "ALTA");
    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::No);
    // close() returns false when the question is answered No: the window stays open and editing
    // goes on.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.str->text(), QString("ALTA"));
    EXPECT_EQ(w.state(), State::Editing);

    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
    // With Yes the window closes and the pending change is dropped, not saved.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Browse);
    EXPECT_EQ(count("str = 'ALTA'"), 0);
    dialogs.verify();
}

TEST_F(DeclWindow, EscInCodeEntryAsksBeforeLeaving) {
    start();
    app::TDecl& w = decl();
    w.cui->setFocus();
    settle();
    dialogs.expectConfirm("Parasiti aplicatia ?", Answer::No);
    press(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // Esc asks the same question from any control in code entry, not only from the code box.
    w.aj->setFocus();
    settle();
    dialogs.expectConfirm("Parasiti aplicatia ?", Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    dialogs.verify();
}

// Stands for the desktop: records the files it is asked to open.
class OpenedFiles : public QObject {
    Q_OBJECT
  public:
    QStringList paths;
  public slots:
    // Turns the file URL back into a local path, so it can be compared with the working
    // directory's files.
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

// Writes a help document into the working directory.
void writeDocument(const std::string& path, const QByteArray& text) {
    QFile f(QString::fromStdString(path));
    // ASSERT in this helper only returns from it; the test goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The help windows the program opened, by title.
QStringList helpWindows() {
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "document" && w->isVisible()) titles << w->windowTitle();
    return titles;
}

TEST_F(DeclWindow, HelpButtonsOpenTheDocumentsOfTheWorkingDirectory) {
    writeDocument(dir.file("legislatie.txt"), "Legea\n");
    writeDocument(dir.file("instructiuni.txt"), "Taste\n");
    start();
    // With no launcher set, the program opens documents through QDesktopServices, which the
    // handler below takes over for file URLs.
    decl().documentLauncher.clear();  // the desktop's services, which the test stands for
    OpenedFiles desktop;
    QDesktopServices::setUrlHandler("file", &desktop, "open");
    decl().leg->click();
    decl().aj->setFocus();
    settle();
    press(Qt::Key_Return);  // Enter on a focused button presses it
    // Unset before desktop goes out of scope, so the handler never points at a destroyed object.
    QDesktopServices::unsetUrlHandler("file");
    const QString work = QDir::currentPath();
    EXPECT_EQ(desktop.paths, QStringList({work + "/legislatie.txt", work + "/instructiuni.txt"}));
    EXPECT_EQ(decl().state(), State::CodeEntry);
    // The desktop took both documents, so the program showed none of its own.
    EXPECT_EQ(helpWindows(), QStringList());
}

TEST_F(DeclWindow, HelpDocumentNoProgramOpensIsShownInAWindowOfItsOwn) {
    writeDocument(dir.file("legislatie.txt"), "Legea 130/1999\n\xc8\x98i art. 1\n");  // UTF-8
    // The first file holds valid UTF-8 and is shown as such; the second holds a byte that is not
    // valid UTF-8, so its expected text is the Latin-1 reading.
    writeDocument(dir.file("instructiuni.txt"), "Taste: Enter, Esc\n\xe2\n");         // not UTF-8: Latin-1
    struct Case {
        const char* name;
        const char* launcher;
        // A pointer to member picks which help button a case clicks.
        QPushButton* app::TDecl::*button;
        QStringList windows;  // titles of the help windows shown after the click
        QString text;         // of the document shown
    };
    // /bin/true succeeds, so no window is shown; /bin/false fails and a missing opener cannot
    // start, and both fall back to the program's own window.
    const Case cases[] = {
        {"the desktop opens it", "/bin/true", &app::TDecl::leg, {}, {}},
        {"the opener finds no program",
         "/bin/false",
         &app::TDecl::leg,
         {"legislatie.txt"},
         QString::fromUtf8("Legea 130/1999\n\xc8\x98i art. 1\n")},
        {"no opener at all",
         "/nonexistent/opener",
         &app::TDecl::aj,
         {"instructiuni.txt"},
         QString::fromLatin1("Taste: Enter, Esc\n\xe2\n")},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Windows left from the previous case are closed, so helpWindows() sees only this case's
        // window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "document") w->close();
        decl().documentLauncher = c.launcher;
        (decl().*c.button)->click();
        // The opener runs in the background: wait until it has answered.
        QTRY_COMPARE(sys::openersRunning(), 0);
        settle();
        EXPECT_EQ(helpWindows(), c.windows);
        if (c.windows.isEmpty()) continue;
        QWidget* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "document" && w->isVisible()) shown = w;
        auto* text = shown->findChild<QPlainTextEdit*>();
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText(), c.text);
        // Esc closes it.
        activate(*shown);
        text->setFocus();
        press(Qt::Key_Escape);
        EXPECT_EQ(helpWindows(), QStringList());
    }
    EXPECT_EQ(decl().state(), State::CodeEntry);
}

TEST_F(DeclWindow, MissingHelpDocumentIsReported) {
    start();
    decl().documentLauncher = "/bin/false";
    // The missing document is reported even though the launcher would fail anyway, so it is
    // checked before any opener runs.
    dialogs.expectMessage("Documentul 'legislatie.txt' nu exista in directorul de lucru.");
    decl().leg->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(helpWindows(), QStringList());
}

TEST_F(DeclWindow, MissingPictureIsReportedAndTheWindowOpens) {
    // Removed before start(), because the window loads the picture while it is being built.
    std::filesystem::remove(dir.file("Itm.jpg"));
    dialogs.expectError("Imaginea 'Itm.jpg' nu exista in directorul de lucru.");
    start();
    EXPECT_TRUE(decl().Image1->pixmap().isNull());
    EXPECT_EQ(decl().state(), State::CodeEntry);
    dialogs.verify();
}

TEST_F(DeclWindow, BrokenPictureIsReported) {
    {
        QFile f(QString::fromStdString(dir.file("Itm.jpg")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray head = f.read(600);
        // The file is rewritten with only its first 600 bytes, so decoding fails partway; the
        // expected error carries the decoder's own message.
        f.resize(0);
        f.write(head);
    }
    dialogs.expectError(
        "Imaginea 'Itm.jpg' nu este o imagine JPEG valida (Invalid JPEG file structure: missing SOS "
        "marker).");
    start();
    dialogs.verify();
    EXPECT_TRUE(decl().Image1->pixmap().isNull());
}

}  // namespace
}  // namespace apptest

#include "DeclWindowTest.moc"
