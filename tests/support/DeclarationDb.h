// A temporary declaration database built from assets/schema.sql, with its data module.
#pragma once

#include <memory>
#include <string>

#include "TempDir.h"
#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "store/NewDatabase.h"
#include "store/Tdm.h"

namespace testsupport {

struct DeclarationDb {
    TempDir dir;
    std::string path = dir.file("data/date.itm");
    DeclarationDb() { store::createDatabase(path); }

    // Counts rows matching a condition, through a connection of its own.
    int count(const std::string& where = "1") const {
        db::Connection con(path);
        db::Query q(con, "select count(*) from firme where " + where);
        q.step();
        return static_cast<int>(std::get<std::int64_t>(q.column(0)));
    }
    void exec(const std::string& sql) const {
        db::Connection con(path);
        con.exec(sql);
    }
};

}  // namespace testsupport
