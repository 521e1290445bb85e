// The data module itmdecl-cli's templates print the declaration database through: its
// organisations and counties as read-only queries, with the columns a listing wants computed
// beside the stored ones. The template printer itself knows no declaration table.
//
//   qryFirme   every column of `firme`, ordered by cui, and
//              denumireCompleta  the full name (prefix + denumire + sufix)
//              judet             the county's name (empty for an unknown county code)
//              total             the total owed for 2000 to 2005: the 24 amount columns
//                                c25*, c75*, d*, p* of those years, as the declaration adds them
//              restante          the obligations unpaid at 31 January 2006 (c252006 + c752006 +
//                                d2006 + p2006)
//   qryJudete  codjudet, denumire of `judete`, ordered by codjudet
#pragma once

#include <memory>
#include <string>

#include "templateprint/TDataModule.h"

namespace cli {

// Opens the database file (which must exist; db::DatabaseError otherwise) and the queries above.
// A print over the module first checks every organisation's amounts: one that is not a whole
// number of 64 bits stops it with store::AmountError, before anything is printed.
std::unique_ptr<templateprint::TDataModule> declarationDataModule(const std::string& databasePath);

// The select of qryFirme, for callers that build their own module over a connection on which
// registerDeclarationFunctions has run.
std::string firmeListSql();
// Makes denumire_completa(prefix, denumire, sufix) known to SQL on this connection.
void registerDeclarationFunctions(db::Connection& connection);

}  // namespace cli
