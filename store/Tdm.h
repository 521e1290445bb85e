// The data module: the connection to the declaration database and the record
// sets every window reads and writes through.
#pragma once

#include <functional>
#include <string>

#include "framework/db/Connection.h"
#include "framework/db/DataSource.h"
#include "framework/db/RecordSet.h"

namespace store {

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
};

}  // namespace store
