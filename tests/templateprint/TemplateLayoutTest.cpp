// What a template draws: static elements where the template puts them, repeated elements one
// row step lower per row, page breaks under a repeated heading, sections moving down after the
// rows, running sums and the grand total, wrapping.
#include <cmath>

#include "TemplateFixture.h"
#include "framework/report/TextLayout.h"

namespace {

using report::Page;
using report::TextItem;
using testsupport::document;

// Every test lays out through the fixture's layout(), which prepares the template against qryFirme
// and qryJudete and collects the drawn pages.
class TemplateLayout : public testsupport::TemplateFixture {};

TEST_F(TemplateLayout, StaticElementsAtTheirPlace) {
    std::vector<Page> pages;
    // Template coordinates are tenths of a millimetre: x=150 is 15 mm. "@" concatenates, and (2 +
    // 3) * 4 is evaluated before it, giving "Pagina 1: 20" on page 1.
    const auto r = layout(document(R"(<antet>
        <titlu tip="static" x="150" y="200" font="Arial" marime="14" bold="true" text="LISTA"/>
        <dreapta tip="static" x="1000" y="300" latime="500" aliniere="dreapta" text="Dreapta"/>
        <centru tip="static" x="1050" y="400" aliniere="centru" text="Centru"/>
        <linie tip="static" x="150" y="500" latime="1800" chenar="true"/>
        <cutie tip="static" x="150" y="600" latime="300" inaltime="100" chenar="true"/>
        <calcul tip="static" x="150" y="800" formula="'Pagina ' @ pagina @ ': ' @ (2 + 3) * 4"/>
      </antet>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    // Without an orientation attribute the page is A4 portrait.
    EXPECT_EQ(p.sizeMm, QSizeF(210, 297));

    const TextItem* titlu = p.text("titlu");
    ASSERT_TRUE(titlu);
    EXPECT_DOUBLE_EQ(titlu->rect.x, 15.0);
    EXPECT_DOUBLE_EQ(titlu->rect.y, 20.0);
    EXPECT_FALSE(titlu->opaque) << "text is drawn on a transparent background";
    EXPECT_EQ(titlu->font, (report::FontSpec{"Arial", 14, true, false}));
    ASSERT_EQ(titlu->lines.size(), 1u);
    EXPECT_DOUBLE_EQ(titlu->lines[0].x, 15.0);
    // The first line's baseline lies below the element's top edge, so y places the top of the
    // text, not its baseline.
    EXPECT_GT(titlu->lines[0].baseline, 20.0);

    const TextItem* dreapta = p.text("dreapta");
    ASSERT_TRUE(dreapta && dreapta->lines.size() == 1);
    // x=1000 and latime=500 give 100 mm + 50 mm, so the right-aligned line ends at 150 mm.
    EXPECT_NEAR(dreapta->lines[0].x + dreapta->lines[0].width, 150.0, 0.01) << "ends at x + latime";
    const TextItem* centru = p.text("centru");
    ASSERT_TRUE(centru && centru->lines.size() == 1);
    // x=1050 is 105 mm, and the centred line's midpoint falls there.
    EXPECT_NEAR(centru->lines[0].x + centru->lines[0].width / 2, 105.0, 0.01) << "centred on x";

    const auto* linie = p.find<report::LineItem>("linie");
    ASSERT_TRUE(linie);
    EXPECT_DOUBLE_EQ(linie->x1, 15.0);
    // The line runs from x to x + latime: 15 mm + 180 mm = 195 mm, at y = 50 mm.
    EXPECT_DOUBLE_EQ(linie->x2, 195.0);
    EXPECT_DOUBLE_EQ(linie->y1, 50.0);
    const auto* cutie = p.find<report::BoxItem>("cutie");
    ASSERT_TRUE(cutie);
    // 150, 600, 300, 100 in tenths become x 15, y 60, width 30 and height 10 mm.
    EXPECT_EQ(cutie->rect, (report::RectMm{15, 60, 30, 10}));

    ASSERT_TRUE(p.text("calcul"));
    EXPECT_EQ(p.text("calcul")->text, "Pagina 1: 20");
}

TEST_F(TemplateLayout, FullPageContinuesUnderTheRepeatedHeadingAndTheTotalFollowsTheRows) {
    // Firms 1..100 have amounts 1..100, so the grand total is their sum.
    addFirme(100);
    std::vector<Page> pages;
    // Rows from 40 mm, 10 mm apart; the page holds rows down to 297 - 20 = 277 mm.
    const auto r = layout(document(R"(<titlu><t tip="static" x="100" y="100" text="TITLU"/></titlu>
      <randuri date="qryFirme" pas="100">
        <capNr tip="static" x="100" y="300" formula="'Pagina ' @ pagina"/>
        <nr tip="repetitiv" x="100" y="400" formula="nrRand"/>
        <total tip="repetitiv" x="1500" y="400" camp="total"/>
      </randuri>
      <totaluri date="qryFirme">
        <eticheta tip="static" x="100" y="550" formula="'TOTAL ' @ nrRand @ ' firme'"/>
        <totalGeneral tip="static" x="1500" y="550" formula="suma_total"/>
      </totaluri>)",
                                   R"(margineSus="150" margineJos="200")"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    // Page 1: rows at 40, 50, ... while the row's bottom stays above 277 mm: 24 rows (40 .. 270).
    // Next pages: heading at 15 mm, first row at 25 mm: 25 rows each (25 .. 265).
    const int firstPage = 24, perPage = 25;
    // Ceiling division of the rows left after page 1: (100 - 24 + 24) / 25 = 4 more pages, 5 in
    // all, with row 100 alone on the last.
    const int expectedPages = 1 + (100 - firstPage + perPage - 1) / perPage;
    ASSERT_EQ(int(pages.size()), expectedPages);
    EXPECT_EQ(int(items(pages[0], "nr").size()), firstPage);
    EXPECT_EQ(items(pages[0], "t").size(), 1u);
    // The titlu section is drawn once; only the section whose rows run on repeats its static
    // heading.
    EXPECT_EQ(items(pages[1], "t").size(), 0u) << "only the section's own heading is repeated";
    for (std::size_t p = 1; p < pages.size(); ++p) {
        const auto heading = items(pages[p], "capNr");
        ASSERT_EQ(heading.size(), 1u) << "page " << p + 1;
        // The repeated heading sits at margineSus (150 tenths = 15 mm), and the first row keeps
        // the template's 10 mm gap below it, at 25 mm.
        EXPECT_DOUBLE_EQ(heading[0]->rect.y, 15.0);
        EXPECT_EQ(heading[0]->text.toStdString(), "Pagina " + std::to_string(p + 1));
        const auto nr = items(pages[p], "nr");
        ASSERT_FALSE(nr.empty());
        EXPECT_DOUBLE_EQ(nr[0]->rect.y, 25.0);
        // The first row on page p+1 is 24 + (p - 1) * 25 + 1; page 2 starts at row 25.
        EXPECT_EQ(nr[0]->text.toStdString(), std::to_string(firstPage + (p - 1) * perPage + 1));
    }
    const Page& last = pages.back();
    const auto nr = items(last, "nr");
    ASSERT_FALSE(nr.empty());
    EXPECT_EQ(nr.back()->text, "100");
    const TextItem* total = last.text("totalGeneral");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text, "5050") << "1 + 2 + ... + 100";
    EXPECT_EQ(last.text("eticheta")->text, "TOTAL 100 firme");
    // The totals keep the template's offset from the row: (550 - 400) / 10 = 15 mm.
    EXPECT_DOUBLE_EQ(total->rect.y, nr.back()->rect.y + 15.0)
        << "as far below the last row as in the template";
}

TEST_F(TemplateLayout, AMovedSectionThatNoLongerFitsStartsANewPage) {
    // Row 24 sits at 40 + 23 * 10 = 270 mm, so the total would fall at 285 mm, past 277 mm, and
    // moves to page 2. Its value is 1 + ... + 24 = 300.
    addFirme(24);  // fills page 1 to its last row
    std::vector<Page> pages;
    const auto r = layout(document(R"(<randuri date="qryFirme" pas="100">
        <nr tip="repetitiv" x="100" y="400" formula="nrRand"/>
      </randuri>
      <totaluri date="qryFirme"><s tip="static" x="100" y="550" formula="suma_total"/></totaluri>)",
                                   R"(margineSus="150" margineJos="200")"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_TRUE(pages[1].text("s"));
    EXPECT_DOUBLE_EQ(pages[1].text("s")->rect.y, 15.0) << "at the top margin of the new page";
    EXPECT_EQ(pages[1].text("s")->text, "300");
}

TEST_F(TemplateLayout, ASecondListFollowsTheFirstAndRepeatsOnlyItsOwnHeading) {
    addFirme(20);
    std::vector<Page> pages;
    // Firms from 40 mm, 10 mm apart: 20 rows end at 240 mm. The counties' heading is 20 mm below
    // the firms' single row in the template, so it lands 20 mm below the last firm.
    const auto r = layout(document(R"(<firme date="qryFirme" pas="100">
        <capFirme tip="static" x="100" y="300" text="Firme"/>
        <firma tip="repetitiv" x="100" y="400" camp="cui"/>
      </firme>
      <judete date="qryJudete" pas="100">
        <capJudete tip="static" x="100" y="600" text="Judete"/>
        <judet tip="repetitiv" x="100" y="700" camp="denumire"/>
      </judete>)",
                                   R"(margineSus="150" margineJos="200")"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    const auto firme = items(pages[0], "firma");
    ASSERT_EQ(firme.size(), 20u);
    const auto capJudete = items(pages[0], "capJudete");
    ASSERT_EQ(capJudete.size(), 1u);
    EXPECT_DOUBLE_EQ(capJudete[0]->rect.y, firme.back()->rect.y + 20.0);
    const auto judete1 = items(pages[0], "judet");
    ASSERT_FALSE(judete1.empty());
    // The first county keeps the template's 10 mm gap below its heading (700 - 600 tenths).
    EXPECT_DOUBLE_EQ(judete1[0]->rect.y, capJudete[0]->rect.y + 10.0);
    EXPECT_EQ(judete1[0]->text, "ALBA");
    ASSERT_GE(pages.size(), 2u);
    for (std::size_t p = 1; p < pages.size(); ++p) {
        EXPECT_TRUE(items(pages[p], "capFirme").empty()) << "page " << p + 1;
        ASSERT_EQ(items(pages[p], "capJudete").size(), 1u) << "page " << p + 1;
        // Pages after the first repeat only the counties' heading, at the top margin; the firms'
        // heading appears only on page 1.
        EXPECT_DOUBLE_EQ(items(pages[p], "capJudete")[0]->rect.y, 15.0);
    }
    std::size_t counties = 0;
    for (const Page& p : pages)
        counties += items(p, "judet").size();
    // Summed over all pages, the county rows must total 42, so the page break neither drops nor
    // repeats rows.
    EXPECT_EQ(counties, 42u);
}

TEST_F(TemplateLayout, RunningSumsStartAgainInEachListAndCountNumbersStoredAsText) {
    addFirme(3);  // codes 1001..1003, stored as text; amounts 1, 2, 3
    std::vector<Page> pages;
    // pas="50" steps rows by 5 mm. suma_cui adds the text codes as numbers: 1001, then 1001 + 1002
    // = 2003, then 3006.
    const auto r = layout(document(R"(<prima date="qryFirme" pas="50">
        <s1 tip="repetitiv" x="100" y="400" formula="suma_total"/>
        <c1 tip="repetitiv" x="500" y="400" formula="suma_cui"/>
      </prima>
      <a_doua date="qryFirme" pas="50">
        <s2 tip="repetitiv" x="100" y="600" formula="suma_total @ '/' @ nrRand"/>
      </a_doua>
      <totaluri date="qryFirme"><t tip="static" x="100" y="800" formula="suma_total @ '/' @ suma_cui"/></totaluri>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 1u);
    // Collects the texts of one element's items on page 1, in drawing order.
    const auto values = [&](const char* name) {
        std::vector<std::string> out;
        for (const TextItem* t : items(pages[0], QString::fromLatin1(name)))
            out.push_back(t->text.toStdString());
        return out;
    };
    EXPECT_EQ(values("s1"), (std::vector<std::string>{"1", "3", "6"}));
    EXPECT_EQ(values("c1"), (std::vector<std::string>{"1001", "2003", "3006"})) << "codes are text";
    EXPECT_EQ(values("s2"), (std::vector<std::string>{"1/1", "3/2", "6/3"}))
        << "the second list does not go on from the first's total";
    // The totals section sees the sums left by the last list over qryFirme, which are the same as
    // the first list's here.
    EXPECT_EQ(values("t"), std::vector<std::string>{"6/3006"}) << "the total of the last list";
}

TEST_F(TemplateLayout, PageNumbersStartAgainInEachDocument) {
    addFirme(30);  // 24 rows on the first page, the rest on a second
    std::vector<Page> pages;
    const std::string rows = R"(<randuri date="qryFirme" pas="100">
        <p tip="static" x="100" y="300" formula="'Pagina ' @ pagina"/>
        <nr tip="repetitiv" x="100" y="400" formula="nrRand"/>
      </randuri>)";
    // Two documents with 30 rows each give 2 + 2 pages; pagina restarts at 1 when d2 begins.
    const auto r =
        layout("<s><d1 implicit=\"true\" margineSus=\"150\" margineJos=\"200\">" + rows +
                   "</d1><d2 implicit=\"true\" margineSus=\"150\" margineJos=\"200\">" + rows + "</d2></s>",
               pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 4u);
    const char* expected[] = {"Pagina 1", "Pagina 2", "Pagina 1", "Pagina 2"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ASSERT_TRUE(pages[i].text("p")) << "page " << i + 1;
        EXPECT_EQ(pages[i].text("p")->text.toStdString(), expected[i]) << "page " << i + 1;
    }
}

// With no firms added, qryFirme is empty.
TEST_F(TemplateLayout, AnEmptyDataSetPrintsTheHeadingAndMovesTheTotalUpOneStep) {
    std::vector<Page> pages;
    const auto r = layout(document(R"(<randuri date="qryFirme" pas="50">
        <cap tip="static" x="100" y="300" text="Cod"/>
        <cod tip="repetitiv" x="100" y="400" camp="cui"/>
      </randuri>
      <totaluri date="qryFirme"><s tip="static" x="100" y="500" formula="suma_total"/>
        <n tip="static" x="500" y="500" camp="cui"/></totaluri>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].text("cap"));
    EXPECT_FALSE(pages[0].text("cod"));
    EXPECT_EQ(pages[0].text("s")->text, "0");
    // With no rows, the totals move up one step: y=500 is 50 mm, minus pas 5 mm, gives 45 mm.
    EXPECT_DOUBLE_EQ(pages[0].text("s")->rect.y, 45.0);
    // The sum over no rows is 0, while a field read from the empty set gives an empty string.
    EXPECT_EQ(pages[0].text("n")->text, "") << "a field of an empty data set prints nothing";
}

TEST_F(TemplateLayout, AWrappedTextPushesTheNextRowDown) {
    addFirma("1", 0, "O DENUMIRE FOARTE LUNGA CARE NU INCAPE PE UN SINGUR RAND AL COLOANEI", 0, "12", 1);
    addFirma("2", 0, "SCURTA", 0, "12", 1);
    std::vector<Page> pages;
    // latime="300" gives a 30 mm wrap width, so the long name needs more than two lines.
    const auto r = layout(document(R"(<randuri date="qryFirme" pas="50">
        <nume tip="repetitiv" x="100" y="400" latime="300" camp="denumire"/>
        <cod tip="repetitiv" x="500" y="400" camp="cui"/>
      </randuri>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    const auto nume = items(pages[0], "nume");
    ASSERT_EQ(nume.size(), 2u);
    ASSERT_GT(nume[0]->lines.size(), 2u);
    for (const report::TextLine& l : nume[0]->lines)
        EXPECT_LE(l.width, 30.0 + 0.05);  // rounding
    const double oneLine = report::fontMetricsMm(report::FontSpec{}).height;
    // The gap from the wrapped text's bottom to the next row is the 5 mm step minus one line
    // height, the same gap a one-line row leaves.
    EXPECT_NEAR(nume[1]->rect.y - nume[0]->rect.bottom(), 5.0 - oneLine, 1e-9)
        << "the second row starts below the wrapped text, as far as after a one-line row";
    // The other element in the same row moves down with the row that the wrapped text pushed.
    EXPECT_DOUBLE_EQ(items(pages[0], "cod")[1]->rect.y, nume[1]->rect.y);
}

TEST_F(TemplateLayout, AWordWiderThanItsElementIsDrawnSmallerNeverSplit) {
    // The amount prints as a single 12-digit word, which is wider than 15 mm at the default size.
    addFirma("19", 0, "ALFA", 0, "12", 239999999976.0);
    std::vector<Page> pages;
    const auto r = layout(document(R"(<randuri date="qryFirme">
        <suma tip="repetitiv" x="100" y="400" latime="150" aliniere="dreapta" camp="total"/>
        <text tip="repetitiv" x="400" y="400" latime="150" formula="'SUMA DE ' @ total @ ' LEI'"/>
        <margine tip="repetitiv" x="1950" y="400" camp="total"/>
        <incape tip="repetitiv" x="1000" y="400" latime="300" camp="total"/>
      </randuri>)"),
                          pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    struct Case {
        const char* name;
        double width;  // mm: the element's, or up to the sheet's edge
        bool smaller;
    } cases[] = {{"suma", 15, true}, {"text", 15, true}, {"margine", 15, true}, {"incape", 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextItem* t = pages[0].text(QString::fromLatin1(c.name));
        ASSERT_TRUE(t);
        QStringList lines;
        for (const report::TextLine& l : t->lines) {
            lines << l.text;
            EXPECT_LE(l.width, c.width + 0.05);  // rounding
        }
        EXPECT_EQ(lines.join(' ').split(' ', Qt::SkipEmptyParts), t->text.split(' ', Qt::SkipEmptyParts))
            << "every word whole: " << lines.join('|').toStdString();
        if (!c.smaller) {
            // An element the number fits keeps the default 10 pt.
            EXPECT_EQ(t->font.pointSize, 10);
            continue;
        }
        EXPECT_LT(t->font.pointSize, 10);
        // Shrinking never goes below kMinShrinkPoints.
        EXPECT_GE(t->font.pointSize, templateprint::kMinShrinkPoints);
        report::TextBlock larger;
        larger.rect = {0, 0, c.width, 1000};
        larger.wrap = true;
        larger.text = QStringLiteral("239999999976");
        larger.font = t->font;
        larger.font.pointSize += 0.5;
        // Half a point larger, the number no longer fits on one line, so the chosen size lies
        // within half a point of the largest size that fits.
        EXPECT_GT(report::layoutText(larger).lines.size(), 1u) << "as large as the number fits";
    }
    EXPECT_EQ(pages[0].text("suma")->lines.size(), 1u);
    // Even shrunk, the right-aligned amount ends at x + latime: 10 + 15 = 25 mm.
    EXPECT_NEAR(pages[0].text("suma")->lines[0].x + pages[0].text("suma")->lines[0].width, 25.0, 0.01)
        << "still aligned in its width";
}

TEST_F(TemplateLayout, LandscapeDocumentsAndOneNewPagePerDocument) {
    std::vector<Page> pages;
    // orientare="peisaj" makes d1 landscape, 297 by 210 mm, and x=2800 is 280 mm; d2 starts its
    // own page and returns to portrait.
    const auto r = layout(
        R"(<s><d1 implicit="true" orientare="peisaj"><a><x tip="static" x="2800" y="100" text="A"/></a></d1>
        <d2 implicit="true"><a><x tip="static" x="100" y="100" text="B"/></a></d2></s>)",
        pages);
    ASSERT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].sizeMm, QSizeF(297, 210));
    EXPECT_EQ(pages[1].sizeMm, QSizeF(210, 297));
    EXPECT_EQ(texts(pages[1]), std::vector<std::string>{"B"});
}

}  // namespace
