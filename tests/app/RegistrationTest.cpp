// Registering a declaration: the checks one by one, the save, the registered
// state and back; the Bucharest rules, the liquidator, a save the database refuses.
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "AppFixture.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Connection.h"
#include "framework/db/DataSource.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/TDBCheckBox.h"
#include "framework/ui/TDBEdit.h"

namespace apptest {
namespace {

using State = app::TDecl::State;

class Registration : public AppFixture {
  protected:
    // The composer, driven from the keyboard: S.C. stays, the name, S.R.L. stays.
    void composeName(const QString& name) {
        dialogs.expectModal(
            [name](QDialog& d) {
                auto& f = static_cast<app::TfDenumire&>(d);
                activate(d);
                EXPECT_EQ(QApplication::focusWidget(), f.prefixButtons[0]);
                press(Qt::Key_Return);  // to the name
                EXPECT_EQ(QApplication::focusWidget(), f.den);
                type(name);
                press(Qt::Key_Return);  // to S.R.L.
                EXPECT_EQ(QApplication::focusWidget(), f.sufixButtons[0]);
                press(Qt::Key_Return);  // stores and closes
                EXPECT_EQ(d.result(), QDialog::Accepted);
            },
            "fDenumire");
    }
    void reactivate() {
        activate(decl());
        settle();
    }
    // A check that stops: its message and the focus on the field to correct.
    void expectStop(const char* message, QWidget* focus) {
        dialogs.expectMessage(message);
        decl().Button1->click();
        settle();
        dialogs.verify();
        EXPECT_EQ(decl().state(), State::Editing) << message;
        EXPECT_EQ(focused(), focus) << message;
    }
    // Chooses a county in a county box by typing its beginning, then Enter.
    void chooseCounty(controls::TODBAutoCompletitionEdit* box, const QString& beginning) {
        fill(box, beginning);
        press(Qt::Key_Return);
    }
};

TEST_F(Registration, NewOrganisationFromNameToRegisteredAndBack) {
    start();
    app::TDecl& w = decl();
    enterCode(kNew);
    ASSERT_EQ(focused(), w.den);

    composeName("alfa nou");
    press(Qt::Key_Return);  // on den: the composer
    reactivate();
    dialogs.verify();
    EXPECT_EQ(w.den->text(), QString("S.C. ALFA NOU S.R.L."));
    EXPECT_EQ(field("prefix"), "1");
    EXPECT_EQ(field("sufix"), "1");
    EXPECT_EQ(focused(), w.jud);

    // Leaving the empty county box is refused as well: its own message follows.
    dialogs.expectMessage("Va rugam sa completati campul 'Judet'");
    dialogs.expectInformation("Pentru a continua trebuie sa selectati/adaugati o valoare");
    w.Button1->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(focused(), w.jud);
    chooseCounty(w.jud, "CL");
    EXPECT_EQ(w.jud->text(), QString("CLUJ"));
    EXPECT_EQ(field("codjudet"), "12");
    EXPECT_EQ(focused(), w.loc);
    expectStop("Va rugam sa completati campul 'localitate'", w.loc);
    fill(w.loc, "turda");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), w.str);  // the sector is skipped outside Bucharest
    expectStop("Va rugam sa completati campul 'strada'", w.str);
    fill(w.str, "   ");  // blanks count as empty
    expectStop("Va rugam sa completati campul 'strada'", w.str);
    fill(w.str, "Lunga");
    expectStop("Va rugam sa completati campul 'Nume reprezentant'", w.nrep);
    fill(w.nrep, "Pop");
    expectStop("Va rugam sa completati campul 'Prenume reprezentant'", w.prep);
    fill(w.prep, "Ana");
    expectStop("Va rugam sa completati campul 'Functie reprezentant'", w.frep);
    fill(w.frep, "Administrator, asociat");

