// TReadOnlyQuery: the rows of one select for reading only, as printing and lists need
// them. It moves and reads like a record set; edit, append and delete are refused with a
// DatabaseError, and its fields are handed out const, so nothing can be written through it.
#pragma once

#include <string>
#include <string_view>

#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"

namespace db {

class TReadOnlyQuery {
  public:
    TReadOnlyQuery(Connection& con, std::string selectSql);

    // The text of the error that edit, append and delete raise.
    static constexpr const char* kReadOnlyMessage = "Setul de date este doar pentru citire";

    const std::string& selectSql() const { return rs_.selectSql(); }

    // Runs the select (DatabaseError with SQLite's message); the first row becomes current.
    void open() { rs_.open(); }
    void close() { rs_.close(); }
    bool active() const { return rs_.active(); }
    void refresh() { rs_.refresh(); }

    int fieldCount() const { return rs_.fieldCount(); }
    const Field& fieldByName(std::string_view name);  // DatabaseError when unknown
    const Field* findField(std::string_view name);
    const Field& fieldByNumber(int fieldNo);  // numbered from 1 in select order

    int recordCount() const { return rs_.recordCount(); }
    int recNo() const { return rs_.recNo(); }
    bool isEmpty() const { return rs_.isEmpty(); }
    void first() { rs_.first(); }
    void last() { rs_.last(); }
    void next() { rs_.next(); }
    void prior() { rs_.prior(); }
    void setRecNo(int recNo) { rs_.setRecNo(recNo); }
    bool locate(std::string_view fieldName, const Value& value, LocateOptions options = {}) {
        return rs_.locate(fieldName, value, options);
    }

    // Always refused: DatabaseError(kReadOnlyMessage), the rows untouched.
    [[noreturn]] void edit();
    [[noreturn]] void append();
    [[noreturn]] void deleteRecord();

    const RecordSet& recordSet() const { return rs_; }

  private:
    RecordSet rs_;
};

}  // namespace db
