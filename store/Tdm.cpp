#include "store/Tdm.h"

#include <algorithm>
#include <vector>

#include "framework/db/Errors.h"
#include "framework/db/Query.h"
#include "store/Columns.h"
#include "store/Prefixes.h"
#include "store/RecordPreparation.h"
#include "store/Safekeeping.h"

namespace store {

namespace {

std::vector<std::string> columnsOf(db::Connection& con, const char* table) {
    db::Query q(con, std::string("PRAGMA table_info(") + table + ")");
    std::vector<std::string> names;
    while (q.step())
        names.push_back(db::valueToText(q.column(1)));
    return names;
}

// A table the program reads must hold every column it names: a missing one would
// otherwise surface only at the first save, as a failure of that save.
void checkColumns(db::Connection& con, const char* table, const std::vector<std::string_view>& wanted) {
    const std::vector<std::string> have = columnsOf(con, table);
    if (have.empty()) throw db::DatabaseError("Baza de date " + con.path() + " nu are tabela " + table);
    std::string missing;
    int count = 0;
    for (std::string_view name : wanted) {
        const bool present = std::any_of(have.begin(), have.end(),
                                         [&](const std::string& h) { return db::equalsNoCase(h, name); });
        if (present) continue;
        missing += (count++ ? ", " : "") + std::string(name);
    }
    if (count > 0)
        throw db::DatabaseError("Tabelei " + std::string(table) + " din baza de date " + con.path() +
                                (count == 1 ? " ii lipseste coloana: " : " ii lipsesc coloanele: ") +
                                missing);
    // Record preparation leaves the first column alone: it must be the row key.
    if (!db::equalsNoCase(have.front(), wanted.front()))
        throw db::DatabaseError("Tabela " + std::string(table) + " din baza de date " + con.path() +
                                " trebuie sa inceapa cu coloana " + std::string(wanted.front()));
}

}  // namespace

void checkDeclarationTables(db::Connection& con) {
    std::vector<std::string_view> firme{"id"};
    firme.insert(firme.end(), firmeColumns.begin(), firmeColumns.end());
    checkColumns(con, "firme", firme);
    checkColumns(con, "judete", {"codjudet", "denumire"});
}

Tdm::Tdm(const std::string& databasePath)
    : con(databasePath),
      uFirmez{insertFirmeSql(), modifyFirmeSql(), deleteFirmeSql()},
      qryFirme(con, kSelectFirme),
      sFirme(&qryFirme),
      qryJudete(con, kSelectJudete),
      sJudete(&qryJudete),
      qryJudL(con, kSelectJudete),
      sJudL(&qryJudL) {
    qryFirme.setUpdateSql(uFirmez.insertSql, uFirmez.modifySql, uFirmez.deleteSql);
    qryFirme.beforePost = [this](db::RecordSet& ds) {
        copyBeforeTheDaysFirstChange();
        qryFirmeBeforePost(ds);
    };
    qryFirme.beforeDelete = [this](db::RecordSet&) { copyBeforeTheDaysFirstChange(); };
    // The program is the database's only writer (it holds the lock): a saved row is read back alone.
    qryFirme.setRowRefresh("select * from firme where id = ?", "cui");
    checkDeclarationTables(con);
    qryFirme.open();
    qryJudete.open();
    qryJudL.open();
}

void Tdm::copyBeforeTheDaysFirstChange() {
    if (!automaticCopies) return;
    const std::string day = today();
    if (copiedOn_ == day) return;
    copiedOn_ = day;
    // A copy made earlier today (by an earlier start of the program) counts.
    if (automaticCopyMadeOn(con.path(), day)) return;
    try {
        makeAutomaticCopy(con, con.path());
    } catch (const db::DatabaseError& e) {
        if (onCopyFailed)
            onCopyFailed("Copia automata a bazei de date nu a putut fi facuta; modificarea se salveaza totusi.\n" +
                         std::string(e.what()));
    }
}

void Tdm::qryFirmeBeforePost(db::RecordSet& ds) {
    prepareRecord(ds);
    if (onDenumireCompleta) onDenumireCompleta(denumireCompleta());
}

std::string Tdm::denumireCompleta() {
    // Integer columns read through asInteger; a non-numeric prefix would throw,
    // which the schema's INTEGER columns and the composer never produce.
    return store::denumireCompleta(qryFirme.fieldByName("prefix").asInteger(),
                                   qryFirme.fieldByName("denumire").asString(),
                                   qryFirme.fieldByName("sufix").asInteger());
}

}  // namespace store