    w.Button1->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(w.state(), State::Registered);
    EXPECT_TRUE(w.butpan->isVisible());
    EXPECT_TRUE(w.butpan->isEnabled());
    EXPECT_FALSE(w.dcgb->isEnabled());
    EXPECT_EQ(focused(), w.gen);
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Browse);
    EXPECT_EQ(field("cui"), kNew.toStdString());
    EXPECT_NE(field("id"), "");
    ASSERT_EQ(count("cui = '34567892'"), 1);
    EXPECT_EQ(
        count("cui = '34567892' and nr = 'F.N.' and banca = 'fara banca' and cont = 'fara iban' "
              "and loc = 'TURDA' and str = 'LUNGA' and funcrep = 'ADMINISTRATOR  ASOCIAT' and sector = 0 "
              "and faliment = 0 and lcui = '0' and c252000 = 0"),
        1);

    press(Qt::Key_Escape);  // on gen
    EXPECT_EQ(w.state(), State::CodeEntry);
    EXPECT_FALSE(w.butpan->isVisible());
    EXPECT_FALSE(w.butpan->isEnabled());
    EXPECT_EQ(focused(), w.cui);
    // The registered code stands selected: the next code typed replaces it.
    EXPECT_EQ(w.cui->selectedText(), w.cui->text());
}

TEST_F(Registration, EmptyNameOpensTheComposerAndStops) {
    start();
    app::TDecl& w = decl();
    enterCode(kNew);
    dialogs.expectMessage("Va rugam sa completati campul 'denumire'");
    dialogs.expectModal(QDialog::Rejected, "fDenumire");
    w.Button1->click();
    reactivate();
    dialogs.verify();
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(w.focusWidget(), w.den);
    // Opening stored the S.C. ... S.R.L. defaults: the caption shows them around an empty name.
    EXPECT_EQ(w.den->text(), QString("S.C.  S.R.L."));
}

TEST_F(Registration, BucharestNeedsASectorAndSetsTheLocality) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);  // CLUJ
    chooseCounty(w.jud, "BUC");
    EXPECT_EQ(w.jud->text(), QString("BUCURESTI"));
    EXPECT_EQ(field("loc"), "BUCURESTI");
    EXPECT_TRUE(w.sec->isEnabled());
    EXPECT_EQ(focused(), w.sec);
    EXPECT_EQ(field("sector"), "0");  // an edited row keeps its sector: it was 0
    expectStop("Completati corect campul sector", w.sec);
    fill(w.loc, "ALTCEVA");
    fill(w.sec, "3");
    w.Button1->click();
    settle();
    EXPECT_EQ(w.state(), State::Registered);
    EXPECT_EQ(count("cui = '12345674' and loc = 'BUCURESTI' and sector = 3 and codjudet = '40'"), 1);

    // Back to another county: the sector becomes 0 and its field is disabled.
    press(Qt::Key_Escape);
    enterCode(kAlfa);
    chooseCounty(w.jud, "CLU");
    EXPECT_FALSE(w.sec->isEnabled());
    EXPECT_EQ(field("sector"), "0");
    w.Button1->click();
    settle();
    EXPECT_EQ(count("cui = '12345674' and sector = 0 and codjudet = '12'"), 1);
}

TEST_F(Registration, MissingSectorLeadsToTheSectorFieldEvenWhenItWasDisabled) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa2);  // BUCURESTI; the sector field is still disabled from the start
    ASSERT_FALSE(w.sec->isEnabled());
    dm().qryFirme.fieldByName("sector").setAsInteger(0);
    expectStop("Completati corect campul sector", w.sec);
    type("4");
    w.Button1->click();
    settle();
    EXPECT_EQ(w.state(), State::Registered);
    EXPECT_EQ(count("cui = '19000001' and sector = 4"), 1);
}

