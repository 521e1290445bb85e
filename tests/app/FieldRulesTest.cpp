// The field rules of the window as plain functions: the amount clean-up and the sector.
#include <gtest/gtest.h>

#include "app/Widgets.h"

namespace {

TEST(FieldRules, AmountsDropSeparatorsAndKeepTheCaret) {
    // Each row gives the typed text and caret, then the expected text and caret after separators
    // are removed, and whether that result counts as an amount. For example, "1,234.50" with the
    // caret at 3 gives "123450" with the caret at 2, because one separator stood before the caret.
    const struct {
        const char* typed;
        int caret;
        const char* kept;
        int caretAfter;
        bool amount;
    } cases[] = {
        {"1.500", 5, "1500", 4, true},      {"1,234.50", 3, "123450", 2, true}, {"-20", 3, "-20", 3, true},
        {"", 0, "", 0, true},               {"2-0", 3, "2-0", 3, false},        {"--1", 3, "--1", 3, false},
        {"12a", 3, "12a", 3, false},        {"1 000", 5, "1 000", 5, false},    {".,", 1, "", 0, true},
    };
    for (const auto& c : cases) {
        int pos = c.caret;
        const QString kept = app::withoutSeparators(QString::fromUtf8(c.typed), &pos);
        EXPECT_EQ(kept, QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(pos, c.caretAfter) << c.typed;
        EXPECT_EQ(app::isAmountText(kept), c.amount) << c.typed;
    }
}

TEST(FieldRules, SectorKeepsOneToSixAndItsZero) {
    // The kept texts are empty, "0", "1" and "6". Any other text, including "00" and "10", is
    // reset.
    for (const char* kept : {"", "0", "1", "6"})
        EXPECT_TRUE(app::sectorTextKept(QString::fromUtf8(kept))) << kept;
    for (const char* reset : {"7", "00", "-1", "a", "10"})
        EXPECT_FALSE(app::sectorTextKept(QString::fromUtf8(reset))) << reset;
}

}  // namespace
