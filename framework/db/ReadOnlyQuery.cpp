/*
 * Forwards moves and field lookups to the wrapped RecordSet. edit, append and deleteRecord throw
 * DatabaseError with kReadOnlyMessage before touching the record set, so its state and rows stay
 * as read.
 */
#include "framework/db/ReadOnlyQuery.h"

#include "framework/db/Errors.h"

namespace db {

TReadOnlyQuery::TReadOnlyQuery(Connection& con, std::string selectSql) : rs_(con, std::move(selectSql)) {}

const Field& TReadOnlyQuery::fieldByName(std::string_view name) {
    return rs_.fieldByName(name);
}

const Field* TReadOnlyQuery::findField(std::string_view name) {
    return rs_.findField(name);
}

const Field& TReadOnlyQuery::fieldByNumber(int fieldNo) {
    return rs_.fieldByNumber(fieldNo);
}

void TReadOnlyQuery::edit() {
    throw DatabaseError(kReadOnlyMessage);
}

void TReadOnlyQuery::append() {
    throw DatabaseError(kReadOnlyMessage);
}

void TReadOnlyQuery::deleteRecord() {
    throw DatabaseError(kReadOnlyMessage);
}

}  // namespace db
