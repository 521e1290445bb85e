// Breaking and placing text: wrap, clip, auto width, alignment, paragraphs.
#include <gtest/gtest.h>

#include <QStringList>
#include <thread>

#include "framework/report/TextLayout.h"

namespace {

using report::Align;
using report::FontSpec;
using report::TextBlock;

TextBlock block(QString text, double w, double h, Align align = Align::Left) {
    TextBlock b;
    b.rect = {10, 20, w, h};
    b.text = std::move(text);
    b.align = align;
    return b;
}

TEST(TextLayout, ArialIsLiberationSansWithItsMetrics) {
    EXPECT_EQ(report::resolvedFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(report::resolvedFamily("arial"), "Liberation Sans");
    EXPECT_EQ(report::resolvedFamily("DejaVu Sans"), "DejaVu Sans");
    // Liberation Sans: ascent 0.905 em, descent 0.212 em; 10 pt = 3.528 mm per em.
    const auto m = report::fontMetricsMm(FontSpec{});
    EXPECT_NEAR(m.ascent, 0.905 * 3.528, 0.05);
    EXPECT_NEAR(m.descent, 0.212 * 3.528, 0.05);
    EXPECT_GT(m.lineSpacing, m.height - 1e-9);
    // Arial's advance of "0" is 0.556 em.
    EXPECT_NEAR(report::textWidthMm(FontSpec{}, "0000000000"), 10 * 0.556 * 3.528, 0.1);
}

TEST(TextLayout, WrapBreaksAtBlanksAndKeepsOnlyWholeLines) {
    TextBlock b = block("UNU DOI TREI PATRU CINCI SASE SAPTE OPT NOUA ZECE", 30, 8.7);
    b.wrap = true;
    const report::TextItem t = report::layoutText(b);
    ASSERT_EQ(t.lines.size(), 2u);  // 2 lines of 10 pt fit in 8.7 mm, the third does not
    EXPECT_TRUE(t.clip);
    EXPECT_TRUE(t.text.startsWith(t.lines[0].text));
    for (const auto& l : t.lines) {
        EXPECT_LE(l.x + l.width, b.rect.right() + 1e-6) << l.text.toStdString();
        EXPECT_FALSE(l.text.endsWith(' '));
        EXPECT_FALSE(l.text.startsWith(' '));
    }
    const auto m = report::fontMetricsMm(b.font);
    EXPECT_NEAR(t.lines[0].baseline, 20 + m.ascent, 1e-9);
    EXPECT_NEAR(t.lines[1].baseline - t.lines[0].baseline, m.lineSpacing, 1e-9);

    b.rect.h = 40;
    const report::TextItem tall = report::layoutText(b);
    EXPECT_GT(tall.lines.size(), 2u);
    QStringList words;
    for (const auto& l : tall.lines)
        words += l.text.split(' ');
    EXPECT_EQ(words.join(' '), b.text);
}

TEST(TextLayout, WrapKeepsParagraphsAndTheirLeadingBlanks) {
    TextBlock b = block("*prima\n          a doua", 100, 20);
    b.wrap = true;
    const report::TextItem t = report::layoutText(b);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].text, "*prima");
    EXPECT_EQ(t.lines[1].text, "          a doua");
}

TEST(TextLayout, AWordWiderThanTheLineIsBrokenBetweenLetters) {
    TextBlock b = block("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 15, 40);
    b.wrap = true;
    const report::TextItem t = report::layoutText(b);
    ASSERT_GT(t.lines.size(), 1u);
    QString joined;
    for (const auto& l : t.lines) {
        EXPECT_LE(l.width, 15 + 1e-6);
        joined += l.text;
    }
    EXPECT_EQ(joined, b.text);
}

TEST(TextLayout, ClipDropsLettersBeyondTheRightEdge) {
    TextBlock b = block("STRADA FOARTE LUNGA A UNUI ORAS MARE DIN ROMANIA", 30, 4.5);
    b.clip = true;
    const report::TextItem t = report::layoutText(b);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.clip);
    EXPECT_TRUE(b.text.startsWith(t.lines[0].text));
    EXPECT_LT(t.lines[0].text.size(), b.text.size());
    // The last letter kept starts before the edge; the next one would not.
    const QString kept = t.lines[0].text;
    EXPECT_LT(10 + report::textWidthMm(b.font, kept.left(kept.size() - 1)), b.rect.right());
    EXPECT_GE(10 + report::textWidthMm(b.font, kept), b.rect.right());
    EXPECT_EQ(t.rect, b.rect);
}

