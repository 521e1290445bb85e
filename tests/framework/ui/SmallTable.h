// A table of the framework's tests' own: three people with a text, an integer
// and a flag column, in a temporary database file, with a record set and a data
// source over it. The framework is tested without the declaration store.
#pragma once

#include <string>

#include "TempDir.h"
#include "framework/db/Connection.h"
#include "framework/db/DataSource.h"
#include "framework/db/RecordSet.h"

namespace uitest {

class SmallTable {
  public:
    // cod, nume, sector, activ, in code order:
    //   123  ALFA  1     1
    //   456  BETA  2     0
    //   789  GAMA  NULL  NULL
    SmallTable()
        : con(createFile(dir.file("mic.db")), db::Connection::OpenMode::ExistingOnly),
          rs(con, "select * from persoane order by cod") {
        rs.setUpdateSql(
            "insert into persoane (cod, nume, sector, activ) values (:cod, :nume, :sector, :activ)",
            "update persoane set cod = :cod, nume = :nume, sector = :sector, activ = :activ"
            " where id = :OLD_id",
            "delete from persoane where id = :OLD_id");
        rs.open();
    }

    // The file, for a second connection that checks what was saved.
    std::string path() const { return dir.file("mic.db"); }

    testsupport::TempDir dir;
    db::Connection con;
    db::RecordSet rs;
    db::DataSource source{&rs};

  private:
    static std::string createFile(const std::string& path) {
        db::Connection c(path, db::Connection::OpenMode::CreateIfMissing);
        c.exec(
            "create table persoane (id INTEGER PRIMARY KEY, cod TEXT, nume TEXT, sector INTEGER,"
            " activ INTEGER);"
            "insert into persoane (cod, nume, sector, activ) values"
            " ('123', 'ALFA', 1, 1), ('456', 'BETA', 2, 0), ('789', 'GAMA', NULL, NULL);");
        return path;
    }
};

}  // namespace uitest
