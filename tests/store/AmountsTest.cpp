// Stored amounts as whole numbers: what counts as one, and the refusal naming the code and
// the column.
#include <gtest/gtest.h>

#include <limits>

#include "DeclarationDb.h"
#include "store/Amounts.h"
#include "store/Columns.h"

namespace {

using store::AmountError;

// The test pins positions, not the size: c252000 first, c752000 second, d2001 at index 6 and p2006
// last. The table order matters because checkAmounts reports the first failing column in this
// order. Columns outside the list, such as lan and numerep, are not amounts.
TEST(Amounts, TheTwentyEightAmountColumnsInTableOrder) {
    EXPECT_EQ(store::amountColumns.front(), "c252000");
    EXPECT_EQ(store::amountColumns[1], "c752000");
    EXPECT_EQ(store::amountColumns[6], "d2001");
    EXPECT_EQ(store::amountColumns.back(), "p2006");
    EXPECT_TRUE(store::isAmountColumn("d2003"));
    EXPECT_FALSE(store::isAmountColumn("lan"));
    EXPECT_FALSE(store::isAmountColumn("numerep"));
}

// The bounds of std::int64_t serve as edge values. -9223372036854775808.0 is exactly kMin and is
// accepted. 9223372036854775808.0 is one past kMax as a double and is refused.
TEST(Amounts, WholeNumbersWithinSixtyFourBitsAndNothingElse) {
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // A case pairs a stored value with its expected whole number. std::nullopt means the value is
    // refused. A null reads as 0, and a double counts only when it has no fraction and fits 64
    // bits. Text may carry surrounding blanks (" -20 " gives -20), but a decimal point, an
    // exponent, an empty text or a digit string past kMax is refused.
    struct Case {
        db::Value stored;
        std::optional<std::int64_t> whole;
    } cases[] = {
        {db::Value(), 0},
        {db::Value(std::int64_t(1500)), 1500},
        {db::Value(kMax), kMax},
        {db::Value(kMin), kMin},
        {db::Value(2500.0), 2500},
        {db::Value(-9223372036854775808.0), kMin},
        {db::Value(std::string("1500")), 1500},
        {db::Value(std::string(" -20 ")), -20},
        {db::Value(std::string("9223372036854775807")), kMax},
        {db::Value(0.5), std::nullopt},
        {db::Value(1e308), std::nullopt},
        {db::Value(9223372036854775808.0), std::nullopt},
        {db::Value(std::numeric_limits<double>::infinity()), std::nullopt},
        {db::Value(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {db::Value(std::string("abc")), std::nullopt},
        {db::Value(std::string("")), std::nullopt},
        {db::Value(std::string("12.5")), std::nullopt},
        {db::Value(std::string("1e3")), std::nullopt},
        {db::Value(std::string("9223372036854775808")), std::nullopt},
        {db::Value(std::string("\x01\x02\xff", 3)), std::nullopt},  // a blob reads as its bytes
    };
    // The stored value, as text, follows any failing expectation so the failing case can be told
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(store::wholeAmount(c.stored), c.whole) << db::valueToText(c.stored);
}

// The message quotes a text value ('abc'), writes a double plainly (1e+308), and leaves the value
// out for a 1000-character text and for blob bytes.
TEST(Amounts, TheRefusalNamesTheCodeTheColumnAndAPlainValue) {
    struct Case {
        db::Value stored;
        const char* message;
    } cases[] = {
        {db::Value(std::string("abc")),
         "Suma din campul d2003 al firmei cu codul fiscal 123 nu este un numar intreg de lei ('abc'). "
         "Corectati suma si reluati."},
        {db::Value(1e308),
         "Suma din campul d2003 al firmei cu codul fiscal 123 nu este un numar intreg de lei (1e+308). "
         "Corectati suma si reluati."},
        // A long text or the bytes of a blob are not repeated.
        {db::Value(std::string(1000, 'x')),
         "Suma din campul d2003 al firmei cu codul fiscal 123 nu este un numar intreg de lei. "
         "Corectati suma si reluati."},
        {db::Value(std::string("\x01\xff", 2)),
         "Suma din campul d2003 al firmei cu codul fiscal 123 nu este un numar intreg de lei. "
         "Corectati suma si reluati."},
    };
    for (const Case& c : cases) {
        try {
            store::checkedAmount("123", "d2003", c.stored);
            // Reached only if checkedAmount returned instead of throwing. The expected message is
            // reported so the case is identifiable.
            ADD_FAILURE() << c.message;
        } catch (const AmountError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.code(), "123");
            EXPECT_EQ(e.column(), "d2003");
        }
    }
    // An accepted text comes back as its whole number rather than throwing.
    EXPECT_EQ(store::checkedAmount("123", "d2003", db::Value(std::string("1500"))), 1500);
}

// Row 100 is all whole numbers. Row 200 fails in both c752000 ('abc') and d2004 (1e308). Row 300
// fails only in p2006 (0.5).
TEST(Amounts, ARowIsCheckedInTableOrderAndEveryRowBeforeAnyIsUsed) {
    testsupport::DeclarationDb database;
    database.exec(
        "insert into firme (cui, c252000, c752000, d2004, p2006) values "
        "('100', 1, '1500', 3, 4), ('200', 1, 'abc', 1e308, 4), ('300', 0, 0, 0, 0.5)");
    store::Tdm dm(database.path);
    db::RecordSet& rs = dm.qryFirme;
    // checkAmounts checks the current row only, so locate chooses the row to check.
    ASSERT_TRUE(rs.locate("cui", db::Value(std::string("100"))));
    EXPECT_NO_THROW(store::checkAmounts(rs));
    ASSERT_TRUE(rs.locate("cui", db::Value(std::string("200"))));
    try {
        store::checkAmounts(rs);
        ADD_FAILURE();
    } catch (const AmountError& e) {
        // c752000 sits at index 1 of amountColumns, ahead of d2004, so it is the column reported.
        EXPECT_EQ(e.column(), "c752000");  // before d2004
        EXPECT_EQ(e.code(), "200");
    }

    // Every row, whatever row is current or filtered to.
    rs.setFilter("cui='100'");
    rs.setFiltered(true);
    try {
        store::checkAmountsOfEveryRow(rs);
        ADD_FAILURE();
    } catch (const AmountError& e) {
        EXPECT_EQ(e.code(), "200");
    }
    database.exec("delete from firme where cui = '200'");
    // refresh lets the record set see the delete made through the database directly.
    rs.refresh();
    try {
        store::checkAmountsOfEveryRow(rs);
        ADD_FAILURE();
    } catch (const AmountError& e) {
        EXPECT_EQ(e.code(), "300");
        EXPECT_EQ(e.column(), "p2006");
    }
    database.exec("delete from firme where cui = '300'");
    rs.refresh();
    EXPECT_NO_THROW(store::checkAmountsOfEveryRow(rs));
    // After the full check passes, the record set still stands on row 100.
    EXPECT_EQ(rs.fieldByName("cui").asString(), "100");
}

}  // namespace
