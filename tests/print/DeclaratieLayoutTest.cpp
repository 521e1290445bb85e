// The display list of the printed declaration: layout choice, composed name, sector, sums,
// masks, wrap and clip, the rLunff shifts, boxes and lines over the texts.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "PrintFixture.h"
#include "framework/report/Painter.h"
#include "framework/report/TextLayout.h"
#include "print/Layouts.h"

namespace {

using report::Page;
using report::TextItem;
using testsupport::Firma;
using testsupport::kBandX;
using testsupport::kBandY;

class DeclaratieLayout : public ::testing::Test, public testsupport::PrintFixture {
  protected:
    void add(Firma f) { testsupport::insertFirma(database, f); }

    // The single-line text an element prints ("" when it prints nothing).
    static QString textOf(const Page& page, const char* name) {
        const TextItem* t = page.text(name);
        if (!t) return "<absent>";
        QStringList lines;
        for (const auto& l : t->lines)
            lines += l.text;
        return lines.join('\n');
    }
};

TEST_F(DeclaratieLayout, BankruptcyChoosesTheLayoutWithTheLiquidator) {
    add({{"cui", "11"}, {"faliment", "1"}, {"ldenumire", "LICHIDATOR SPRL"}});
    add({{"cui", "22"}, {"faliment", "0"}});
    const Page withLiquidator = pageOf("11");
    EXPECT_EQ(textOf(withLiquidator, "fal"), "Da");
    EXPECT_EQ(textOf(withLiquidator, "QRLabel27"), "Denumire lichidator");
    EXPECT_EQ(textOf(withLiquidator, "QRDBText19"), "LICHIDATOR SPRL");

    const Page without = pageOf("22");
    EXPECT_EQ(textOf(without, "fal"), "Nu");
    EXPECT_EQ(without.text("QRLabel27"), nullptr);
    EXPECT_EQ(without.text("QRDBText19"), nullptr);

    // A code no row carries still gives the page without the liquidator, its values empty.
    const Page none = pageOf("99");
    EXPECT_EQ(textOf(none, "fal"), "Nu");
    EXPECT_EQ(textOf(none, "cui"), "");
    EXPECT_EQ(textOf(none, "QRExpr1"), "0");
}

TEST_F(DeclaratieLayout, ComposedNameWithTheBlanksOfThePrintoutTables) {
    struct Case {
        const char *prefix, *sufix, *denumire, *expected;
    } cases[] = {
        {"1", "1", "ALFA", "S.C. ALFA S.R.L."},
        {"0", "0", "ALFA", " ALFA "},
        {"13", "0", "BT", "Banca BT "},
        {"0", "5", "BETA", " BETA S.C.A."},
        // Outside the tables: the index-0 texts, never the previous printout's name.
        {"14", "1", "GAMA", " GAMA S.R.L."},
        {"2", "6", "DELTA", "P.F. DELTA "},
        {"-1", "-3", "EPSILON", " EPSILON "},
        {"0", "0", "ȘTEFĂNEȘTI ÎNȚELEPCIUNEA", " ȘTEFĂNEȘTI ÎNȚELEPCIUNEA "},
    };
    int n = 0;
    for (const Case& c : cases)
        add({{"cui", std::to_string(100 + n++)},
             {"prefix", c.prefix},
             {"sufix", c.sufix},
             {"denumire", c.denumire}});
    open();
    EXPECT_EQ(reports->rLunff.report.element("densus").caption, "densus");
    EXPECT_EQ(reports->rLunff.report.element("den").caption, "den");
    n = 0;
    for (const Case& c : cases) {
        const Page page = pageOf(std::to_string(100 + n++));
        EXPECT_EQ(page.text("densus")->text, QString::fromUtf8(c.expected)) << c.denumire;
        EXPECT_EQ(page.text("den")->text, QString::fromUtf8(c.expected)) << c.denumire;
    }
}

TEST_F(DeclaratieLayout, SectorPrintsOnlyWhenNotZero) {
    add({{"cui", "1"}, {"sector", "0"}, {"faliment", "1"}, {"lsector", "0"}});
    add({{"cui", "2"}, {"sector", "3"}, {"faliment", "1"}, {"lsector", "6"}});
    const Page zero = pageOf("1");
    EXPECT_EQ(zero.text("sec"), nullptr);
    EXPECT_EQ(zero.text("lsec"), nullptr);
    EXPECT_EQ(textOf(zero, "QRLabel13"), "Sector");
    EXPECT_EQ(textOf(zero, "QRLabel41"), "Sector");
    const Page three = pageOf("2");
    EXPECT_EQ(textOf(three, "sec"), "3");
    EXPECT_EQ(textOf(three, "lsec"), "6");
    // The switch is set again by every printout.
    EXPECT_EQ(pageOf("1").text("sec"), nullptr);
}

TEST_F(DeclaratieLayout, SumsOfEveryRowAndColumn) {
    Firma f{{"cui", "5"}, {"faliment", "1"}};
    for (int y = 2000; y <= 2005; ++y)
        for (const char* p : {"c25", "c75", "d", "p"})
            f[p + std::to_string(y)] = "1000";
    for (const char* p : {"c25", "c75", "d", "p"})
        f[p + std::string("2006")] = "500";
    add(f);
    add({{"cui", "6"}});
    for (const char* cod : {"5", "6"}) {
        const bool filled = std::string(cod) == "5";
        auto v = [&](const char* amount) { return QString(filled ? amount : "0"); };
        const Page page = pageOf(cod);
        struct Cell {
            const char* name;
            const char* expected;
        } cells[] = {
            {"QRExpr1", "24000"},   {"QRExpr2", "4000"},    {"QRExpr3", "4000"},    {"QRExpr4", "4000"},
            {"QRExpr5", "4000"},    {"QRExpr6", "4000"},    {"QRExpr7", "4000"},    {"QRExpr8", "2000"},
            {"QRExpr9", "12000"},   {"QRExpr14", "2000"},   {"QRExpr15", "2000"},   {"QRExpr16", "2000"},
            {"QRExpr17", "2000"},   {"QRExpr18", "2000"},   {"QRExpr19", "2000"},   {"QRExpr21", "1000"},
            {"QRExpr10", "6000"},   {"QRExpr11", "6000"},   {"QRExpr12", "6000"},   {"QRExpr13", "6000"},
            {"QRDBText16", "1000"}, {"QRDBText43", "1000"}, {"QRDBText46", "500"},  {"QRDBText47", "500"},
            {"QRDBText53", "1000"}, {"QRDBText54", "500"},  {"QRDBText60", "1000"}, {"QRDBText61", "500"},
        };
        for (const Cell& c : cells)
            EXPECT_EQ(textOf(page, c.name), v(c.expected)) << cod << " " << c.name;
    }
}

TEST_F(DeclaratieLayout, SumsAddFractionsInGeneralFormat) {
    add({{"cui", "7"}, {"c252000", "0.5"}, {"c752000", "1.25"}, {"d2000", "1000000"}});
    const Page page = pageOf("7");
    // Too wide for its 14.3 mm cell at 10 points: printed whole, smaller.
    EXPECT_EQ(textOf(page, "QRExpr2"), "1000001.75");
    EXPECT_LT(page.text("QRExpr2")->font.pointSize, 10);
    EXPECT_EQ(textOf(page, "QRDBText16"), "0.5");
    EXPECT_EQ(page.text("QRDBText16")->font.pointSize, 10);
    EXPECT_EQ(textOf(page, "QRExpr1"), "1000001.75");  // 29.6 mm: fits at 10 points
    EXPECT_EQ(page.text("QRExpr1")->font.pointSize, 10);
}

TEST_F(DeclaratieLayout, LiquidationDateMasks) {
    add({{"cui", "1"}, {"faliment", "1"}, {"lzi", "5"}, {"lln", "3"}, {"lan", "2005"}});
    add({{"cui", "2"}, {"faliment", "1"}, {"lzi", "x"}, {"lln", "12"}, {"lan", "95"}});
    const Page page = pageOf("1");
    EXPECT_EQ(textOf(page, "QRDBText34") + textOf(page, "QRLabel57") + textOf(page, "QRDBText35") +
                  textOf(page, "QRLabel58") + textOf(page, "QRDBText36"),
              "05/03/2005");
    const Page other = pageOf("2");
    EXPECT_EQ(textOf(other, "QRDBText34"), "x");  // a text prints as stored
    EXPECT_EQ(textOf(other, "QRDBText35"), "12");
    EXPECT_EQ(textOf(other, "QRDBText36"), "0095");
}

TEST_F(DeclaratieLayout, LongTextsWrapOrAreCut) {
    const std::string longName =
        "COOPERATIVA MESTESUGAREASCA UNIREA DIN TARGU MURES CU UN NUME FOARTE LUNG "
        "CARE TREBUIE SA SE RUPA PE MAI MULTE RANDURI SI INCA PE ALTELE";
    add({{"cui", "1"},
         {"faliment", "1"},
         {"prefix", "0"},
         {"denumire", longName},
         {"str", "Strada Gheorghe Doja numarul lung al strazii care se taie la margine"},
         {"lstr", "Strada Memorandumului din centrul vechi"}});
    const Page page = pageOf("1");
    for (const char* name : {"den", "densus"}) {
        const TextItem* t = page.text(name);
        ASSERT_EQ(t->lines.size(), 2u) << name;  // two lines fit, the rest is cut off
        EXPECT_TRUE(t->clip);
        for (const auto& l : t->lines)
            EXPECT_LE(l.x + l.width, t->rect.right() + 1e-6) << name;
    }
    const TextItem* street = page.text("QRDBText5");
    ASSERT_EQ(street->lines.size(), 1u);
    EXPECT_TRUE(street->clip);
    EXPECT_NEAR(street->rect.right() - kBandX, 93.4, 1e-9);
    EXPECT_LT(street->lines[0].text.size(), street->text.size());
    EXPECT_GE(street->lines[0].x + street->lines[0].width, street->rect.right());  // letters up to the edge
    const TextItem* lstr = page.text("QRDBText26");
    ASSERT_EQ(lstr->lines.size(), 1u);  // wraps, and 4.5 mm show only the first line
    EXPECT_TRUE(lstr->text.startsWith(lstr->lines[0].text));
    EXPECT_LT(lstr->lines[0].width, 27.5);
}

TEST_F(DeclaratieLayout, RLunffMovesItsGroups) {
    add({{"cui", "1"}, {"faliment", "1"}, {"sector", "1"}});
    add({{"cui", "2"}, {"faliment", "0"}, {"sector", "1"}});
    const Page lun = pageOf("1");
    const Page ff = pageOf("2");
    auto rectOf = [](const Page& p, const char* name) -> report::RectMm {
        if (const TextItem* t = p.text(name)) return t->rect.translated(-kBandX, -kBandY);
        if (const auto* b = p.find<report::BoxItem>(name)) return b->rect.translated(-kBandX, -kBandY);
        ADD_FAILURE() << name;
        return {};
    };
    struct Moved {
        const char* name;
        double x, y, w;  // in rLunff, from the band's corner
    } moved[] = {
        {"QRLabel3", 108.0, 3.7, 70.1}, {"QRLabel50", 116.4, 272.5, -1},   {"QRLabel46", 2.1, 257.4, -1},
        {"QRLabel5", 0.0, 30.7, 184.4}, {"QRLabel6", 0.0, 36.5, 184.4},    {"QRImage3", 0.0, 49.2, 184.4},
        {"sec", 175.4, 66.9, 7.7},      {"QRDBText12", 112.2, 79.6, 71.2}, {"QRLabel10", 2.1, 97.4, -1},
        {"fal", 31.8, 97.4, -1},        {"QRLabel24", 2.1, 118.8, -1},     {"QRImage33", 0.3, 124.9, 184.2},
        {"QRExpr1", 29.6, 152.4, 29.6}, {"QRExpr8", 159.6, 152.4, 23.5},   {"QRDBText61", 159.3, 199.7, 23.8},
        {"QRMemo1", 0.0, 208.8, 184.4},
    };
    for (const Moved& m : moved) {
        const report::RectMm r = rectOf(ff, m.name);
        EXPECT_NEAR(r.x, m.x, 1e-9) << m.name;
        EXPECT_NEAR(r.y, m.y, 1e-9) << m.name;
        if (m.w >= 0) {
            EXPECT_NEAR(r.w, m.w, 1e-9) << m.name;
        }
    }
    // rLun keeps the designed places; column 9 is transparent there and white in rLunff.
    EXPECT_NEAR(rectOf(lun, "QRDBText12").w, 70.9, 1e-9);
    EXPECT_NEAR(rectOf(lun, "QRExpr8").x, 159.3, 1e-9);
    EXPECT_FALSE(lun.text("QRExpr8")->opaque);
    EXPECT_TRUE(ff.text("QRExpr8")->opaque);
    EXPECT_NEAR(rectOf(lun, "QRMemo1").y, 218.5, 1e-9);
    // The gap between the notes and the signature block: 1.3 mm, then 11.0 mm.
    EXPECT_NEAR(rectOf(lun, "QRLabel46").y - rectOf(lun, "QRMemo1").bottom(), 1.3, 1e-9);
    EXPECT_NEAR(rectOf(ff, "QRLabel46").y - rectOf(ff, "QRMemo1").bottom(), 11.0, 1e-9);

    // The liquidator block is gone: 31 elements fewer.
    const auto lunLayout = itmprint::layoutRLun();
    const auto ffLayout = itmprint::layoutRLunff();
    EXPECT_EQ(lunLayout.titleBand.elements.size() - ffLayout.titleBand.elements.size(), 31u);
    for (const auto& e : ffLayout.titleBand.elements)
        EXPECT_NE(itmprint::groupOf(e.name), itmprint::Group::Lichidator) << e.name.toStdString();
}

// Where a white text rectangle covers a box side or a line: the boxes and lines are drawn after
// every text, so they stay visible; the only such place is the heading of section A.
TEST_F(DeclaratieLayout, BoxesAndLinesLieOverTheTextsAndMeetOnlyTheHeadingOfSectionA) {
    add({{"cui", "1"}, {"faliment", "1"}, {"sector", "2"}, {"lsector", "2"}});
    add({{"cui", "2"}, {"faliment", "0"}, {"sector", "2"}});
    for (const char* cod : {"1", "2"}) {
        const Page page = pageOf(cod);
        struct Segment {
            QString name;
            double x1, y1, x2, y2;
        };
        std::vector<Segment> segments;
        std::size_t firstFrame = page.items.size(), lastText = 0;
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            if (const auto* b = std::get_if<report::BoxItem>(&page.items[i])) {
                const auto& r = b->rect;
                segments.push_back({b->name, r.x, r.y, r.right(), r.y});
                segments.push_back({b->name, r.x, r.bottom(), r.right(), r.bottom()});
                segments.push_back({b->name, r.x, r.y, r.x, r.bottom()});
                segments.push_back({b->name, r.right(), r.y, r.right(), r.bottom()});
                firstFrame = std::min(firstFrame, i);
            } else if (const auto* l = std::get_if<report::LineItem>(&page.items[i])) {
                segments.push_back({l->name, l->x1, l->y1, l->x2, l->y2});
                firstFrame = std::min(firstFrame, i);
            } else if (std::holds_alternative<TextItem>(page.items[i])) {
                lastText = i;
            }
        }
        EXPECT_LT(lastText, firstFrame) << cod;
        QStringList meetings;
        for (const auto& item : page.items) {
            const TextItem* t = std::get_if<TextItem>(&item);
            if (!t || !t->opaque) continue;
            const double e = 0.05;  // touching edges do not count
            for (const Segment& s : segments) {
                const bool crosses =
                    std::max(s.x1, s.x2) > t->rect.x + e && std::min(s.x1, s.x2) < t->rect.right() - e &&
                    std::max(s.y1, s.y2) > t->rect.y + e && std::min(s.y1, s.y2) < t->rect.bottom() - e;
                if (crosses) meetings += t->name + "/" + s.name;
            }
        }
        meetings.removeDuplicates();
        EXPECT_EQ(meetings, QStringList({"QRLabel7/QRImage3", "QRLabel7/linie6"})) << cod;
        // The heading reaches 0.8 mm into the box.
        const TextItem* heading = page.text("QRLabel7");
        const auto* box = page.find<report::BoxItem>("QRImage3");
        EXPECT_NEAR(heading->rect.bottom() - box->rect.y, 0.8, 1e-9) << cod;
        // Painted: under the white heading, the box's left side and the first vertical line stay black.
        const double dpi = 300;
        const QImage img = report::renderImage(page, dpi);
        const double y = heading->rect.bottom() - 0.2;
        auto dark = [&](double xmm) {
            return qGray(img.pixel(int(report::mmToDevice(xmm, dpi)), int(report::mmToDevice(y, dpi)))) < 128;
        };
        EXPECT_TRUE(dark(box->rect.x + 0.25)) << cod;
        EXPECT_TRUE(dark(kBandX + 55.0)) << cod;
        EXPECT_FALSE(dark(kBandX + 50.0)) << cod;
    }
}