TEST(TextLayout, AutoWidthFollowsTheTextFromX) {
    TextBlock b = block("A. Date de indentificare ale angajatorului", 20, 5.3);
    b.autoSize = true;
    const report::TextItem t = report::layoutText(b);
    EXPECT_FALSE(t.clip);
    EXPECT_EQ(t.rect.x, 10);
    EXPECT_NEAR(t.rect.w, report::textWidthMm(b.font, b.text), 1e-9);
    EXPECT_GT(t.rect.w, 20);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0].text, b.text);
}

TEST(TextLayout, AutoWidthStopsAtItsLimitWithWholeLetters) {
    TextBlock b = block("CASA DE INSOLVENTA TRANSILVANIA SPRL", 15, 4.5);
    b.autoSize = true;
    b.maxWidth = 40;
    const report::TextItem t = report::layoutText(b);
    EXPECT_EQ(t.rect.w, 40);
    EXPECT_TRUE(t.clip);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(b.text.startsWith(t.lines[0].text));
    EXPECT_LE(t.lines[0].width, 40);
    EXPECT_GT(report::textWidthMm(b.font, b.text.left(t.lines[0].text.size() + 1)), 40);
    b.text = "SCURT";
    EXPECT_LT(report::layoutText(b).rect.w, 40);
}

TEST(TextLayout, AlignmentPlacesTheLineInsideTheRectangle) {
    struct Case {
        Align align;
        double expectedGapLeft;  // as a share of the free width
    } cases[] = {{Align::Left, 0}, {Align::Center, 0.5}, {Align::Right, 1}};
    for (const Case& c : cases) {
        const report::TextItem t = report::layoutText(block("4000", 14.6, 4.5, c.align));
        const double free = 14.6 - t.lines[0].width;
        EXPECT_NEAR(t.lines[0].x, 10 + c.expectedGapLeft * free, 1e-9);
    }
}

TEST(TextLayout, AFigureTooWideShrinksInsteadOfLosingDigits) {
    TextBlock b = block("123456789012", 14.3, 4.5, Align::Right);
    b.wrap = true;
    b.minPointSize = 5;
    const report::TextItem t = report::layoutText(b);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0].text, b.text);
    EXPECT_LT(t.font.pointSize, 10);
    EXPECT_LE(t.lines[0].width, 14.3);
    b.text = "4000";
    EXPECT_EQ(report::layoutText(b).font.pointSize, 10);
}

// The designs give millimetres to a tenth: with the designs' rounding a line up to 0.05 mm
// wider than its rectangle still fits it, whole and at its size; by default only what the
// measuring device cannot tell apart does. Lines up to 0.05 mm taller fit as well.
TEST(TextLayout, ALineThatFitsWithinTheRoundingIsKeptWholeAtItsSize) {
    const QString text = "neachitate la 31";
    const double width = report::textWidthMm(FontSpec{}, text);
    const auto m = report::fontMetricsMm(FontSpec{});
    struct Case {
        const char* name;
        bool wrap, clip;
        double tolerance;
        double over;  // mm the text is wider than the rectangle
        bool whole;   // one line, every letter, at 10 points
    } cases[] = {
        {"wrap, 0.04 mm over", true, false, report::kDesignRounding, 0.04, true},
        {"clip, 0.04 mm over", false, true, report::kDesignRounding, 0.04, true},
        {"wrap, 0.07 mm over", true, false, report::kDesignRounding, 0.07, false},
        {"clip, 0.07 mm over", false, true, report::kDesignRounding, 0.07, false},
        {"wrap, 0.04 mm over, no rounding", true, false, TextBlock{}.widthTolerance, 0.04, false},
        {"wrap, 0.005 mm over, no rounding", true, false, TextBlock{}.widthTolerance, 0.005, true},
    };
    for (const Case& c : cases) {
        TextBlock b = block(text, width - c.over, 4.5, Align::Center);
        b.wrap = c.wrap;
        b.clip = c.clip;
        b.minPointSize = 8.5;
        b.widthTolerance = c.tolerance;
        const report::TextItem t = report::layoutText(b);
        const bool whole = t.lines.size() == 1 && t.lines[0].text == text && t.font.pointSize == 10;
        EXPECT_EQ(whole, c.whole) << c.name;
    }
    // Two lines in a height 0.04 mm short of them.
    TextBlock b =
        block("UNU DOI", report::textWidthMm(FontSpec{}, "UNU") + 1, m.lineSpacing + m.height - 0.04);
    b.wrap = true;
    EXPECT_EQ(report::layoutText(b).lines.size(), 2u);
}

