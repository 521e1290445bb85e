// The data module: the connection to the declaration database and the record
// sets every window reads and writes through.
#pragma once

#include <functional>
#include <string>

#include "framework/db/Connection.h"
#include "framework/db/DataSource.h"
#include "framework/db/RecordSet.h"

namespace store {

// Throws db::DatabaseError naming what is missing when the database lacks a table, or a column
// the program uses, or when firme does not begin with its key id.
void checkDeclarationTables(db::Connection& con);

// Opens the database file (which must exist with both tables) and the three
// record sets. Throws db::DatabaseError with SQLite's message when the file is
// missing or is not a database, and with a message naming what is missing when
// a table, or a column the program uses, is absent; nothing is created.
class Tdm {
  public:
    static constexpr const char* kDatabasePath = "data/date.itm";

    explicit Tdm(const std::string& databasePath = kDatabasePath);

    // The insert, modify and delete statements that save qryFirme's rows.
    struct UpdateStatements {
        std::string insertSql, modifySql, deleteSql;
    };

    db::Connection con;
    const UpdateStatements uFirmez;
    db::RecordSet qryFirme;  // select * from firme order by cui; saved through uFirmez
    db::DataSource sFirme;
    db::RecordSet qryJudete;  // counties for the organisation
    db::DataSource sJudete;
    db::RecordSet qryJudL;  // counties for the liquidator: a cursor of its own
    db::DataSource sJudL;

    // Before-post hook of qryFirme: record preparation, then the name caption.
    void qryFirmeBeforePost(db::RecordSet& ds);

    // Full name of the current organisation row.
    std::string denumireCompleta();

    // Receives the full name after every preparation (the main window's name button).
    std::function<void(const std::string&)> onDenumireCompleta;

    // With automatic copies on (the window), the first save or delete of each day first copies
    // the database as it stands into data/copii (store/Safekeeping.h). A copy that cannot be
    // made does not stop the change: onCopyFailed gets the reason, once that day.
    bool automaticCopies = false;
    std::function<void(const std::string&)> onCopyFailed;

  private:
    void copyBeforeTheDaysFirstChange();
    std::string copiedOn_;  // the day an automatic copy was last made or tried
};

}  // namespace store
