// Keeping the declarations safe: checked copies of the database made with SQLite's online
// backup (a consistent copy even while the window writes), the automatic copies in data/copii
// beside the database, and the check that a file is a declaration database at all.
#pragma once

#include <string>

#include "framework/db/Errors.h"

namespace db {
class Connection;
}

namespace store {

// A copy that could not be made; what() says why, in Romanian. Nothing is left at the target.
class CopyFailed : public db::DatabaseError {
  public:
    using db::DatabaseError::DatabaseError;
};

// Writes a copy of the database open on `source` into `target`: into a temporary file beside
// it, checked with integrity_check, flushed to the disk, then renamed into place (an existing
// target is replaced whole, never left half-written). Throws CopyFailed.
void copyDatabase(db::Connection& source, const std::string& target);

// Refuses, with a db::DatabaseError saying why, a file that is not a sound declaration database:
// not an SQLite file, integrity_check not ok, a table or a column missing. The file is opened
// read-only. A file that cannot be read at all throws CopyFailed.
void checkDeclarationFile(const std::string& path);

// Automatic copies live in the folder "copii" beside the database, named after it with the date
// and time: data/copii/date-20261213-063012.itm. The newest kKeptCopies are kept.
inline constexpr int kKeptCopies = 30;
std::string copiesFolder(const std::string& databasePath);

// Makes an automatic copy of the database open on `con` (whose file is `databasePath`) now, and
// removes the oldest copies beyond kKeptCopies. Returns the copy's path; throws CopyFailed.
std::string makeAutomaticCopy(db::Connection& con, const std::string& databasePath);

// Whether an automatic copy of the database was made on the local day `yyyymmdd`.
bool automaticCopyMadeOn(const std::string& databasePath, const std::string& yyyymmdd);

// Today's local date as yyyymmdd.
std::string today();

}  // namespace store
