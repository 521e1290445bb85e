/*
 * Wraps one sqlite3 statement. The constructor prepares it, bind fills its parameters by type,
 * step and run execute it, and column reads the current result row back as a Value. Failures are
 * turned into the connection's DatabaseError by fail or step. The object owns the statement alone:
 * moving hands the handle over and leaves the source empty, and the destructor finalizes it.
 */
#include "framework/db/Query.h"

#include <sqlite3.h>

#include "framework/db/Connection.h"
#include "framework/db/Errors.h"

namespace db {

Query::Query(Connection& con, std::string_view sql) : con_(&con) {
    if (sqlite3_prepare_v2(con.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        // fail throws, so a statement that fails to prepare never produces a Query object.
        fail();
    }
}

Query::~Query() {
    sqlite3_finalize(stmt_);
}

Query::Query(Query&& o) noexcept : con_(o.con_), stmt_(o.stmt_) {
    // Nulling the source's handle keeps two destructors from finalizing the same statement;
    // sqlite3_finalize on a null handle does nothing.
    o.stmt_ = nullptr;
}

Query& Query::operator=(Query&& o) noexcept {
    if (this != &o) {
        sqlite3_finalize(stmt_);
        con_ = o.con_;
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

void Query::fail() const {
    throw con_->failure();
}

int Query::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

std::string Query::parameterName(int index) const {
    const char* n = sqlite3_bind_parameter_name(stmt_, index);
    return n ? n : "";
}

void Query::bind(int index, const Value& v) {
    const int rc =
        std::visit(Overloaded{[&](std::monostate) { return sqlite3_bind_null(stmt_, index); },
                              [&](std::int64_t i) { return sqlite3_bind_int64(stmt_, index, i); },
                              [&](double d) { return sqlite3_bind_double(stmt_, index, d); },
                              [&](const std::string& s) {
                                  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the
                                  // binding outlives the Value. The explicit length keeps embedded
                                  // zero bytes.
                                  return sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()),
                                                           SQLITE_TRANSIENT);
                              }},
                   v);
    if (rc != SQLITE_OK) fail();
}

bool Query::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The error is captured from the connection before the reset, so the message describes the
    // failed step. The reset leaves the statement ready to run again.
    DatabaseError error = con_->failure();
    sqlite3_reset(stmt_);
    throw error;
}

void Query::run() {
    while (step()) {
    }
}

void Query::reset() {
    sqlite3_reset(stmt_);
}

void Query::clearBindings() {
    sqlite3_clear_bindings(stmt_);
}

int Query::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Query::columnName(int col) const {
    const char* n = sqlite3_column_name(stmt_, col);
    return n ? n : "";
}

std::string Query::columnDeclType(int col) const {
    const char* t = sqlite3_column_decltype(stmt_, col);
    return t ? t : "";
}

Value Query::column(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, col));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, col);
        case SQLITE_NULL:
            return std::monostate{};
        default: {
            // Text and blob columns both land here. The length comes from sqlite3_column_bytes
            // after the text is fetched, so embedded zero bytes survive.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
            int n = sqlite3_column_bytes(stmt_, col);
            return std::string(p ? p : "", static_cast<size_t>(n));
        }
    }
}

int Query::changes() const {
    // Reads the connection rather than this statement, so it reports the last insert, update or
    // delete run on that connection.
    return sqlite3_changes(con_->handle());
}

}  // namespace db
