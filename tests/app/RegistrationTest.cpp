// Registering a declaration: the checks one by one, the save, the registered
// state and back; the Bucharest rules, the liquidator, a save the database refuses.
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <QRadioButton>
#include <QTest>

#include "AppFixture.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Connection.h"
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
        {"moved away", [&](db::Connection&) { fs::rename(file, away); }, [&](db::Connection&) { fs::rename(away, file); },
         moved + engineReadOnly},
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
        db::Connection(dir.file("data/date.itm")).exec("update firme set str = 'MOTILOR' where cui = '12345674'");
    }
}

#if defined(ITMDECL_HAVE_EXPORT) && defined(ITMDECL_HAVE_PRINT)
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
#endif

}  // namespace
}  // namespace apptest
