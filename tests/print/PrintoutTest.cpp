// Button6Click (listareDeclaratie): filter, choice of report, modal preview, filter off; and
// the PDF of a declaration read back to prove the painting matches the display list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "PdfText.h"
#include "PrintFixture.h"
#include "framework/report/PdfOutput.h"
#include "framework/report/TextLayout.h"
#include "print/PdfExport.h"
#include "store/Amounts.h"

namespace {

using report::Page;
using testsupport::Firma;

class Printout : public ::testing::Test, public testsupport::PrintFixture {
  protected:
    void SetUp() override {
        // The rows go in out of code order, with faliment both 0 and 1, before open(), so the
        // opened set holds all three and every test expects a count of 3 whenever no filter is on.
        testsupport::insertFirma(database, {{"cui", "300"}, {"faliment", "0"}, {"denumire", "TREI"}});
        testsupport::insertFirma(database, {{"cui", "100"}, {"faliment", "1"}, {"denumire", "UNU"}});
        testsupport::insertFirma(database, {{"cui", "200"}, {"faliment", "0"}, {"denumire", "DOI"}});
        open();
        // Placing the current row on 200 means a page taken from the current row rather than the
        // filtered one would show DOI and fail the name checks below.
        dm->qryFirme.locate("cui", db::Value(std::string("200")));
    }
};

TEST_F(Printout, ShowsThePageOfTheCodeFilteredAndRemovesTheFilter) {
    // Each case gives the code to print, the text expected in the fal field and the den text with
    // its surrounding spaces; code 999 matches no row, yet a page is still expected, showing Nu
    // and a blank name of two spaces.
    struct Case {
        const char* cod;
        const char* fal;
        const char* name;
    } cases[] = {{"100", "Da", " UNU "}, {"300", "Nu", " TREI "}, {"999", "Nu", "  "}};
    for (const Case& c : cases) {
        int shown = 0;
        // The callback takes the place of the modal preview: it receives the composed pages, the
        // parent and the window title, and runs while listareDeclaratie still holds the filter.
        itmprint::listareDeclaratie(
            dm->qryFirme, c.cod, *reports, nullptr,
            [&](const std::vector<Page>& pages, QWidget* parent, const QString& title) {
                ++shown;
                // While the preview is open the set holds the organisation only.
                EXPECT_TRUE(dm->qryFirme.filtered());
                // An unmatched code leaves the filter on an empty set, so 0 records; a matched
                // code leaves exactly its own row.
                EXPECT_EQ(dm->qryFirme.recordCount(), std::string(c.cod) == "999" ? 0 : 1);
                ASSERT_EQ(pages.size(), 1u);
                // faliment 1 is expected to print Da and 0 to print Nu; the unmatched code also
                // prints Nu.
                EXPECT_EQ(pages[0].text("fal")->lines[0].text, c.fal);
                EXPECT_EQ(pages[0].text("den")->text, c.name);
                EXPECT_TRUE(title.contains(c.cod));
            });
        // The preview is opened exactly once per call, even when no row matches.
        EXPECT_EQ(shown, 1) << c.cod;
        EXPECT_FALSE(dm->qryFirme.filtered()) << c.cod;
        EXPECT_EQ(dm->qryFirme.recordCount(), 3) << c.cod;
    }
}

TEST_F(Printout, TheFilterGoesOffAlsoWhenThePreviewRaises) {
    // The throw from the preview is expected to leave listareDeclaratie unchanged as
    // std::runtime_error, and the filter must still come off and all three rows return.
    EXPECT_THROW(itmprint::listareDeclaratie(dm->qryFirme, "100", *reports, nullptr,
                                             [](const std::vector<Page>&, QWidget*, const QString&) {
                                                 throw std::runtime_error("imprimanta");
                                             }),
                 std::runtime_error);
    EXPECT_FALSE(dm->qryFirme.filtered());
    EXPECT_EQ(dm->qryFirme.recordCount(), 3);
}

TEST_F(Printout, CountiesComeFromTheRowsCodes) {
    // Row 400 carries two county codes, and the page is expected to show CLUJ in QRDBText1 and
    // QRDBText3 but BUCURESTI in QRDBText20, so those fields look up different columns.
    testsupport::insertFirma(database,
                             {{"cui", "400"}, {"faliment", "1"}, {"codjudet", "12"}, {"lcodjudet", "40"}});
    testsupport::insertFirma(database,
                             {{"cui", "500"}, {"faliment", "1"}, {"codjudet", "zz"}, {"lcodjudet", " "}});
    // refresh makes the already open set see the rows inserted after open().
    dm->qryFirme.refresh();
    const Page page = pageOf("400");
    EXPECT_EQ(page.text("QRDBText1")->text, "CLUJ");
    EXPECT_EQ(page.text("QRDBText3")->text, "CLUJ");
    EXPECT_EQ(page.text("QRDBText20")->text, "BUCURESTI");
    // An unknown or empty county code prints no county, not the one printed before.
    const Page unknown = pageOf("500");
    EXPECT_EQ(unknown.text("QRDBText1")->text, "");
    EXPECT_EQ(unknown.text("QRDBText20")->text, "");
}

// The PDF drawn from the display list: each word where the list put it.
TEST_F(Printout, PdfWordsStandWhereTheDisplayListPutsThem) {
    // The name uses Romanian letters with diacritics to check the text and font encoding; lzi 5,
    // lln 3 and lan 2005 are expected to print as 05 / 03 / 2005.
    Firma f{{"cui", "18547290"},
            {"faliment", "1"},
            {"prefix", "1"},
            {"sufix", "1"},
            {"denumire", "ȚESĂTORIA ÎMPĂRATULUI ȘI FIII"},
            {"codjudet", "12"},
            {"lzi", "5"},
            {"lln", "3"},
            {"lan", "2005"}};
    // Fills c252000 to c252005 with 1000 so the amount fields print.
    for (int y = 2000; y <= 2005; ++y)
        f["c25" + std::to_string(y)] = "1000";
    testsupport::insertFirma(database, f);
    dm->qryFirme.refresh();
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("d.pdf"));
    // The PDF is written first, then pageOf builds the display list for the same code, so both
    // come from the same row.
    ASSERT_TRUE(itmprint::declarationPdf(dm->qryFirme, *reports, "18547290", path));
    const Page page = pageOf("18547290");
    const auto words = testsupport::pdfWords(path);
    // More than 100 extracted words shows the PDF is readable and not empty before any position is
    // compared.
    ASSERT_GT(words.size(), 100u);