TEST_F(Registration, LiquidatorChecksAndTheLiquidationDate) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    EXPECT_FALSE(w.lgb->isEnabled());
    w.fal->setFocus();
    settle();
    press(Qt::Key_Space);
    EXPECT_TRUE(w.fal->isChecked());
    EXPECT_TRUE(w.lgb->isEnabled());
    EXPECT_EQ(field("faliment"), "1");

    expectStop("Va rugam sa completati campul 'CUI Lichidator'", w.cuil);
    fill(w.cuil, "1234567897");  // ten digits: refused, first by the field's own exit check
    dialogs.expectMessage("CUI/CNP lichidator incorect!");
    expectStop("Va rugam sa completati campul 'CUI Lichidator'", w.cuil);
    fill(w.cuil, "2850101000002");
    expectStop("Va rugam sa completati campul 'Denumire Lichidator'", w.denl);
    fill(w.denl, "Lichid");
    expectStop("Va rugam sa completati campul 'Judet Lichidator'", w.judl);
    chooseCounty(w.judl, "BUC");
    EXPECT_EQ(focused(), w.lsec);
    EXPECT_EQ(field("lloc"), "BUCURESTI");
    fill(w.lstr, "Vie");
    expectStop("Completati corect campul sector lichidator", w.lsec);
    fill(w.lsec, "2");

    struct Date {
        const char *day, *month, *year;
        bool valid;
    };
    const Date dates[] = {
        {"29", "02", "2005", false}, {"31", "04", "2005", false}, {"00", "01", "2005", false},
        {"", "01", "2005", false},   {"29", "02", "2004", true},
    };
    for (const Date& d : dates) {
        w.zi->setText(d.day);
        w.luna->setText(d.month);
        w.an->setText(d.year);
        for (ui::TDBEdit* e : {w.zi, w.luna, w.an})
            e->setModified(true);
        if (!d.valid) {
            expectStop("Data incorecta!\nVa rugam sa completati corect campurile!", w.zi);
            continue;
        }
        w.Button1->click();
        settle();
        dialogs.verify();
        EXPECT_EQ(w.state(), State::Registered);
    }
    EXPECT_EQ(count("cui = '12345674' and faliment = 1 and lcui = '2850101000002' and lloc = 'BUCURESTI' "
                    "and lsector = 2 and lnr = 'F.N.' and lzi = 29 and lln = 2 and lan = 2004"),
              1);
}

TEST_F(Registration, UntickingBankruptcyWipesTheLiquidatorOnSaving) {
    start();
    app::TDecl& w = decl();
    enterCode(kFaliment);
    ASSERT_TRUE(w.lgb->isEnabled());
    w.fal->click();
    settle();
    EXPECT_FALSE(w.lgb->isEnabled());
    w.Button1->click();
    settle();
    EXPECT_EQ(w.state(), State::Registered);
    EXPECT_EQ(count("cui = '23456783' and faliment = 0 and lcui = '0' and lsector = 0 and ldenumire = ' '"),
              1);
}

TEST_F(Registration, RefusedSaveKeepsEditingAndEverythingTyped) {
    namespace fs = std::filesystem;
    // What happens to the database file under the running program, and how it is mended.
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> spoil, mend;
        QString message;
    };
    const fs::path file = fs::path("data") / "date.itm";
    const fs::path away = fs::path("data") / "mutata.itm";
    const QString engineReadOnly = QStringLiteral("attempt to write a readonly database");
    const QString moved = QStringLiteral(
        "Fisierul bazei de date data/date.itm a fost mutat, sters sau inlocuit in timp ce programul il "
        "folosea; modificarile nu au fost salvate. Inchideti programul si porniti-l din nou cu baza de date "
        "la locul ei.\n");
    const Case cases[] = {
        {"read-only", [](db::Connection& con) { con.exec("PRAGMA query_only = 1"); },
         [](db::Connection& con) { con.exec("PRAGMA query_only = 0"); },
         "Baza de date data/date.itm poate fi doar citita (fisierul sau dosarul lui nu permite scrierea).\n" +
             engineReadOnly},
        {"moved away", [&](db::Connection&) { fs::rename(file, away); },
         [&](db::Connection&) { fs::rename(away, file); }, moved + engineReadOnly},
        {"replaced",
         [&](db::Connection&) {
             fs::rename(file, away);
             fs::copy_file(away, file);
         },
         [&](db::Connection&) { fs::rename(away, file); }, moved + engineReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        app::TDecl& w = decl();
        enterCode(kAlfa);
        fill(w.str, "Noua");
        c.spoil(dm().con);
        dialogs.expectError(c.message);
        w.Button1->click();
        settle();
        dialogs.verify();
        EXPECT_EQ(w.state(), State::Editing);
        EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Edit);
        EXPECT_EQ(w.str->text(), QString("NOUA"));
        EXPECT_EQ(field("str"), "NOUA");

        // Mended: the same click saves what was typed.
        c.mend(dm().con);
        w.Button1->click();
        settle();
        EXPECT_EQ(w.state(), State::Registered);
        EXPECT_EQ(count("cui = '12345674' and str = 'NOUA'"), 1);
        // The next case starts from the stored street again, with a program of its own.
        decl().hide();
        program.reset();
        db::Connection(dir.file("data/date.itm"))
            .exec("update firme set str = 'MOTILOR' where cui = '12345674'");
    }
}

