// The rules both lookup edits (TODBAutoCompletitionEdit, DbMaskEdit) follow,
// without a widget: completing a typed text from a list record set, asking
// whether a text names a list entry, finding the entry of a bound key, writing a
// key into the bound record, and taking a refused keystroke back out of the text.
//
// Searches are the record set's locate with letter case ignored; they move the
// list record set onto the entry found and leave it where it was otherwise. A
// list record set that edits or inserts cannot move: nothing is found in it.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "framework/db/Value.h"

namespace db {
class Field;
class RecordSet;
}  // namespace db

namespace controls::lookup {

// The record set is open and browsing, so a search may move it.
bool canMove(const db::RecordSet* rs);

// Completion: the first entry (in the list's order) whose `field` begins with
// `typed` becomes current; returns its whole text. Nullopt when none begins so.
std::optional<QString> complete(db::RecordSet* list, std::string_view field, const QString& typed);

// Exact search: the first entry whose `field` equals `text` becomes current.
bool locateExact(db::RecordSet* list, std::string_view field, const QString& text);

// Whether `text`, as it stands, names an entry. The list is moved onto that
// entry; while the list edits or inserts only its current entry is compared.
bool isInList(db::RecordSet* list, std::string_view field, const QString& text);

// The bound key shown through the list: the entry whose `keyField` equals the
// bound field's text becomes current, and its `listField` text is returned.
// Nullopt when no entry has that key (the list stays).
std::optional<QString> entryTextForKey(db::RecordSet* list, std::string_view keyField,
                                       std::string_view listField, const db::Field& bound);

// The bound record set takes a key only while it edits or inserts: the edit
// never puts it into edit state itself.
bool canWriteKey(const db::RecordSet* bound);
// Writes `value`, converted to the field's kind, into the bound record's field
// when it may take a key; returns whether it did. The database layer's errors
// (unknown field, a value that does not convert) go to the caller.
bool writeKey(db::RecordSet* bound, std::string_view field, const db::Value& value);
// The value of `keyField` at the list's current entry.
db::Value currentKey(db::RecordSet& list, std::string_view keyField);

// A keystroke taken back: `after` is `before` with some characters typed (or
// pasted) in, perhaps over a selection, and `caret` stands after them (-1 when
// unknown). The result is `after` without the characters typed in, and the caret
// where they were. What they replaced (a selected completion tail) stays out.
struct TakenBack {
    QString text;
    int caret;
};
TakenBack withoutTyped(const QString& before, const QString& after, int caret);

}  // namespace controls::lookup