// A text far longer than its rectangle shows is laid out as its beginning alone would be; a
// clipped text keeps only the lines that start inside its rectangle.
TEST(TextLayout, ALongTextIsCutAsItsBeginning) {
    QString words, letters, paragraphs;
    for (int i = 0; words.size() < 300000; ++i)
        words += QStringLiteral("CUVANT%1 ").arg(i);
    letters.fill(QLatin1Char('X'), 300000);
    for (int i = 0; paragraphs.size() < 300000; ++i)
        paragraphs += QStringLiteral("RANDUL %1\n").arg(i);
    struct Case {
        const char* name;
        const QString& text;
        bool wrap, clip, autoSize;
    } cases[] = {
        {"wrapped words", words, true, false, false},
        {"wrapped letters", letters, true, false, false},
        {"clipped words", words, false, true, false},
        {"clipped letters", letters, false, true, false},
        {"clipped paragraphs", paragraphs, false, true, false},
        {"growing to its limit", words, false, false, true},
    };
    for (const Case& c : cases) {
        TextBlock b = block(c.text, 40, 8.7);
        b.wrap = c.wrap;
        b.clip = c.clip;
        b.autoSize = c.autoSize;
        b.maxWidth = c.autoSize ? 60 : 0;
        b.minPointSize = c.wrap ? 8 : 0;
        const report::TextItem all = report::layoutText(b);
        b.text = c.text.left(400);
        const report::TextItem beginning = report::layoutText(b);
        ASSERT_EQ(all.lines.size(), beginning.lines.size()) << c.name;
        EXPECT_LE(all.lines.size(), 3u) << c.name;  // 8.7 mm: two whole lines, a third in part
        for (std::size_t i = 0; i < all.lines.size(); ++i) {
            EXPECT_EQ(all.lines[i].text, beginning.lines[i].text) << c.name;
            EXPECT_DOUBLE_EQ(all.lines[i].x, beginning.lines[i].x) << c.name;
        }
        EXPECT_EQ(all.font, beginning.font) << c.name;
        EXPECT_EQ(all.rect, beginning.rect) << c.name;
        EXPECT_EQ(all.text, c.text) << c.name;
    }
}

TEST(TextLayout, EmptyTextGivesOneEmptyLine) {
    const report::TextItem t = report::layoutText(block("", 10, 4.5));
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.lines[0].text.isEmpty());
}

// Template printing may lay out on a worker thread: each thread measures on its own device,
// and gets the same lines as the user-interface thread.
TEST(TextLayout, WorkerThreadsLayOutAsTheMainThreadDoes) {
    TextBlock b =
        block("se completeaza cu suma restanta/de recuperat aflata in sold la data de 31.12.2005", 40, 30);
    b.wrap = true;
    const report::TextItem here = report::layoutText(b);
    std::vector<report::TextItem> there(4);
    std::vector<std::thread> threads;
    for (auto& t : there)
        threads.emplace_back([&b, &t] {
            for (int i = 0; i < 20; ++i)
                t = report::layoutText(b);
        });
    for (auto& t : threads)
        t.join();
    for (const auto& t : there) {
        ASSERT_EQ(t.lines.size(), here.lines.size());
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            EXPECT_EQ(t.lines[i].text, here.lines[i].text);
            EXPECT_DOUBLE_EQ(t.lines[i].width, here.lines[i].width);
        }
    }
}

}  // namespace
