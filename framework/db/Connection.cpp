/*
 * Wraps one SQLite handle. The constructor opens it or throws, and every other method works on
 * that open handle. failure() turns the handle's last error into a DatabaseError with a message
 * the user can act on. Extended result codes are switched on at open, which lets failure() tell a
 * moved file apart from other read-only errors.
 */
#include "framework/db/Connection.h"

#include <sqlite3.h>

#include "framework/db/Errors.h"

namespace db {

Connection::Connection(const std::string& path, OpenMode mode) : path_(path) {
    // NOMUTEX opens the handle in multi-thread mode, so one connection must be used by only one
    // thread at a time.
    int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still leave a handle, which carries the detailed message. Without one,
        // only the result code can be described. Either way the handle is released before
        // throwing.
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(msg);
    }
    // Without extended codes, SQLITE_READONLY_DBMOVED in failure() could never be seen.
    sqlite3_extended_result_codes(db_, 1);
    setBusyTimeout(1000);
}

Connection::~Connection() {
    // sqlite3_close_v2 accepts a null handle. It delays the real close until any statements still
    // open are finalized.
    sqlite3_close_v2(db_);
}

void Connection::exec(const std::string& sql) {
    // The thrown error is built from the handle's last error by failure().
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw failure();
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

DatabaseError Connection::failure() const {
    const std::string engine = errorMessage();
    const std::string file = "Baza de date " + path_;
    const int code = sqlite3_extended_errcode(db_);
    std::string ours;
    if (code == SQLITE_READONLY_DBMOVED) {
        ours = "Fisierul bazei de date " + path_ +
               " a fost mutat, sters sau inlocuit in timp ce programul il folosea; modificarile nu au fost "
               "salvate. Inchideti programul si porniti-l din nou cu baza de date la locul ei.";
    } else {
        // Masking to the low byte turns an extended code into its primary code, for example
        // SQLITE_IOERR_WRITE into SQLITE_IOERR.
        switch (code & 0xFF) {
            case SQLITE_FULL:
                ours = file + " nu mai are loc pe disc.";
                break;
            case SQLITE_READONLY:
            case SQLITE_PERM:
                ours = file + " poate fi doar citita (fisierul sau dosarul lui nu permite scrierea).";
                break;
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                ours = file + " este folosita in acest moment de alt program.";
                break;
            case SQLITE_IOERR:
                ours = file + " nu a putut fi citita sau scrisa (eroare a discului).";
                break;
            default:
                // Codes without a Romanian sentence keep only SQLite's message.
                return DatabaseError(engine);
        }
    }
    return DatabaseError(ours + "\n" + engine);
}

}  // namespace db