// Every check that stops sends the focus to its own field: the liquidator's street
// is not the organisation's.
TEST_F(Registration, EachCheckPutsTheFocusOnItsOwnField) {
    struct Case {
        QString code;
        const char* column;  // emptied in the record
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {kAlfa, "codjudet", "Va rugam sa completati campul 'Judet'", "jud"},
        {kAlfa, "loc", "Va rugam sa completati campul 'localitate'", "loc"},
        {kAlfa, "str", "Va rugam sa completati campul 'strada'", "str"},
        {kAlfa, "numerep", "Va rugam sa completati campul 'Nume reprezentant'", "nrep"},
        {kAlfa, "prenumerep", "Va rugam sa completati campul 'Prenume reprezentant'", "prep"},
        {kAlfa, "funcrep", "Va rugam sa completati campul 'Functie reprezentant'", "frep"},
        {kFaliment, "lcui", "Va rugam sa completati campul 'CUI Lichidator'", "cuil"},
        {kFaliment, "ldenumire", "Va rugam sa completati campul 'Denumire Lichidator'", "denl"},
        {kFaliment, "lcodjudet", "Va rugam sa completati campul 'Judet Lichidator'", "judl"},
        {kFaliment, "lloc", "Va rugam sa completati campul 'Localitate Lichidator'", "locl"},
        {kFaliment, "lstr", "Va rugam sa completati campul 'strada'", "lstr"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        enterCode(c.code);
        dm().qryFirme.fieldByName(c.column).setAsString("");
        expectStop(c.message, decl().findChild<QWidget*>(c.focus));
        dialogs.expectConfirm("Renuntati la actualizarea datelor ?", ui::Answer::Yes);
        press(Qt::Key_Escape);  // in the field: an empty county box lets Esc through
        dialogs.verify();
    }
}

// The defaults the registration writes are shown as they are stored.
TEST_F(Registration, DefaultsAreShownAsStored) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    struct Case {
        const char* column;
        QLineEdit* edit;
        const char* stored;
    };
    const Case cases[] = {
        {"nr", w.snr, "F.N."}, {"banca", w.DBEdit10, "fara banca"}, {"cont", w.DBEdit11, "fara iban"}};
    for (const Case& c : cases)
        dm().qryFirme.fieldByName(c.column).setAsString("");
    w.Button1->click();
    settle();
    ASSERT_EQ(w.state(), State::Registered);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(count(std::string("cui = '12345674' and ") + c.column + " = '" + c.stored + "'"), 1);
        EXPECT_EQ(c.edit->text().toStdString(), c.stored);
    }
    // Opened again, they still show what is stored.
    press(Qt::Key_Escape);
    enterCode(kAlfa);
    for (const Case& c : cases)
        EXPECT_EQ(c.edit->text().toStdString(), c.stored) << c.column;
}

// A county box emptied and left without a county refuses to be left: the
// registration saves nothing while it shows no county.
TEST_F(Registration, CountyBoxLeftWithoutACountyStopsTheSave) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    fill(w.jud, "");
    w.jud->selectAll();
    press(Qt::Key_Backspace);
    ASSERT_EQ(w.jud->text(), QString());
    dialogs.expectInformation("Pentru a continua trebuie sa selectati/adaugati o valoare");
    w.Button1->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(w.state(), State::Editing);
    EXPECT_EQ(focused(), w.jud);
    EXPECT_EQ(dm().qryFirme.state(), db::DataSetState::Edit);
    // A county chosen: the same click saves.
    type("MURES");
    press(Qt::Key_Return);
    w.Button1->click();
    settle();
    EXPECT_EQ(w.state(), State::Registered);
    EXPECT_EQ(count("cui = '12345674' and codjudet = '26'"), 1);
}

