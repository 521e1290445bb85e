// Creating an empty declaration database (both tables and the counties).
// The program itself never creates one; the command-line tool and the run script do.
#pragma once

#include <string>
#include <string_view>

namespace store {

// The script that creates both tables and fills the counties.
std::string_view schemaSql();

// Creates the database file and its folder. A file that already exists is never
// touched: DatabaseError("Fisierul ... exista deja"). The file appears whole or not
// at all: it is built under a temporary name and linked into place.
void createDatabase(const std::string& path);

}  // namespace store
