/*
 * Implements the lookup rules over db::RecordSet. Both searches go through one private locate that
 * does nothing unless the list is browsing, and it passes partial or exact matching to the record
 * set. The key helpers refuse unless the bound set edits or inserts. withoutTyped is plain string
 * arithmetic.
 */
#include "controls/LookupCore.h"

#include <algorithm>
#include <string>

#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"

namespace controls::lookup {

namespace {

bool locate(db::RecordSet* list, std::string_view field, const QString& text, bool partial) {
    if (!canMove(list)) return false;
    // complete passes partial as true and locateExact passes false. No other locate options are
    // used.
    return list->locate(field, db::Value{text.toStdString()}, db::LocateOptions{true, partial});
}

QString fieldText(db::RecordSet& rs, std::string_view field) {
    const db::Field* f = rs.findField(field);
    // An unknown field yields an empty text here. By contrast, fieldByName in writeKey and
    // currentKey is not checked.
    return f ? QString::fromStdString(f->asString()) : QString();
}

}  // namespace

bool canMove(const db::RecordSet* rs) {
    return rs && rs->state() == db::DataSetState::Browse;
}

std::optional<QString> complete(db::RecordSet* list, std::string_view field, const QString& typed) {
    if (!locate(list, field, typed, true)) return std::nullopt;
    return fieldText(*list, field);
}

bool locateExact(db::RecordSet* list, std::string_view field, const QString& text) {
    return locate(list, field, text, false);
}

bool isInList(db::RecordSet* list, std::string_view field, const QString& text) {
    if (!list || !list->active()) return false;
    // A list that cannot move is not searched. Only its current record is compared, ignoring case.
    if (canMove(list)) return locateExact(list, field, text);
    const db::Field* f = list->findField(field);
    return f && db::equalsNoCase(f->asString(), text.toStdString());
}

std::optional<QString> entryTextForKey(db::RecordSet* list, std::string_view keyField,
                                       std::string_view listField, const db::Field& bound) {
    // The bound key is matched as text against keyField.
    if (!locateExact(list, keyField, QString::fromStdString(bound.asString()))) return std::nullopt;
    return fieldText(*list, listField);
}

bool canWriteKey(const db::RecordSet* bound) {
    return bound && (bound->state() == db::DataSetState::Edit || bound->state() == db::DataSetState::Insert);
}

bool writeKey(db::RecordSet* bound, std::string_view field, const db::Value& value) {
    if (!canWriteKey(bound)) return false;
    bound->fieldByName(field).setValue(value);
    return true;
}

db::Value currentKey(db::RecordSet& list, std::string_view keyField) {
    return list.fieldByName(keyField).value();
}

TakenBack withoutTyped(const QString& before, const QString& after, int caret) {
    // What follows the caret was there before (the caret stands after what was
    // typed); what both texts share at the start was there too. Where the caret
    // says nothing (the text was set, not typed), the shared end is taken.
    const qsizetype shortest = std::min(before.size(), after.size());
    // Example: before "AB", after "AXB", caret 2. "B" follows the caret and ends before, so the
    // caret is known and tail is 1. Head stops at 1 (B against X). The result is "A"+"B", caret 1.
    // With caret -1, the second loop below finds the same tail.
    const bool caretKnown = caret >= 0 && caret <= after.size() && before.endsWith(after.mid(caret));
    qsizetype tail = caretKnown ? after.size() - caret : 0;
    qsizetype head = 0;
    // Capping head at shortest minus tail keeps the kept head and tail from overlapping. Since
    // before ends with the tail, tail never exceeds shortest.
    while (head < shortest - tail && before[head] == after[head])
        ++head;
    if (!caretKnown) {
        while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
    }
    // Replacing a selected tail: before "ABCD", after "ABX", caret 3 gives tail 0 and head 2, so
    // the result is "AB" with caret 2.
    return {after.left(head) + after.right(tail), static_cast<int>(head)};
}

}  // namespace controls::lookup