// Passing through the county box keeps a saved Bucharest organisation's sector; only
// a new record's sector starts at 0.
TEST_F(Registration, PassingThroughBucharestKeepsASavedSector) {
    struct Case {
        const char* name;
        QString code;
        int sectorBefore;
        const char* sectorAfter;
    };
    const Case cases[] = {
        {"saved organisation", kAlfa2, 3, "3"},
        {"new organisation", kNew, 5, "0"},
    };
    start();
    app::TDecl& w = decl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterCode(c.code);
        dm().qryFirme.fieldByName("codjudet").setAsString("40");
        dm().qryFirme.fieldByName("sector").setAsInteger(c.sectorBefore);
        ASSERT_EQ(w.jud->text(), QString("BUCURESTI"));
        w.jud->setFocus();
        settle();
        press(Qt::Key_Return);  // through the county box, unchanged
        EXPECT_EQ(focused(), w.sec);
        EXPECT_EQ(field("sector"), c.sectorAfter);
        EXPECT_EQ(w.sec->text().toStdString(), c.sectorAfter);
        EXPECT_EQ(field("loc"), "BUCURESTI");
        dialogs.expectConfirm("Renuntati la actualizarea datelor ?", ui::Answer::Yes);
        press(Qt::Key_Escape);
        dialogs.verify();
    }
}

// Follows one column as a display-only control does: on the record set's data
// notices (rows, values, position), never on a mere change of state.
class ValueWatcher : public db::DataLink {
  public:
    ValueWatcher(db::DataSource& source, std::string column) : column_(std::move(column)) {
        setDataSource(&source);
    }
    std::string value;

  protected:
    void dataEvent(db::DataEvent e, const db::Field*) override {
        if (e == db::DataEvent::StateChanged || e == db::DataEvent::UpdateRecord || !active()) return;
        value = recordSet()->fieldByName(column_).asString();
    }

  private:
    std::string column_;
};

// "A&nulare", and Esc answered Yes in a field, tell every bound control: each shows
// the stored value again, not the one abandoned.
TEST_F(Registration, CancelShowsTheStoredValuesAgain) {
    struct Case {
        const char* name;
        std::function<void(app::TDecl&)> cancel;
    };
    const Case cases[] = {
        {"A&nulare", [](app::TDecl& w) { QTest::mouseClick(w.Button2, Qt::LeftButton); }},
        {"Esc in a field",
         [](app::TDecl& w) {
             w.snr->setFocus();
             settle();
             press(Qt::Key_Escape);
         }},
    };
    start();
    app::TDecl& w = decl();
    ValueWatcher street(dm().sFirme, "str");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterCode(kAlfa);
        fill(w.str, "ABANDONATA");
        fill(w.jud, "MU");
        press(Qt::Key_Return);
        w.fal->setFocus();
        settle();
        press(Qt::Key_Space);
        ASSERT_EQ(field("str"), "ABANDONATA");
        ASSERT_EQ(street.value, "ABANDONATA");
        ASSERT_EQ(field("codjudet"), "26");
        ASSERT_EQ(field("faliment"), "1");
        dialogs.expectConfirm("Renuntati la actualizarea datelor ?", ui::Answer::Yes);
        c.cancel(w);
        settle();
        dialogs.verify();
        ASSERT_EQ(w.state(), State::CodeEntry);
        EXPECT_EQ(w.str->text(), QString("MOTILOR"));
        EXPECT_EQ(w.jud->text(), QString("CLUJ"));
        EXPECT_FALSE(w.fal->isChecked());
        EXPECT_EQ(street.value, "MOTILOR") << "the cancel announces the values it brought back";
    }
}

// The cancel itself announces the values it brings back, to a control that follows
// the data notices only: the window's own moves after a cancel must not be what
// brings the stored values back on screen.
TEST_F(Registration, CancelAnnouncesTheValuesItBringsBack) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    ValueWatcher street(dm().sFirme, "str");
    fill(w.str, "ABANDONATA");
    w.den->setFocus();
    settle();
    ASSERT_EQ(street.value, "ABANDONATA");
    dm().qryFirme.cancel();
    EXPECT_EQ(street.value, "MOTILOR");
    EXPECT_EQ(w.str->text(), QString("MOTILOR"));
}

