// Field kinds and the conversions between texts and numbers.
#include <gtest/gtest.h>

#include <clocale>

#include "framework/db/Connection.h"
#include "framework/db/Errors.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"

namespace {

// The cases pin down formatNumber's output. Fractions keep fifteen significant digits, so 1/3
// prints fifteen 3s and 0.1 + 0.2 prints 0.3 without its binary tail. Whole numbers print in full,
// even sixteen-digit ones and -2^53. 1e20 switches to exponent form.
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
        {1000000000000001.0, "1000000000000001"},  // whole numbers keep every digit
        {-9007199254740992.0, "-9007199254740992"},
        {1e20, "1e+20"},
        {0, "0"},
    };
    // Streaming the input makes a failing case show which number it was.
    for (const auto& c : cases)
        EXPECT_EQ(db::formatNumber(c.in), c.out) << c.in;
}

// Either the first or the second locale may be missing. If both are, setlocale returns null each
// time and the checks run under C. EXPECT failures do not return, so the final reset to "C" always
// runs and later tests see the usual locale.
TEST(FormatNumber, DoesNotFollowTheProcessLocale) {
    // A locale with a decimal comma, where one is installed; C otherwise.
    const char* set = std::setlocale(LC_NUMERIC, "ro_RO.UTF-8");
    if (!set) set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(db::formatNumber(2.5), "2.5");
    EXPECT_EQ(db::parseFloat("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, "C");
}

// Every test gets a fresh in-memory table with one row: n=7, a=12.5, s='x', and an id assigned by
// INTEGER PRIMARY KEY. The row is opened and put in edit mode, because writes outside edit are
// refused.
class FieldConversion : public ::testing::Test {
  protected:
    FieldConversion()
        : con(":memory:", db::Connection::OpenMode::CreateIfMissing), rs(con, "select * from t") {
        con.exec(
            "create table t (id INTEGER PRIMARY KEY, n INTEGER, a NUMERIC, s TEXT);"
            "insert into t (n, a, s) values (7, 12.5, 'x');");
        rs.open();
        rs.edit();
    }
    // con is declared before rs, so it is constructed first and rs is built against a live
    // connection. The table itself is created only afterwards, before rs.open().
    db::Connection con;
    db::RecordSet rs;
};

TEST(NoCase, FoldsAsciiAndRomanianLetters) {
    // Letter case is folded, diacritics are not dropped; the cedilla forms ş ţ count
    // as the comma forms ș ț; a letter that is not Romanian (é) is left alone.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Alfa", "ALFA", true}, {"ăâîșț", "ĂÂÎȘȚ", true}, {"ș", "Ş", true},           {"ş", "Ș", true},
        {"ţ", "Ț", true},       {"Ţ", "ț", true},         {"ȘTEFAN", "ştefan", true}, {"ă", "a", false},
        {"ă", "â", false},      {"ș", "ț", false},        {"é", "É", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // compareNoCase is checked in both argument orders, so an equality that held only one way
        // would fail.
        EXPECT_EQ(db::compareNoCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(db::compareNoCase(c.b, c.a) == 0, c.equal) << c.b << " / " << c.a;
        if (c.equal) {
            // A pair that folds equal must also match as a prefix when trailing text follows it.
            EXPECT_TRUE(db::startsWithNoCase(std::string(c.a) + "xyz", c.b)) << c.a << " / " << c.b;
        }
    }
    // Folding keeps an order in which every text beginning with a prefix stands together.
    EXPECT_LT(db::compareNoCase("Șa", "șb"), 0);
    EXPECT_GT(db::compareNoCase("şc", "șb"), 0);
    EXPECT_TRUE(db::startsWithNoCase("ŢARA", "ța"));
    // A plain T is not folded to ț, so the prefix does not match.
    EXPECT_FALSE(db::startsWithNoCase("TARA", "ța"));
}

TEST_F(FieldConversion, KindsFollowDeclaredTypes) {
    EXPECT_EQ(rs.fieldByName("n").kind(), db::FieldKind::Integer);
    EXPECT_EQ(rs.fieldByName("a").kind(), db::FieldKind::Number);
    EXPECT_EQ(rs.fieldByName("s").kind(), db::FieldKind::Text);
    // The INTEGER PRIMARY KEY column reports the same kind as an ordinary INTEGER column.
    EXPECT_EQ(rs.fieldByName("id").kind(), db::FieldKind::Integer);
}

// readBack nullptr means setAsString must throw ConvertError with exactly that message. Empty text
// is accepted for every kind. The NUMERIC column holds whole numbers exactly across the whole
// int64 range, from -9223372036854775808 to 9223372036854775807, but refuses one more than the
// maximum. It also refuses 1234567890123456.5 as not fitting.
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
        {"a", "1000000000000001", "1000000000000001", nullptr},
        {"a", "9223372036854775807", "9223372036854775807", nullptr},
        {"a", "-9223372036854775808", "-9223372036854775808", nullptr},
        {"a", "9223372036854775808", nullptr, "Valoarea '9223372036854775808' nu incape in campul a"},
        {"a", "12345678901234567890123", nullptr, "Valoarea '12345678901234567890123' nu incape in campul a"},
        {"a", "1234567890123456.5", nullptr, "Valoarea '1234567890123456.5' nu incape in campul a"},
        {"a", "0.25", "0.25", nullptr},
        {"a", " ", nullptr, "' ' is not a valid floating point value"},
        {"a", "12 5", nullptr, "'12 5' is not a valid floating point value"},
        {"a", "12,5", nullptr, "'12,5' is not a valid floating point value"},
        {"a", "inf", nullptr, "'inf' is not a valid floating point value"},
        {"a", "", "", nullptr},
        {"s", " ", " ", nullptr},
        {"s", "O'Neil", "O'Neil", nullptr},
        {"s", "", "", nullptr},
    };
    for (const auto& c : cases) {
        db::Field& f = rs.fieldByName(c.field);
        // Resetting to "7" before each case gives a known value against which a refused write can
        // be checked.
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
                EXPECT_EQ(f.asString(), "7") << "a refused text leaves the value";
            }
        }
    }
}

TEST_F(FieldConversion, TypedValuesKeepEveryDigit) {
    db::Field& a = rs.fieldByName("a");
    // Going through setAsInteger keeps the integer exact, where a trip through double would print
    // ...992.
    a.setAsInteger(9007199254740993);  // 2^53 + 1: no double holds it
    EXPECT_EQ(a.asString(), "9007199254740993");
    EXPECT_EQ(a.asInteger(), 9007199254740993);
    a.setAsFloat(2.5);
    EXPECT_EQ(a.asString(), "2.5");
}

// Rounding is to the nearest integer, and a half goes up: 12.5 becomes 13, and -12.7 becomes -13.
TEST_F(FieldConversion, AsIntegerRoundsNumbers) {
    struct Case {
        const char* text;
        std::int64_t rounded;
    } cases[] = {{"12.7", 13}, {"12.2", 12}, {"-12.7", -13}, {"12.5", 13}};
    for (const auto& c : cases) {
        rs.fieldByName("a").setAsString(c.text);
        EXPECT_EQ(rs.fieldByName("a").asInteger(), c.rounded) << c.text;
    }
}

// Empty text stores null in every kind. Null reads back as empty text and as zero from the numeric
// accessors.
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
    // cancel leaves edit mode, so the write throws and the stored 'x' stays.
    rs.cancel();
    EXPECT_THROW(rs.fieldByName("s").setAsString("y"), db::DatabaseError);
    EXPECT_EQ(rs.fieldByName("s").asString(), "x");
}

}  // namespace