    // Every single-word line of the list, found in the PDF at its place.
    int checked = 0;
    for (const auto& item : page.items) {
        const auto* t = std::get_if<report::TextItem>(&item);
        if (!t) continue;
        // The expected top of a drawn word is the line's baseline minus the font's ascent, in the
        // same millimetre units as the list's x positions.
        const auto m = report::fontMetricsMm(t->font);
        for (const auto& l : t->lines) {
            // Blank lines, lines holding a space (which would not match a single extracted word)
            // and clipped items are left out of the comparison.
            if (l.text.trimmed().isEmpty() || l.text.trimmed().contains(' ') || t->clip) continue;
            const auto hit = std::find_if(words.begin(), words.end(), [&](const testsupport::PdfWord& w) {
                // The left edge and top must both match within 0.3.
                return w.text == l.text.trimmed() && std::abs(w.yMin - (l.baseline - m.ascent)) < 0.3 &&
                       std::abs(w.xMin - l.x) < 0.3;
            });
            EXPECT_NE(hit, words.end()) << t->name.toStdString() << " " << l.text.toStdString();
            if (hit != words.end()) {
                // The right edge checks that the width measured for the list equals the width
                // actually drawn.
                EXPECT_NEAR(hit->xMax, l.x + l.width, 0.3) << t->name.toStdString();
            }
            ++checked;
        }
    }
    // More than 25 checked lines prove the loop compared something and did not just skip every
    // item.
    EXPECT_GT(checked, 25);
    // The composed name with its Romanian letters, and the fonts embedded.
    QStringList all;
    for (const auto& w : words)
        all += w.text;
    // With prefix and sufix set to 1, the name is expected framed by S.C. and S.R.L. Words are
    // joined with single spaces, so a multi-word phrase can be searched.
    EXPECT_TRUE(all.join(' ').contains("S.C. ȚESĂTORIA ÎMPĂRATULUI ȘI FIII S.R.L."))
        << all.join(' ').toStdString();
    // Either spacing of the date is accepted, since the extracted words may or may not split at
    // the slashes.
    EXPECT_TRUE(all.join(' ').contains("05 / 03 / 2005") || all.join(' ').contains("05/03/2005"));
    const QString fonts = testsupport::pdfFonts(path);
    EXPECT_TRUE(fonts.contains("LiberationSans-Bold")) << fonts.toStdString();
    // The first two lines of the font listing are headers; each remaining line must show the
    // Identity-H encoding followed by yes in the embedded column.
    for (const QString& line : fonts.split('\n').mid(2))  // every font embedded (column emb)
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(QRegularExpression("Identity-H +yes"))) << line.toStdString();
        }
}

