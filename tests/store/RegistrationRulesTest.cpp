// The registration as a plain rule: each check in its order with its message and the column
// whose control takes the focus, the defaults written on the way, the Bucharest rule and the
// liquidation date.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "framework/db/Errors.h"
#include "store/Registration.h"

namespace {

// A record of texts by column; integers read as the fields read them.
struct MapRecord : store::RegistrationRecord {
    // std::less<> lets find take a std::string_view without building a std::string. A column never
    // set reads as empty text.
    std::map<std::string, std::string, std::less<>> values;
    std::string text(std::string_view c) const override {
        const auto it = values.find(c);
        return it == values.end() ? std::string() : it->second;
    }
    // An empty text reads as 0. Otherwise std::stoll must consume every character: " 7" passes
    // because leading blanks are skipped, while "12A" (2 of 3 used) or an out-of-range value end
    // in ConvertError::notInteger.
    std::int64_t integer(std::string_view c) const override {
        const std::string t = text(c);
        if (t.empty()) return 0;
        try {
            std::size_t used = 0;
            const long long v = std::stoll(t, &used);
            if (used == t.size()) return v;
        } catch (const std::exception&) {
        }
        throw db::ConvertError::notInteger(t);
    }
    void setText(std::string_view c, const std::string& v) override { values[std::string(c)] = v; }
    // Integers are kept as decimal text, so a later text() or integer() of that column reads them
    // back.
    void setInteger(std::string_view c, std::int64_t v) override { values[std::string(c)] = std::to_string(v); }
};

// An organisation from Cluj in bankruptcy, its liquidator from Brasov: every check passes.
MapRecord complete() {
    // Cluj is not Bucharest, so sector 4 and lsector 2 are expected to be reset to 0 on a passing
    // check.
    MapRecord r;
    r.values = {{"denumire", "ALFA"},     {"codjudet", "12"},       {"loc", "CLUJ-NAPOCA"}, {"str", "MOTILOR"},
                {"nr", "5"},              {"numerep", "POP"},       {"prenumerep", "ION"},  {"funcrep", "ADMIN"},
                {"banca", "BT"},          {"cont", "RO49"},         {"sector", "4"},        {"faliment", "1"},
                {"lcui", "19"},           {"ldenumire", "LICH SA"}, {"lcodjudet", "08"},    {"lloc", "BRASOV"},
                {"lstr", "LUNGA"},        {"lnr", "3"},             {"lsector", "2"}};
    return r;
}
store::RegistrationInputs inputs() {
    // The counties are CLUJ and BRASOV, the liquidator group is disabled, and the date is
    // 29.02.2004, a valid leap day.
    return {"CLUJ", "BRASOV", false, "29", "02", "2004"};
}

// Each case spoils one value of an otherwise passing record. It expects the stop's message and the
// column whose control takes the focus. A name of blanks and a tab counts as empty. A ten-digit
// lcui is refused as a code although it is all digits. The liquidator's street shares the
// organisation's message but focuses lstr. Both date failures focus lzi.
TEST(RegistrationRules, EachCheckInItsOrder) {
    struct Case {
        const char* name;
        std::function<void(MapRecord&, store::RegistrationInputs&)> spoil;
        // A nullptr here means checkRegistration must return no stop.
        const char* message;  // nullptr: the record may be saved
        const char* column;
    };
    const Case cases[] = {
        {"complete", [](auto&, auto&) {}, nullptr, ""},
        {"name of blanks", [](MapRecord& r, auto&) { r.values["denumire"] = " \t "; },
         "Va rugam sa completati campul 'denumire'", "denumire"},
        {"county", [](MapRecord& r, auto&) { r.values["codjudet"] = " "; }, "Va rugam sa completati campul 'Judet'", "codjudet"},
        {"locality", [](MapRecord& r, auto&) { r.values["loc"] = ""; }, "Va rugam sa completati campul 'localitate'", "loc"},
        {"street", [](MapRecord& r, auto&) { r.values["str"] = ""; }, "Va rugam sa completati campul 'strada'", "str"},
        {"representative's name", [](MapRecord& r, auto&) { r.values["numerep"] = ""; },
         "Va rugam sa completati campul 'Nume reprezentant'", "numerep"},
        {"representative's first name", [](MapRecord& r, auto&) { r.values["prenumerep"] = ""; },
         "Va rugam sa completati campul 'Prenume reprezentant'", "prenumerep"},
        {"representative's function", [](MapRecord& r, auto&) { r.values["funcrep"] = ""; },
         "Va rugam sa completati campul 'Functie reprezentant'", "funcrep"},
        {"Bucharest without a sector",
         [](MapRecord& r, store::RegistrationInputs& in) {
             in.county = "BUCURESTI";
             r.values["sector"] = "0";
         },
         "Completati corect campul sector", "sector"},
        {"liquidator's code of ten digits", [](MapRecord& r, auto&) { r.values["lcui"] = "1234567897"; },
         "Va rugam sa completati campul 'CUI Lichidator'", "lcui"},
        {"liquidator's name", [](MapRecord& r, auto&) { r.values["ldenumire"] = ""; },
         "Va rugam sa completati campul 'Denumire Lichidator'", "ldenumire"},
        {"liquidator's county", [](MapRecord& r, auto&) { r.values["lcodjudet"] = ""; },
         "Va rugam sa completati campul 'Judet Lichidator'", "lcodjudet"},
        {"liquidator's locality", [](MapRecord& r, auto&) { r.values["lloc"] = ""; },
         "Va rugam sa completati campul 'Localitate Lichidator'", "lloc"},
        {"liquidator's street", [](MapRecord& r, auto&) { r.values["lstr"] = ""; },
         "Va rugam sa completati campul 'strada'", "lstr"},
        {"liquidator in Bucharest without a sector",
         [](MapRecord& r, store::RegistrationInputs& in) {
             in.liquidatorCounty = "BUCURESTI";
             r.values["lsector"] = "";
         },
         "Completati corect campul sector lichidator", "lsector"},
        {"29 February of a common year", [](auto&, store::RegistrationInputs& in) { in.year = "2005"; },
         "Data incorecta!\nVa rugam sa completati corect campurile!", "lzi"},
        {"empty day", [](auto&, store::RegistrationInputs& in) { in.day = ""; },
         "Data incorecta!\nVa rugam sa completati corect campurile!", "lzi"},
        {"not in bankruptcy, group disabled: no liquidator check",
         [](MapRecord& r, store::RegistrationInputs& in) {
             // With faliment 0 and the group disabled, an empty lcui and an empty day pass, so no
             // liquidator or date check runs.
             r.values["faliment"] = "0";
             r.values["lcui"] = "";
             in.day = "";
         },
         nullptr, ""},
        {"not in bankruptcy, group enabled: the liquidator is checked",
         [](MapRecord& r, store::RegistrationInputs& in) {
             r.values["faliment"] = "0";
             // An enabled group brings the liquidator checks back even with faliment 0.
             in.liquidatorGroupEnabled = true;
             r.values["ldenumire"] = "";
         },
         "Va rugam sa completati campul 'Denumire Lichidator'", "ldenumire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapRecord r = complete();
        store::RegistrationInputs in = inputs();
        c.spoil(r, in);
        const auto stop = store::checkRegistration(r, in);
        if (!c.message) {
            // The streamed text is built only when the expectation fails, that is when stop holds
            // a value.
            EXPECT_FALSE(stop) << stop->message;
        } else {
            ASSERT_TRUE(stop);
            // RegistrationStop is compared as a whole, message and column together.
            EXPECT_EQ(*stop, (store::RegistrationStop{c.message, c.column}));
        }
    }
}

// The defaults of the steps passed are written, also when a later check stops; those after the
// stop are not.
TEST(RegistrationRules, DefaultsOfTheStepsPassed) {
    // Blank nr, banca, cont and lnr are to be defaulted. The empty funcrep makes the check stop
    // partway.
    MapRecord r = complete();
    for (const char* column : {"nr", "banca", "cont", "lnr"})
        r.values[column] = " ";
    r.values["funcrep"] = "";
    EXPECT_TRUE(store::checkRegistration(r, inputs()));
    // The nr default is written before the funcrep check that stops. banca's default comes after
    // that check, so banca stays a blank.
    EXPECT_EQ(r.values["nr"], "F.N.");
    EXPECT_EQ(r.values["banca"], " ") << "after the stop";

    r.values["funcrep"] = "ADMIN";
    // Once funcrep is filled, every step runs and every default is written.
    EXPECT_FALSE(store::checkRegistration(r, inputs()));
    EXPECT_EQ(r.values["banca"], "fara banca");
    EXPECT_EQ(r.values["cont"], "fara iban");
    EXPECT_EQ(r.values["lnr"], "F.N.");
    // Outside Bucharest a sector is reset to 0, here from 4 and, for the liquidator, from 2.
    EXPECT_EQ(r.values["sector"], "0") << "outside Bucharest";
    EXPECT_EQ(r.values["lsector"], "0");
}

// With both counties BUCURESTI, any typed locality is replaced by BUCURESTI and the sector is
// kept.
TEST(RegistrationRules, BucharestIsItsOwnLocality) {
    MapRecord r = complete();
    store::RegistrationInputs in = inputs();
    in.county = "BUCURESTI";
    in.liquidatorCounty = "BUCURESTI";
    r.values["loc"] = "ORICE";
    EXPECT_FALSE(store::checkRegistration(r, in));
    EXPECT_EQ(r.values["loc"], "BUCURESTI");
    EXPECT_EQ(r.values["sector"], "4");
    EXPECT_EQ(r.values["lloc"], "BUCURESTI");
    // Compared as shown: another spelling is another county.
    in.county = "Bucuresti";
    r.values["sector"] = "4";
    EXPECT_FALSE(store::checkRegistration(r, in));
    EXPECT_EQ(r.values["sector"], "0");
}

TEST(RegistrationRules, AnOtherCharacterInTheLiquidatorsCodeIsAConversionError) {
    MapRecord r = complete();
    r.values["lcui"] = "12A";
    // A non-digit in lcui ends in a thrown ConvertError, not in a RegistrationStop.
    EXPECT_THROW(store::checkRegistration(r, inputs()), db::ConvertError);
}

// Leap years follow the Gregorian rule: 2004 and 2000 have 29 February, while 2005 and 1900 do
// not. 31 April is refused. Year 9999 passes and year 0 is refused, as are month 13, day 0, an
// empty day and "1a". Blanks around the day (" 7") or month ("1 ") are accepted.
TEST(RegistrationRules, LiquidationDates) {
    const struct {
        const char *day, *month, *year;
        bool valid;
    } cases[] = {
        {"29", "02", "2004", true},  {"29", "02", "2005", false}, {"29", "02", "1900", false},
        {"29", "02", "2000", true},  {"31", "04", "2005", false}, {"31", "12", "9999", true},
        {"1", "1", "0", false},      {"1", "13", "2005", false},  {"0", "1", "2005", false},
        {"", "1", "2005", false},    {"1a", "1", "2005", false},  {" 7", "1 ", "2005", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::liquidationDateValid(c.day, c.month, c.year), c.valid)
            << c.day << "." << c.month << "." << c.year;
}

}  // namespace
