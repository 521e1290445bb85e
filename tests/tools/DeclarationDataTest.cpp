// The declaration database as the template printer's data module: the columns it computes
// beside the stored ones (full name, county, total, arrears), the sample list over them, and the
// amounts checked before a print begins.
#include <QDir>
#include <QFile>

#include "../templateprint/TemplateFixture.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "store/Amounts.h"
#include "templateprint/TFacturieru.h"
#include "tools/itmdecl-cli/DeclarationData.h"

namespace {

using report::Page;
using testsupport::document;

// The fixture builds its data module from the CLI's declarationDataModule over the test database,
// and a printer whose dialogs are scripted.
class DeclarationData : public testsupport::TemplateFixture {
  protected:
    ui::ScriptedDialogs dialogs;
    // dialogs is declared first, so it exists when the printer is built from it.
    templateprint::TFacturieru printer{dialogs};
    std::unique_ptr<templateprint::TDataModule> makeDataModule() override {
        return cli::declarationDataModule(db.path);
    }
    void SetUp() override {
        // The printer reads the same data module the fixture built.
        printer.DataModule = &dataModule();
    }
    QString pdf() const { return QString::fromStdString(db.dir.file("out.pdf")); }
};

// pas="60" sets each repeated row 6.0 lower, and coordinates are divided by 10. cod at y=400
// prints at 40.0, 46.0 and 52.0, and judet at y=420 prints its second row at 48.0. The static
// heading prints once.
TEST_F(DeclarationData, RepeatedElementsPrintOneRowPerRecordOneStepLower) {
    addFirma("19", 1, "ALFA", 1, "12", 100);
    addFirma("123456789", 0, "BETA", 0, "35", 250);
    addFirma("27", 2, "GAMA", 0, "99", 1);
    std::vector<Page> pages;
    const auto r = layout(document(R"(<randuri date="qryFirme" pas="60">
        <capCod tip="static" x="100" y="300" text="Cod"/>
        <cod tip="repetitiv" x="100" y="400" camp="cui"/>
        <nume tip="repetitiv" x="400" y="400" camp="denumireCompleta"/>
        <judet tip="repetitiv" x="1200" y="420" camp="judet"/>
        <suma tip="repetitiv" x="1900" y="400" aliniere="dreapta" formula="suma_total"/>
      </randuri>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(items(pages[0], "capCod").size(), 1u) << "a static heading prints once";
    const auto cod = items(pages[0], "cod");
    ASSERT_EQ(cod.size(), 3u);
    const char* order[] = {"123456789", "19", "27"};  // qryFirme is ordered by cui, as text
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cod[i]->text, order[i]);
        EXPECT_DOUBLE_EQ(cod[i]->rect.y, 40.0 + 6.0 * i);
        EXPECT_DOUBLE_EQ(cod[i]->rect.x, 10.0);
    }
    const auto nume = items(pages[0], "nume");
    EXPECT_EQ(nume[0]->text, "BETA");
    // Prefix 1 and suffix 1 wrap ALFA as "S.C. ALFA S.R.L."; BETA, with 0 and 0, stays bare.
    EXPECT_EQ(nume[1]->text, "S.C. ALFA S.R.L.");
    const auto judet = items(pages[0], "judet");
    // County codes 35, 12 and 99 give TIMIS, CLUJ and an empty text, in the order cui sorts as
    // text.
    EXPECT_EQ(judet[0]->text, "TIMIS");
    EXPECT_EQ(judet[1]->text, "CLUJ");
    EXPECT_EQ(judet[2]->text, "") << "an unknown county code prints nothing";
    EXPECT_DOUBLE_EQ(judet[1]->rect.y, 42.0 + 6.0);
    const auto suma = items(pages[0], "suma");
    // suma_total adds each printed row: 250, then 250+100=350, then 350+1=351.
    EXPECT_EQ(suma[0]->text, "250");
    EXPECT_EQ(suma[1]->text, "350") << "running sum of the rows printed so far";
    EXPECT_EQ(suma[2]->text, "351");
}

TEST_F(DeclarationData, FormulasReadTheRowsColumnsAsVariables) {
    // With 100 in c252000 and 7 as the last argument, c252000*2+P2006 gives 207 and restante+total
    // gives 107.
    addFirma("19", 1, "ALFA", 1, "12", 100, 7);
    std::vector<Page> pages;
    const auto r = layout(document(R"(<randuri date="qryFirme">
        <a tip="repetitiv" x="100" y="400" formula="c252000 * 2 + P2006"/>
        <b tip="repetitiv" x="500" y="400" formula="UPPERCASE(judet) @ '/' @ denumireCompleta"/>
        <c tip="repetitiv" x="1000" y="400" formula="restante + total"/>
      </randuri>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    EXPECT_EQ(pages[0].text("a")->text, "207") << "column names in any letter case";
    EXPECT_EQ(pages[0].text("b")->text, "CLUJ/S.C. ALFA S.R.L.");
    EXPECT_EQ(pages[0].text("c")->text, "107");
}

TEST_F(DeclarationData, TheSampleListsTheOrganisationsWithAGrandTotal) {
    addFirma("19", 1, "ALFA", 1, "12", 1000, 5);
    addFirma("123456789", 0, "BETA", 0, "35", 2500);
    std::vector<Page> pages;
    // The sample template is read from the assets folder given at build time.
    QFile f(QDir(ITMDECL_ASSETS_DIR).filePath("lista-firme.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto r = layout(f.readAll().toStdString(), pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    EXPECT_EQ(p.text("denumireLista")->text, "LISTA FIRMELOR INREGISTRATE");
    const auto cod = items(p, "cod");
    ASSERT_EQ(cod.size(), 2u);
    EXPECT_EQ(cod[0]->text, "123456789");
    EXPECT_EQ(items(p, "denumire")[1]->text, "S.C. ALFA S.R.L.");
    EXPECT_EQ(items(p, "judet")[0]->text, "TIMIS");
    EXPECT_EQ(items(p, "total")[0]->text, "2500");
    EXPECT_EQ(items(p, "total")[1]->text, "1000") << "the arrears of 2006 are not part of the total";
    // The grand total is 2500 + 1000 = 3500, the two rows' totals.
    EXPECT_EQ(p.text("totalGeneral")->text, "3500");
    EXPECT_EQ(p.text("etichetaTotal")->text, "TOTAL GENERAL (2 firme)");
}

// The declaration's data module checks every organisation's amounts before the job begins: a
// text that is no number, a fraction or a figure past 64 bits stops the print, naming the code
// and the column; a whole number kept as text counts in the sums.
TEST_F(DeclarationData, AnAmountThatIsNotAWholeNumberStopsThePrintBeforeItsJob) {
    // d2003 is recreated as a text column so it can hold text, fractions or a whole number stored
    // as text.
    db.exec("alter table firme drop column d2003; alter table firme add column d2003 text");
    addFirma("19", 0, "ALFA", 0, "12", 1000);
    addFirma("27", 0, "BETA", 0, "12", 2000);
    // ALFA's '1500' is a whole number kept as text, so ALFA's total is 1000+1500=2500 and BETA's
    // is 2000. The static suma_total after both rows is 4500.
    db.exec("update firme set d2003 = '1500' where cui = '19'");
    printer.XMLDataFile = QString::fromStdString(writeFile(
        "s.xml",
        testsupport::document(R"(<a date="qryFirme"><e tip="repetitiv" x="100" y="100" camp="total"/></a>
            <b date="qryFirme"><s tip="static" x="100" y="500" formula="suma_total"/></b>)")));
    printer.Print(pdf());
    ASSERT_TRUE(printer.lastResult().complete);
    EXPECT_EQ(texts(printer.printedPages()[0]), (std::vector<std::string>{"2500", "2000", "4500"}));
    QFile::remove(pdf());

    struct Case {
        const char* sql;
        const char* column;
    } cases[] = {{"d2003 = 'abc'", "d2003"}, {"c752004 = 1e308", "c752004"}, {"p2006 = 0.5", "p2006"}};
    for (const Case& c : cases) {
        // Every row is first reset to valid values so that only this case's fault is present.
        db.exec("update firme set d2003 = '1500', c752004 = 0, p2006 = 0");
        db.exec(std::string("update firme set ") + c.sql + " where cui = '27'");
        // The query is refreshed so the print sees the update.
        dataModule().findReadOnlyQuery("qryFirme")->refresh();
        try {
            printer.Print(pdf());
            // This line is reached only if Print returns instead of throwing AmountError.
            ADD_FAILURE() << c.sql;
        } catch (const store::AmountError& e) {
            EXPECT_EQ(e.code(), "27");
            EXPECT_EQ(e.column(), c.column);
        }
        // The check happens before the job begins, so no file and no page is left behind.
        EXPECT_FALSE(QFile::exists(pdf())) << c.sql;
        EXPECT_TRUE(printer.printedPages().empty()) << c.sql;
    }
    // The amount errors leave as exceptions, never through a dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