TEST_F(Printout, PdfFilesForEveryOrganisation) {
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.file("pdf"));
    // Adding a second row with code 200 and a row with code ../x makes five rows: ../x, 100, 200,
    // 200 and 300. The duplicate must get 200-2.pdf, and ../x must be written inside the folder as
    // _.._x.pdf.
    testsupport::insertFirma(database, {{"cui", "200"}, {"denumire", "DOI BIS"}});
    testsupport::insertFirma(database, {{"cui", "../x"}});
    dm->qryFirme.refresh();
    std::vector<int> progress;
    // The progress callback must always report a total of 5; the return value is the number of
    // declarations written.
    EXPECT_EQ(itmprint::declarationsPdfFolder(dm->qryFirme, *reports, folder,
                                              [&](int done, int total) {
                                                  EXPECT_EQ(total, 5);
                                                  progress.push_back(done);
                                              }),
              5);
    ASSERT_FALSE(progress.empty());  // files written, rising to all of them
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // No two neighbours are equal; together with the sort check, this makes the done counts
    // strictly rising.
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end());
    EXPECT_EQ(progress.back(), 5);
    for (const char* name : {"100.pdf", "200.pdf", "200-2.pdf", "300.pdf", "_.._x.pdf"})
        EXPECT_TRUE(QFile::exists(folder + "/" + name)) << name;

    // A file that cannot be written (a folder stands in its place) stops the run with its error,
    // and no temporary file is left beside the others.
    const QString blocked = QString::fromStdString(dir.file("blocat"));
    // A directory named 200.pdf makes writing that file fail, so the run must throw
    // report::OutputError. Any plain file left afterwards must end in .pdf.
    ASSERT_TRUE(QDir().mkpath(blocked + "/200.pdf"));
    EXPECT_THROW(itmprint::declarationsPdfFolder(dm->qryFirme, *reports, blocked), report::OutputError);
    for (const QString& f : QDir(blocked).entryList(QDir::Files))
        EXPECT_TRUE(f.endsWith(".pdf")) << f.toStdString();

    const QString one = QString::fromStdString(dir.file("toate.pdf"));
    EXPECT_EQ(itmprint::declarationsPdfOneFile(dm->qryFirme, *reports, one), 5);
    const auto words = testsupport::pdfWords(one);
    // All five declarations go into one file at one page each, in the order ../x, 100, 200, 200,
    // 300, so UNU (100) lands on page 2 and TREI (300) on page 5. Each match is recorded as its
    // page number followed by the word.
    QStringList firstWordOfDen;
    for (const auto& w : words)
        if (w.text == "UNU" || w.text == "DOI" || w.text == "TREI")
            firstWordOfDen += QString::number(w.page) + w.text;
    // In code order: "../x" sorts first.
    EXPECT_TRUE(firstWordOfDen.contains("2UNU"));
    EXPECT_TRUE(firstWordOfDen.contains("5TREI"));
}

// An organisation whose stored amount is no whole number: no preview and no file, neither for
// it nor, in the runs over every organisation, for any other; the message names the code and
// the column.
TEST_F(Printout, AnAmountThatIsNotAWholeNumberStopsThePrintBeforeAnythingIsShownOrWritten) {
    testsupport::insertFirma(database, {{"cui", "250"}, {"faliment", "1"}});
    // The bad value is written with plain SQL because insertFirma only gets to set the columns it
    // is given.
    database.exec("update firme set d2003 = 'abc' where cui = '250'");
    dm->qryFirme.refresh();
    int shown = 0;
    // The call must throw store::AmountError with this exact message; reaching ADD_FAILURE means
    // it returned normally.
    try {
        itmprint::listareDeclaratie(dm->qryFirme, "250", *reports, nullptr,
                                    [&](const std::vector<Page>&, QWidget*, const QString&) { ++shown; });
        ADD_FAILURE();
    } catch (const store::AmountError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Suma din campul d2003 al firmei cu codul fiscal 250 nu este un numar intreg de lei ('abc'). "
            "Corectati suma si reluati.");
    }
    EXPECT_EQ(shown, 0);
    // Even though the amount error ends the print, the filter must still be removed.
    EXPECT_FALSE(dm->qryFirme.filtered());
    // The other organisations still print one by one.
    itmprint::listareDeclaratie(dm->qryFirme, "300", *reports, nullptr,
                                [&](const std::vector<Page>&, QWidget*, const QString&) { ++shown; });
    EXPECT_EQ(shown, 1);

    testsupport::TempDir dir;
    const QString one = QString::fromStdString(dir.file("d.pdf"));
    // Each of the three exports must fail on row 250, and none of the three paths may exist
    // afterwards: the folder is not even created.
    EXPECT_THROW(itmprint::declarationPdf(dm->qryFirme, *reports, "250", one), store::AmountError);
    const QString folder = QString::fromStdString(dir.file("pdf"));
    EXPECT_THROW(itmprint::declarationsPdfFolder(dm->qryFirme, *reports, folder), store::AmountError);
    const QString all = QString::fromStdString(dir.file("toate.pdf"));
    EXPECT_THROW(itmprint::declarationsPdfOneFile(dm->qryFirme, *reports, all), store::AmountError);
    EXPECT_FALSE(QFile::exists(one));
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_FALSE(QFile::exists(all));
}

}  // namespace
