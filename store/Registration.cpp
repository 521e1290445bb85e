/*
 * Implements the registration checks over a RegistrationRecord, so one rule serves a record set
 * through RecordSetRow and any other record that is supplied. checkRegistration walks the
 * organisation's fields and then, when needed, the liquidator's. It writes defaults as it goes and
 * returns at the first stop, calling filled, applyBucharestRule and liquidationDateValid along the
 * way.
 */
#include "store/Registration.h"

#include <charconv>

#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "store/CodFiscal.h"

namespace store {

std::string RecordSetRow::text(std::string_view column) const {
    return rs_.fieldByName(column).asString();
}

std::int64_t RecordSetRow::integer(std::string_view column) const {
    return rs_.fieldByName(column).asInteger();
}

void RecordSetRow::setText(std::string_view column, const std::string& value) {
    rs_.fieldByName(column).setAsString(value);
}

void RecordSetRow::setInteger(std::string_view column, std::int64_t value) {
    rs_.fieldByName(column).setAsInteger(value);
}

bool filled(std::string_view text) {
    // Any byte above 0x20 counts, every byte of a UTF-8 letter included; a text of only blanks and
    // control bytes is not filled.
    for (unsigned char c : text)
        if (c > ' ') return true;
    return false;
}

bool isBucharest(std::string_view county) {
    return county == kBucuresti;
}

bool applyBucharestRule(RegistrationRecord& record, std::string_view county, std::string_view sectorColumn,
                        std::string_view localityColumn) {
    // Outside Bucharest the sector is cleared without being read, so a non-numeric sector there
    // cannot throw.
    if (!isBucharest(county)) {
        record.setInteger(sectorColumn, 0);
        return true;
    }
    // In Bucharest the sector is read as an integer, which throws db::ConvertError for a text that
    // is not one. A sector of 0 or less returns false before the locality is written.
    if (record.integer(sectorColumn) < 1) return false;
    record.setText(localityColumn, std::string(county));
    return true;
}

namespace {

// An edit's text as an integer, as the window's conversion reads it (blanks around, an optional sign).
std::optional<int> integerText(std::string_view text) {
    // Blanks are trimmed, one leading '+' is skipped and from_chars reads a '-' itself. The whole
    // rest must be consumed, so "12a", "" and a lone "+" are refused, as is a number past the
    // range of int.
    text = db::trimBlanks(text);
    int value = 0;
    const char* first = text.data();
    if (!text.empty() && text.front() == '+') ++first;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || first == end) return std::nullopt;
    return value;
}

}  // namespace

bool liquidationDateValid(std::string_view day, std::string_view month, std::string_view year) {
    const auto d = integerText(day), m = integerText(month), y = integerText(year);
    if (!d || !m || !y || *y < 1 || *y > 9999 || *m < 1 || *m > 12 || *d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year and 1900 is not, so 29/2/1900 fails and 29/2/2000
    // passes.
    const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
    return *d <= kDays[*m - 1] + (*m == 2 && leap ? 1 : 0);
}

std::optional<RegistrationStop> checkRegistration(RegistrationRecord& r, const RegistrationInputs& in) {
    using Stop = RegistrationStop;
    auto empty = [&](std::string_view column) { return !filled(r.text(column)); };
    // Writes the default only into an empty column, and defaults written before a later stop
    // remain in the record.
    auto byDefault = [&](std::string_view column, const char* value) {
        if (empty(column)) r.setText(column, value);
    };

    if (empty("denumire")) return Stop{"Va rugam sa completati campul 'denumire'", "denumire"};
    if (empty("codjudet")) return Stop{"Va rugam sa completati campul 'Judet'", "codjudet"};
    if (empty("loc")) return Stop{"Va rugam sa completati campul 'localitate'", "loc"};
    if (empty("str")) return Stop{"Va rugam sa completati campul 'strada'", "str"};
    byDefault("nr", "F.N.");
    if (empty("numerep")) return Stop{"Va rugam sa completati campul 'Nume reprezentant'", "numerep"};
    if (empty("prenumerep")) return Stop{"Va rugam sa completati campul 'Prenume reprezentant'", "prenumerep"};
    if (empty("funcrep")) return Stop{"Va rugam sa completati campul 'Functie reprezentant'", "funcrep"};
    byDefault("banca", "fara banca");
    byDefault("cont", "fara iban");
    if (!applyBucharestRule(r, in.county, "sector", "loc")) return Stop{"Completati corect campul sector", "sector"};

    // The liquidator checks run when the organisation is in bankruptcy or the liquidator group is
    // enabled; otherwise the record passes here.
    if (r.integer("faliment") == 0 && !in.liquidatorGroupEnabled) return std::nullopt;
    if (!codFiscalValid(r.text("lcui"))) return Stop{"Va rugam sa completati campul 'CUI Lichidator'", "lcui"};
    if (empty("ldenumire")) return Stop{"Va rugam sa completati campul 'Denumire Lichidator'", "ldenumire"};
    if (empty("lcodjudet")) return Stop{"Va rugam sa completati campul 'Judet Lichidator'", "lcodjudet"};
    if (empty("lloc")) return Stop{"Va rugam sa completati campul 'Localitate Lichidator'", "lloc"};
    if (empty("lstr")) return Stop{"Va rugam sa completati campul 'strada'", "lstr"};
    byDefault("lnr", "F.N.");
    if (!applyBucharestRule(r, in.liquidatorCounty, "lsector", "lloc"))
        return Stop{"Completati corect campul sector lichidator", "lsector"};
    if (!liquidationDateValid(in.day, in.month, in.year))
        return Stop{"Data incorecta!\nVa rugam sa completati corect campurile!", "lzi"};
    return std::nullopt;
}

}  // namespace store