// After a registration the window stands on the organisation just saved, also when
// its code sorts before others: the export takes its line.
TEST_F(Registration, RegisteredWindowStandsOnTheSavedOrganisation) {
    const QString first = QStringLiteral("10000008");  // sorts before every stored code
    start();
    app::TDecl& w = decl();
    enterCode(first);
    composeName("inceput");
    press(Qt::Key_Return);  // on den: the composer
    reactivate();
    chooseCounty(w.jud, "CL");
    fill(w.loc, "DEJ");
    fill(w.str, "MARE");
    fill(w.nrep, "POP");
    fill(w.prep, "ANA");
    fill(w.frep, "DIRECTOR");
    w.Button1->click();
    settle();
    dialogs.verify();
    ASSERT_EQ(w.state(), State::Registered);
    EXPECT_EQ(field("cui"), first.toStdString());
    EXPECT_EQ(field("denumire"), "INCEPUT");

    std::string exported;
    dialogs.expectModal(
        [&](QDialog& d) {
            exported = static_cast<itmexport::TfSelDisck&>(d).linieExport;
            d.reject();
        },
        "fSelDisck");
    w.gen->click();
    settle();
    dialogs.verify();
    EXPECT_EQ(exported.substr(0, first.size() + 1), first.toStdString() + ",");
    EXPECT_NE(exported.find("INCEPUT"), std::string::npos) << exported;
}

// The printout filters the organisations to the code exactly: letter case included,
// and a longer code that begins with it is another organisation.
TEST_F(Registration, PrintoutFiltersToTheCodeExactly) {
    db::Connection(dir.file("data/date.itm"))
        .exec(
            "insert into firme (cui, denumire, faliment) values ('ab1', 'MIC', 0), ('AB1', 'MARE', 0), "
            "('ab12', 'LUNG', 0)");
    start();
    app::TDecl& w = decl();
    struct Seen {
        int rows = -1;
        std::string cui, denumire;
    } seen;
    program->preview = [&](const std::vector<report::Page>&, QWidget*, const QString&) {
        seen = {dm().qryFirme.recordCount(), field("cui"), field("denumire")};
    };
    struct Case {
        const char* code;
        const char* denumire;
    };
    for (const Case& c : {Case{"ab1", "MIC"}, Case{"AB1", "MARE"}, Case{"ab12", "LUNG"}}) {
        SCOPED_TRACE(c.code);
        {
            // The code as the code box holds it, without completing it to another.
            const QSignalBlocker quiet(w.cui);
            w.cui->setText(c.code);
        }
        w.Button6Click();
        EXPECT_EQ(seen.rows, 1);
        EXPECT_EQ(seen.cui, c.code);
        EXPECT_EQ(seen.denumire, c.denumire);
        EXPECT_FALSE(dm().qryFirme.filtered());
    }
}

TEST_F(Registration, RegisteredStateExportsAndPrintsAndStaysRegistered) {
    start();
    app::TDecl& w = decl();
    int previews = 0;
    QString title;
    program->preview = [&](const std::vector<report::Page>& pages, QWidget*, const QString& t) {
        ++previews;
        title = t;
        EXPECT_EQ(pages.size(), 1u);
        EXPECT_TRUE(dm().qryFirme.filtered());
    };
    enterCode(kAlfa);
    w.Button1->click();
    settle();
    ASSERT_EQ(w.state(), State::Registered);

    dialogs.expectModal(QDialog::Rejected, "fSelDisck");
    press(Qt::Key_Return);  // on gen
    dialogs.verify();
    activate(w);
    EXPECT_EQ(w.state(), State::Registered);

    w.Button6->setFocus();
    settle();
    press(Qt::Key_Return);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(title.contains(kAlfa)) << title.toStdString();
    EXPECT_FALSE(dm().qryFirme.filtered());
    EXPECT_EQ(dm().qryFirme.recordCount(), 3);
    EXPECT_EQ(w.state(), State::Registered);
    press(Qt::Key_Escape);
    EXPECT_EQ(w.state(), State::CodeEntry);
}

// The printout's own preview opens modally through the boxes the program was handed,
// titled with the code, and the filter goes off once it is closed.
TEST_F(Registration, PrintoutPreviewOpensThroughTheProgramsBoxes) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    w.Button1->click();
    settle();
    ASSERT_EQ(w.state(), State::Registered);

    bool isPreview = false;
    dialogs.expectModal([&](QDialog& d) {
        isPreview = qobject_cast<QPrintPreviewDialog*>(&d) != nullptr;
        EXPECT_TRUE(dm().qryFirme.filtered());
        d.reject();
    });
    w.Button6->click();
    settle();
    dialogs.verify();
    EXPECT_TRUE(isPreview);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().title.contains(kAlfa)) << dialogs.shown().back().title.toStdString();
    EXPECT_FALSE(dm().qryFirme.filtered());
    EXPECT_EQ(w.state(), State::Registered);
}

}  // namespace
}  // namespace apptest