TEST_F(DeclaratieLayout, EveryTextStaysInsideItsRectangleAndNoFixedTextLosesAWord) {
    add({{"cui", "1234567890123"},
         {"faliment", "1"},
         {"prefix", "1"},
         {"denumire", "ALFA"},
         {"sufix", "1"},
         {"loc", "BUCURESTI"},
         {"sector", "3"},
         {"numerep", "POPESCU"},
         {"prenumerep", "ION"},
         {"ldenumire", "CASA DE INSOLVENTA TRANSILVANIA SPRL SI ASOCIATII"}});
    add({{"cui", "42"}, {"faliment", "0"}});
    for (const char* cod : {"1234567890123", "42"}) {
        const Page page = pageOf(cod);
        for (const auto& item : page.items) {
            const TextItem* t = std::get_if<TextItem>(&item);
            if (!t) continue;
            const auto m = report::fontMetricsMm(t->font);
            for (const auto& l : t->lines) {
                if (l.text.isEmpty()) continue;
                EXPECT_GE(l.x, t->rect.x - 1e-6) << t->name.toStdString();
                EXPECT_LE(l.x + l.width, t->rect.right() + 1e-6) << t->name.toStdString();
                EXPECT_LE(l.baseline + m.descent, t->rect.bottom() + 0.05) << t->name.toStdString();
            }
            // Fixed texts print every word ("neachitate la 31" in 24.6 mm prints a little smaller).
            const report::Element* e = reports->rLun.report.findElement(t->name);
            if (e && (e->kind == report::ElementKind::Label || e->kind == report::ElementKind::Memo) &&
                t->name != "den" && t->name != "densus") {
                QStringList words;
                for (const auto& l : t->lines)
                    words += l.text.split(' ', Qt::SkipEmptyParts);
                EXPECT_EQ(words, t->text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    << t->name.toStdString();
            }
        }
    }
}

TEST_F(DeclaratieLayout, AGrowingValueStopsBeforeTheNextElementOfItsLine) {
    add({{"cui", "1"},
         {"faliment", "1"},
         {"ldenumire", "CASA DE INSOLVENTA TRANSILVANIA SPRL SI ASOCIATII"}});
    const Page page = pageOf("1");
    const TextItem* name = page.text("QRDBText19");
    const TextItem* judet = page.text("QRLabel29");
    EXPECT_LT(name->lines[0].x + name->lines[0].width, judet->rect.x - 0.9);
    EXPECT_TRUE(name->text.startsWith(name->lines[0].text));
    EXPECT_LT(name->lines[0].text.size(), name->text.size());
}

}  // namespace
