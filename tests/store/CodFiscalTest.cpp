// The fiscal code check: C.U.I. and C.N.P. control digits, lengths, conversion errors.
#include <gtest/gtest.h>

#include "framework/db/Errors.h"
#include "store/CodFiscal.h"

namespace {

TEST(CodFiscalValid, Results) {
    struct Case {
        const char* code;
        bool valid;
    } cases[] = {
        {"", false},
        {"7", false},
        {"0", false},  // one character is never a code, whatever its digit
        {"19", true},  // 0000000019: S = 2, 20 mod 11 = 9
        {"18", false},
        {"60", true},  // S = 12, 120 mod 11 = 10, checked against 0
        {"61", false},
        {"123456789", true},    // S = 123, 1230 mod 11 = 9
        {"1234567897", false},  // ten characters are never a C.U.I.
        {"14399840", true},     // a real registration code
        {"2850101000002", true},
        {"2850101000003", false},
        {"1800101000001", true},  // remainder 10 and a final 1
        {"1800101000000", false},
        {"1960512042182", true},  // digits under the weights 7 and 9 at the end
        {"5000101123457", true},
        {"5000101123455", false},
        {"12345678901A", false},    // 12 characters: no conversion
        {"ABCDEFGHIJKLMN", false},  // 14 characters
        {"1234567890", false},
        {"12345678901", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::codFiscalValid(c.code), c.valid) << "'" << c.code << "'";
}

TEST(CodFiscalValid, NonDigitIsAConversionError) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"12A", "'A' is not a valid integer value"},
        {" 19", "' ' is not a valid integer value"},
        {"19 ", "' ' is not a valid integer value"},
        {"A9", "'A' is not a valid integer value"},
        {"285010100000X", "'X' is not a valid integer value"},
        {"1-2", "'-' is not a valid integer value"},
        {"1\xC8\x98"
         "2",
         "'\xC8\x98' is not a valid integer value"},  // a Romanian letter, named whole
    };
    for (const auto& c : cases) {
        try {
            store::codFiscalValid(c.code);
            ADD_FAILURE() << "no error for '" << c.code << "'";
        } catch (const db::ConvertError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.code;
        }
    }
}

}  // namespace
