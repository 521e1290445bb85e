// RAII prepared statement with values bound by type, parameters found by name.
// No SQL text is ever built from a value: every value goes through bind().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/db/Value.h"

struct sqlite3_stmt;

namespace db {

class Connection;

class Query {
  public:
    // Prepares the statement; throws DatabaseError with SQLite's message.
    Query(Connection& con, std::string_view sql);
    ~Query();
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Parameters are numbered from 1; names include their prefix (":cui").
    int parameterCount() const;
    std::string parameterName(int index) const;
    void bind(int index, const Value& v);

    // Advances to the next row: true when a row is available. Throws DatabaseError.
    bool step();
    // Runs a statement without results to its end. Throws DatabaseError.
    void run();
    // Makes the statement ready to run again (bindings kept until clearBindings()).
    void reset();
    void clearBindings();

    int columnCount() const;
    std::string columnName(int col) const;
    // The declared type of the column ("INTEGER", "NUMERIC", "TEXT"...), empty for expressions.
    std::string columnDeclType(int col) const;
    Value column(int col) const;

    // Rows changed by the last run of an insert, update or delete.
    int changes() const;

    sqlite3_stmt* handle() const { return stmt_; }

  private:
    [[noreturn]] void fail() const;

    Connection* con_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace db
