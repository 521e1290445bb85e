// Field kinds and the conversions between texts and numbers.
#include <gtest/gtest.h>

#include <clocale>

#include "framework/db/Connection.h"
#include "framework/db/Errors.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"

namespace {

// Each case fixes the exact text formatNumber gives for a double. The 1/3 case shows fifteen
// significant digits. The 0.1 + 0.2 case, whose binary sum is slightly above 0.3, must still read
// "0.3", so the result is held to fifteen significant digits with trailing zeros dropped. 1e14
// must print as plain digits, with no exponent.
TEST(FormatNumber, GeneralFormat) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {3, "3"},
        {2.5, "2.5"},
        {-0.25, "-0.25"},
        {1.0 / 3, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {1234567.0, "1234567"},
        {100000000000000.0, "100000000000000"},
        {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::formatNumber(c.in), c.out) << c.in;
}

// setlocale returns null when a locale is not installed. If neither decimal-comma locale exists,
// the test runs under the C locale and passes without exercising anything. Otherwise it shows that
// both formatting and parsing keep the dot whatever LC_NUMERIC says.
TEST(FormatNumber, DoesNotFollowTheProcessLocale) {
    // A locale with a decimal comma, where one is installed; C otherwise.
    const char* set = std::setlocale(LC_NUMERIC, "ro_RO.UTF-8");
    if (!set) set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(db::formatNumber(2.5), "2.5");
    EXPECT_EQ(db::parseFloat("2.5"), 2.5);
    // Puts the numeric locale back to C so later tests in the same process do not inherit a
    // decimal comma.
    std::setlocale(LC_NUMERIC, "C");
}

// The fixture is one in-memory row whose columns declare INTEGER, NUMERIC and TEXT. The set is
// opened and put into edit so that fields accept writes.
class FieldConversion : public ::testing::Test {
  protected:
    FieldConversion()
        : con(":memory:", db::Connection::OpenMode::CreateIfMissing), rs(con, "select * from t") {
        con.exec(
            "create table t (id INTEGER PRIMARY KEY, n INTEGER, a NUMERIC, s TEXT);"
            "insert into t (n, a, s) values (7, 12.5, 'x');");
        rs.open();
        // edit needs an open set with a current row, so it must come after open.
        rs.edit();
    }
    db::Connection con;
    db::RecordSet rs;
};

TEST_F(FieldConversion, KindsFollowDeclaredTypes) {
    EXPECT_EQ(rs.fieldByName("n").kind(), db::FieldKind::Integer);
    // A column declared NUMERIC maps to the Number kind, and INTEGER PRIMARY KEY maps to Integer
    // like a plain INTEGER column.
    EXPECT_EQ(rs.fieldByName("a").kind(), db::FieldKind::Number);
    EXPECT_EQ(rs.fieldByName("s").kind(), db::FieldKind::Text);
    EXPECT_EQ(rs.fieldByName("id").kind(), db::FieldKind::Integer);
}

TEST_F(FieldConversion, WritingTexts) {
    struct Case {
        const char* field;
        const char* text;
        const char* readBack;  // nullptr: ConvertError expected
        const char* error;
    } cases[] = {
        {"n", "42", "42", nullptr},
        {"n", "-3", "-3", nullptr},
        {"n", "A", nullptr, "'A' is not a valid integer value"},
        {"n", " ", nullptr, "' ' is not a valid integer value"},
        {"n", "1.5", nullptr, "'1.5' is not a valid integer value"},
        {"n", "", "", nullptr},
        {"a", "100", "100", nullptr},
        {"a", "12.50", "12.5", nullptr},
        {"a", "1e3", "1000", nullptr},
        {"a", " ", nullptr, "' ' is not a valid floating point value"},
        {"a", "12 5", nullptr, "'12 5' is not a valid floating point value"},
        {"a", "12,5", nullptr, "'12,5' is not a valid floating point value"},
        {"a", "inf", nullptr, "'inf' is not a valid floating point value"},
        {"a", "", "", nullptr},
        {"s", " ", " ", nullptr},
        {"s", "O'Neil", "O'Neil", nullptr},
        {"s", "", "", nullptr},
    };
    // Empty text is accepted by every kind. A single blank is refused by the numeric kinds but
    // kept as-is by Text. "12.50" reads back as "12.5" and "1e3" as "1000", so a number is
    // re-rendered after parsing rather than stored as typed.
    for (const auto& c : cases) {
        db::Field& f = rs.fieldByName(c.field);
        // Every case first writes "7", which is valid for all three fields. This gives a known
        // value to check after a refused write, and keeps the cases from depending on each other's
        // order.
        f.setAsString("7");
        if (c.readBack) {
            f.setAsString(c.text);
            EXPECT_EQ(f.asString(), c.readBack) << c.field << " <- '" << c.text << "'";
        } else {
            try {
                f.setAsString(c.text);
                ADD_FAILURE() << c.field << " accepted '" << c.text << "'";
            } catch (const db::ConvertError& e) {
                EXPECT_STREQ(e.what(), c.error);
                // A ConvertError must leave the previous value in place, not a half-written or
                // null one.
                EXPECT_EQ(f.asString(), "7") << "a refused text leaves the value";
            }
        }
    }
}

// Writing empty text makes a field null. A null reads as empty text, and as zero through the
// numeric accessors.
TEST_F(FieldConversion, NullReadsAsEmptyTextAndZero) {
    for (const char* name : {"n", "a", "s"}) {
        db::Field& f = rs.fieldByName(name);
        f.setAsString("");
        EXPECT_TRUE(f.isNull()) << name;
        EXPECT_EQ(f.asString(), "") << name;
    }
    EXPECT_EQ(rs.fieldByName("n").asInteger(), 0);
    EXPECT_EQ(rs.fieldByName("a").asFloat(), 0.0);
}

TEST_F(FieldConversion, WritingOutsideEditIsRefused) {
    // cancel leaves the edit state, so the write below must throw DatabaseError, and the stored
    // 'x' must stay.
    rs.cancel();
    EXPECT_THROW(rs.fieldByName("s").setAsString("y"), db::DatabaseError);
    EXPECT_EQ(rs.fieldByName("s").asString(), "x");
}

}  // namespace
