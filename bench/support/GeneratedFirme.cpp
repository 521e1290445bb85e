/*
 * Builds the firme test databases the benchmarks open: generatedDatabase maps a row count to a
 * file in the temporary directory, and generateFirme fills it. An existing file is kept only when
 * its firme table already holds exactly the requested number of rows; otherwise it is removed and
 * created anew. Values come from an mt19937 seeded with 42, so a given count yields the same rows
 * on every run of the same build. All inserts run in one transaction, binding every column of
 * store::firmeColumns in order.
 */
#include "GeneratedFirme.h"

#include <filesystem>
#include <random>

#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "store/Columns.h"
#include "store/NewDatabase.h"

namespace benchsupport {

namespace {

// std::get throws if the count does not come back as a 64-bit integer. That exception, like any
// other from opening or querying, is caught by generateFirme.
int rowCount(const std::string& path) {
    db::Connection con(path);
    db::Query q(con, "select count(*) from firme");
    q.step();
    return static_cast<int>(std::get<std::int64_t>(q.column(0)));
}

}  // namespace

void generateFirme(const std::string& path, int count) {
    namespace fs = std::filesystem;
    // A file that cannot be read as a firme database falls through to removal, just like one with
    // the wrong row count.
    if (fs::exists(path)) {
        try {
            if (rowCount(path) == count) return;
        } catch (...) {
        }
        fs::remove(path);
    }
    store::createDatabase(path);
    db::Connection con(path);
    con.exec("BEGIN");
    db::Query ins(con, store::insertFirmeSql());
    std::mt19937 rng(42);
    auto num = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* streets[] = {"Mihai Viteazu", "Stefan cel Mare", "Unirii", "Republicii", "Libertatii"};
    const char* towns[] = {"CLUJ-NAPOCA", "IASI", "TIMISOARA", "BRASOV", "CONSTANTA", "BUCURESTI"};
    for (int i = 0; i < count; ++i) {
        ins.reset();
        const bool cnp = i % 10 == 0;
        // Every tenth row gets a thirteen-digit code starting with 1. For example, i = 10 gives
        // "1700000079190", because % binds tighter than +. Other rows get 1000000 + (i·7919) mod
        // 98999999; for example, i = 1 gives "1007919".
        std::string cui = cnp ? "1" + std::to_string(700000000000LL + i * 7919LL % 299999999999LL)
                              : std::to_string(1000000 + (i * 7919LL) % 98999999);
        // Every twentieth row is bankrupt and gets liquidator values. Since 20 is a multiple of
        // 10, each bankrupt row also has a thirteen-digit code, row 0 included.
        const bool bankrupt = i % 20 == 0;
        auto text = [&](std::string_view col) -> db::Value {
            if (col == "cui") return cui;
            if (col == "denumire") return "FIRMA DE TEST NUMARUL " + std::to_string(i);
            if (col == "codjudet")
                return std::string(num(1, 40) < 10 ? "0" : "") + std::to_string(num(1, 40));
            if (col == "loc" || col == "lloc") return std::string(towns[num(0, 5)]);
            if (col == "str" || col == "lstr") return std::string(streets[num(0, 4)]);
            if (col == "nr" || col == "lnr") return std::to_string(num(1, 200));
            if (col == "bloc" || col == "lbloc") return "B" + std::to_string(num(1, 30));
            if (col == "scara" || col == "lscara") return std::string(1, static_cast<char>('A' + num(0, 3)));
            if (col == "ap" || col == "lap") return std::to_string(num(1, 80));
            if (col == "codpostal" || col == "lcodpostal") return std::to_string(num(100000, 999999));
            if (col == "telefon" || col == "ltelefon") return "07" + std::to_string(num(20000000, 99999999));
            if (col == "email" || col == "lemail") return "contact" + std::to_string(i) + "@firma.ro";
            if (col == "banca") return std::string("BANCA TRANSILVANIA");
            if (col == "cont") return "RO49AAAA1B31007593840000";
            if (col == "lcui") return bankrupt ? std::string("123456789") : std::string("0");
            if (col == "ldenumire") return bankrupt ? std::string("LICHIDATOR IPURL") : std::string(" ");
            if (col == "lcodjudet") return bankrupt ? std::string("12") : std::string(" ");
            if (col == "numerep") return std::string("POPESCU");
            if (col == "prenumerep") return std::string("ION");
            if (col == "funcrep") return std::string("ADMINISTRATOR");
            // Any text column without its own case is stored as a single space.
            return std::string(" ");
        };
        // Parameters are bound by position, starting at 1 as SQLite numbers them, in the order of
        // firmeColumns.
        int p = 1;
        for (std::string_view col : store::firmeColumns) {
            db::Value v;
            // The named integer columns are tested before the prefix and first-letter tests. For
            // this reason prefix, which begins with p, gets 0..13 rather than 0..50000.
            if (col == "prefix")
                v = std::int64_t{num(0, 13)};
            else if (col == "sufix")
                v = std::int64_t{num(0, 5)};
            else if (col == "sector" || col == "lsector")
                v = std::int64_t{0};
            else if (col == "faliment")
                v = std::int64_t{bankrupt ? 1 : 0};
            else if (col == "lzi")
                v = std::int64_t{bankrupt ? num(1, 28) : 0};
            else if (col == "lln")
                v = std::int64_t{bankrupt ? num(1, 12) : 0};
            else if (col == "lan")
                v = std::int64_t{bankrupt ? num(2000, 2006) : 0};
            else if (col.starts_with("c25") || col.starts_with("c75") || col[0] == 'd' || col[0] == 'p')
                v = std::int64_t{num(0, 50000)};
            else
                v = text(col);
            ins.bind(p++, v);
        }
        ins.run();
    }
    con.exec("COMMIT");
}

std::string generatedDatabase(int count) {
    // With a count of 1000 the file is itmdecl-bench-1000.itm. The same path is shared by every
    // benchmark program and run, so later runs reuse the file once its row count matches.
    auto path = std::filesystem::temp_directory_path() / ("itmdecl-bench-" + std::to_string(count) + ".itm");
    generateFirme(path.string(), count);
    return path.string();
}

}  // namespace benchsupport
