// Creating an empty declaration database (both tables and the counties).
// The program itself never creates one; the command-line tool and the run script do.
#pragma once

#include <string>
#include <string_view>

#include "framework/db/Errors.h"

namespace store {

// A file (or anything else) already stands under the database's name; nothing was changed.
class DatabaseExists : public db::DatabaseError {
  public:
    using db::DatabaseError::DatabaseError;
};

// The script that creates both tables and fills the counties.
std::string_view schemaSql();

// Creates the database file and its folder. A file that already exists is never
// touched: DatabaseExists("Fisierul ... exista deja; nu a fost modificat."). A path
// that names a folder or nothing is refused with a DatabaseError of its own. The file
// appears whole or not at all: it is built under a temporary name beside it and linked
// into place; temporary files that a killed creation left there (of processes that no
// longer exist) are removed first.
void createDatabase(const std::string& path);

}  // namespace store
