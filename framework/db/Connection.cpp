#include "framework/db/Connection.h"

#include <sqlite3.h>

#include "framework/db/Errors.h"

namespace db {

Connection::Connection(const std::string& path, OpenMode mode) : path_(path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(1000);
}

Connection::~Connection() {
    sqlite3_close_v2(db_);
}

void Connection::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : errorMessage();
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void Connection::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

long long Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::string Connection::errorMessage() const {
    return sqlite3_errmsg(db_);
}

}  // namespace db
