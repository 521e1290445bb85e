// RAII connection to one SQLite database file.
#pragma once

#include <memory>
#include <string>

#include "framework/db/Errors.h"

struct sqlite3;

namespace db {

class Connection {
  public:
    enum class OpenMode { ExistingOnly, CreateIfMissing, ReadOnly };

    // Opens the file; with ExistingOnly a missing file is a DatabaseError
    // ("unable to open database file") and nothing is created; ReadOnly opens an
    // existing file without ever writing to it.
    // Throws DatabaseError with SQLite's message on failure.
    explicit Connection(const std::string& path, OpenMode mode = OpenMode::ExistingOnly);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

    // Runs one or more statements without results (schema scripts).
    void exec(const std::string& sql);

    // How long a statement waits for another process's lock before failing.
    void setBusyTimeout(int milliseconds);

    // Rowid of the last row inserted through this connection.
    long long lastInsertRowId() const;

    // SQLite's message for the last failure.
    std::string errorMessage() const;

    // The last failure as the user reads it: for what the user can act on (a full disk, a
    // read-only file, a database busy elsewhere, a file moved or replaced while open, an
    // input/output error) a Romanian sentence naming the file, SQLite's own words on the
    // line below; anything else in SQLite's words alone.
    DatabaseError failure() const;

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace db
