// The full name from prefix, name and suffix.
#include <gtest/gtest.h>

#include "store/Prefixes.h"

namespace {

// Table entries carry their own blanks. For example, prefix 1 with suffix 2 around an empty name
// gives "S.C.  S.A." with two blanks. Index 0 adds nothing. Indexes past the tables (14, 6) or
// negative (-1, -3) also add nothing, leaving the bare name.
TEST(DenumireCompleta, ComposesWithTheTablesBlanks) {
    struct Case {
        long prefix;
        const char* name;
        long sufix;
        const char* full;
    } cases[] = {
        {0, "ALFA", 0, "ALFA"},        {1, "ALFA", 1, "S.C. ALFA S.R.L."},
        {13, "BT", 0, "Banca BT"},     {5, "X", 0, "O.N.G. / Asociatie X"},
        {0, "BETA", 5, "BETA S.C.A."}, {14, "ALFA", 6, "ALFA"},  // outside the tables: no prefix, no suffix
        {-1, "ALFA", -3, "ALFA"},      {1, "", 2, "S.C.  S.A."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::denumireCompleta(c.prefix, c.name, c.sufix), c.full) << c.prefix << "/" << c.sufix;
}

// Entry 0 is skipped. Every other prefix ends with a blank and every other suffix starts with one,
// so denumireCompleta joins the pieces without adding blanks itself.
TEST(DenumireCompleta, TablesKeepTheirBlanks) {
    for (size_t i = 1; i < store::prefixe.size(); ++i)
        EXPECT_TRUE(store::prefixe[i].ends_with(' ')) << i;
    for (size_t i = 1; i < store::sufixe.size(); ++i)
        EXPECT_TRUE(store::sufixe[i].starts_with(' ')) << i;
    // With 14 prefixes and 6 suffixes, the valid indexes are 0 to 13 and 0 to 5.
    EXPECT_EQ(store::prefixe.size(), 14u);
    EXPECT_EQ(store::sufixe.size(), 6u);
}

}  // namespace
