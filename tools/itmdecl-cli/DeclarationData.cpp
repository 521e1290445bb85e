// The declaration database as a template printer's data module.
#include "tools/itmdecl-cli/DeclarationData.h"

#include <sqlite3.h>

#include <array>

#include "framework/db/Errors.h"
#include "store/Amounts.h"
#include "store/Prefixes.h"

namespace cli {

namespace {

// SQL side of denumire_completa(prefix, denumire, sufix): a NULL denumire becomes an empty name,
// and SQLITE_TRANSIENT makes SQLite copy the result because `full` is gone when this returns.
void denumireCompletaSql(sqlite3_context* context, int, sqlite3_value** args) {
    const unsigned char* name = sqlite3_value_text(args[1]);
    const std::string full =
        store::denumireCompleta(sqlite3_value_int64(args[0]), name ? reinterpret_cast<const char*>(name) : "",
                                sqlite3_value_int64(args[2]));
    sqlite3_result_text(context, full.data(), int(full.size()), SQLITE_TRANSIENT);
}

// One parenthesised sum, year by year and prefix by prefix within a year, each column wrapped in
// coalesce so a NULL counts as 0: prefixes {c25, d} and year 2000 give "(coalesce(f.c252000, 0) +
// coalesce(f.d2000, 0))". The prefix list must end with a null pointer.
std::string sumOf(const char* const* prefixes, int years[], int yearCount) {
    std::string sum;
    for (int y = 0; y < yearCount; ++y)
        for (int p = 0; prefixes[p]; ++p) {
            if (!sum.empty()) sum += " + ";
            sum += "coalesce(f." + std::string(prefixes[p]) + std::to_string(years[y]) + ", 0)";
        }
    return "(" + sum + ")";
}

// Refuses, before anything is printed, an organisation whose amount is no whole number of 64
// bits (store::AmountError naming the first, in code order): SQL would add 'abc' as 0 and
// 1e308 to INF. Reads the rows the print has already loaded, and leaves the first current.
void checkAmounts(db::TReadOnlyQuery& firme) {
    if (!firme.active()) firme.open();
    const db::RecordSet& rows = firme.recordSet();
    std::array<int, store::kAmountColumns> at{};
    for (std::size_t i = 0; i < at.size(); ++i)
        at[i] = firme.fieldByName(store::amountColumns[i]).index();
    const int cui = firme.fieldByName("cui").index();
    const int total = firme.recordCount();
    // first() for row 0 and next() after it, so the walk moves the query's own current record.
    for (int n = 0; n < total; ++n) {
        if (n == 0)
            firme.first();
        else
            firme.next();
        for (std::size_t i = 0; i < at.size(); ++i) {
            const db::Value v = rows.currentValue(at[i]);
            // Only a value not stored as a 64-bit integer goes to checkedAmount, with the row's
            // cui and the column name for its message.
            if (!std::holds_alternative<std::int64_t>(v))
                store::checkedAmount(db::valueToText(rows.currentValue(cui)), store::amountColumns[i], v);
        }
    }
    firme.first();
}

}  // namespace

// Must run on a connection before any query calling denumire_completa is prepared on it; a failed
// registration throws with the connection's message.
void registerDeclarationFunctions(db::Connection& connection) {
    const int rc = sqlite3_create_function(connection.handle(), "denumire_completa", 3,
                                           SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, denumireCompletaSql,
                                           nullptr, nullptr);
    if (rc != SQLITE_OK) throw db::DatabaseError(connection.errorMessage());
}

std::string firmeListSql() {
    // Four prefixes times the six years give the 24 terms of total; the single year 2006 gives the
    // four of restante.
    static const char* const amounts[] = {"c25", "c75", "d", "p", nullptr};
    int years[] = {2000, 2001, 2002, 2003, 2004, 2005};
    int arrears[] = {2006};
    // The left join keeps an organisation whose county code has no row in judete; coalesce then
    // makes its judet empty.
    return "select f.*, denumire_completa(f.prefix, f.denumire, f.sufix) as denumireCompleta, "
           "coalesce(j.denumire, '') as judet, " +
           sumOf(amounts, years, 6) + " as total, " + sumOf(amounts, arrears, 1) +
           " as restante from firme f left join judete j on j.codjudet = f.codjudet order by f.cui";
}

std::unique_ptr<templateprint::TDataModule> declarationDataModule(const std::string& databasePath) {
    auto module =
        std::make_unique<templateprint::TDataModule>(std::make_unique<db::Connection>(databasePath));
    // Registered before the queries are added, since qryFirme calls denumire_completa.
    registerDeclarationFunctions(*module->connection());
    module->addReadOnlyQuery("qryFirme", firmeListSql());
    module->addReadOnlyQuery("qryJudete", "select codjudet, denumire from judete order by codjudet");
    // The query is looked up once and captured, so the check walks the same qryFirme the print
    // reads.
    module->checkData = [firme = module->findReadOnlyQuery("qryFirme")] { checkAmounts(*firme); };
    return module;
}

}  // namespace cli
