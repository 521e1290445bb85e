// Laying a report out: what the elements print, and how they fit their rectangles.
#include <gtest/gtest.h>

#include "framework/report/Report.h"
#include "framework/report/TextLayout.h"

namespace {

// Report elements are designed in millimetres to a tenth: a text up to 0.05 mm wider than its
// element stays on one line at its size.
TEST(Report, AnElementsTextFitsWithinTheDesignsRounding) {
    const QString text = "neachitate la 31";
    const double width = report::textWidthMm(report::FontSpec{}, text);
    struct Case {
        double over;
        bool whole;
    } cases[] = {{0.04, true}, {0.07, false}};
    for (const Case& c : cases) {
        report::Report r;
        r.titleBand.widthMm = 100;
        r.titleBand.heightMm = 20;
        report::Element e;
        e.name = "eticheta";
        e.caption = text;
        e.rect = {0, 0, width - c.over, 4.5};
        e.wrap = true;
        e.minPointSize = 8.5;
        r.titleBand.elements.push_back(e);
        const report::Page page = r.layout();
        const report::TextItem* t = page.text("eticheta");
        ASSERT_NE(t, nullptr);
        const bool whole = t->lines.size() == 1 && t->lines[0].text == text && t->font.pointSize == 10;
        EXPECT_EQ(whole, c.whole) << c.over;
    }
}

TEST(Report, WholeNumbersPrintEveryDigit) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1000000000000031.0, "1000000000000031"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {36893488147419103232.0, "36893488147419103232"},  // past 64 bits: four of the largest amounts
        {-221360928884514619392.0, "-221360928884514619392"},
        {2.5, "2.5"},
        {1e300, "1e+300"},  // no cell holds 301 digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::formatGeneral(c.value).toStdString(), c.text);
}

}  // namespace
