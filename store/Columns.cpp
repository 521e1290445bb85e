/*
 * Holds the 65 column names of firme after id and derives the save and delete statements from
 * them, so each column is named in one place. joined() builds every column list, and the three
 * statement functions build their text on the first call and return that same string afterwards.
 */
#include "store/Columns.h"

namespace store {

const std::array<std::string_view, kFirmeColumns> firmeColumns = {
    "cui",    "prefix",   "denumire", "sufix",     "codjudet",   "loc",     "sector",   "str",
    "nr",     "bloc",     "scara",    "ap",        "codpostal",  "telefon", "email",    "banca",
    "cont",   "faliment", "lcui",     "ldenumire", "lcodjudet",  "lloc",    "lsector",  "lstr",
    "lnr",    "lbloc",    "lscara",   "lap",       "lcodpostal", "lemail",  "ltelefon", "lzi",
    "lln",    "lan",      "c252000",  "c752000",   "d2000",      "p2000",   "c252001",  "c752001",
    "d2001",  "p2001",    "c252002",  "c752002",   "d2002",      "p2002",   "c252003",  "c752003",
    "d2003",  "p2003",    "c252004",  "c752004",   "d2004",      "p2004",   "c252005",  "c752005",
    "d2005",  "p2005",    "c252006",  "c752006",   "d2006",      "p2006",   "numerep",  "prenumerep",
    "funcrep"};

const char* const kSelectFirme = "select * from firme order by cui";
const char* const kSelectJudete = "select * from judete order by denumire";

namespace {

// The separator goes before every name but the first. With assign each item reads "cui = :cui";
// without it, the prefix and then the name, e.g. ":cui" for the values or "cui" for the column
// list.
std::string joined(std::string_view prefix, std::string_view separator, bool assign) {
    std::string out;
    for (size_t i = 0; i < firmeColumns.size(); ++i) {
        if (i) out += separator;
        if (assign) {
            out += firmeColumns[i];
            out += " = ";
        }
        out += prefix;
        out += firmeColumns[i];
    }
    return out;
}

}  // namespace

const std::string& insertFirmeSql() {
    static const std::string sql = "INSERT INTO firme\n  (" + joined("", ", ", false) + ")\nVALUES\n  (" +
                                   joined(":", ", ", false) + ")";
    return sql;
}

const std::string& modifyFirmeSql() {
    static const std::string sql =
        "UPDATE firme SET\n  " + joined(":", ",\n  ", true) + "\nWHERE\n  (id = :OLD_id)";
    return sql;
}

const std::string& deleteFirmeSql() {
    static const std::string sql = "DELETE FROM firme\nWHERE\n  (id = :OLD_id)";
    return sql;
}

}  // namespace store
