// One copy of the program per database file: an advisory lock on the file itself, so that a
// second window, or a command that writes, on the same file (by any path or link) is held back.
// The system drops the lock when the holder ends, killed or not, so nothing stays locked.
#pragma once

#include <string>

#include "framework/db/Errors.h"

namespace db {

// The database is held by another process; the message names the file.
class DatabaseInUse : public DatabaseError {
  public:
    using DatabaseError::DatabaseError;
};

class DatabaseLock {
  public:
    // Takes the lock on the file at `path` without waiting. Throws DatabaseInUse when another
    // process (or another lock in this one) holds it. A file that cannot be opened is not
    // locked and not reported here: opening the database reports it in its own words.
    explicit DatabaseLock(const std::string& path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace db
