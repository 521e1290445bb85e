/*
 * Keeps the rows of one select in memory and moves a current position over them, optionally
 * through a filter. rows_ holds all rows in select order. While filtered_, view_ lists the indexes
 * of matching rows and cur_ counts positions in view_ rather than in rows_; rowIndex translates
 * between the two. Editing copies the current row into buffer_, Field writes go into that buffer,
 * and post sends it to the insert or modify statement before storing it back in rows_. Changes are
 * announced to attached DataSources through notify, and the case-insensitive column indexes are
 * dropped whenever rows_ changes.
 */
#include "framework/db/RecordSet.h"

#include <sqlite3.h>

#include <algorithm>

#include "framework/db/Connection.h"
#include "framework/db/DataSource.h"
#include "framework/db/Errors.h"

namespace db {

// A case-insensitive index over one column: the rows sorted by their folded
// text (ties in row order), and a segment tree giving the smallest row index of
// any range of that order, so "the first row in query order whose text begins
// with P" costs two binary searches and a range minimum.
struct RecordSet::ColumnIndex {
    // owned is reserved to the row count, so push_back never reallocates and the string_views in
    // sorted stay valid. A NULL value gets an empty key.
    std::vector<std::string> owned;  // texts of non-text values, reserved up front
    std::vector<std::pair<std::string_view, std::uint32_t>> sorted;
    std::vector<std::uint32_t> tree;

    // The keys view texts inside rows, so an index is only valid until rows_ changes; this is why
    // each row change calls invalidateIndexes.
    void build(const std::vector<PackedRow>& rows, int col) {
        const size_t n = rows.size();
        owned.reserve(n);
        sorted.reserve(n);
        std::string scratch;
        for (size_t r = 0; r < n; ++r) {
            const PackedRow& row = rows[r];
            std::string_view key;
            if (row.type(col) == PackedRow::Text) {
                key = row.text(col);
            } else if (row.type(col) != PackedRow::Null) {
                owned.push_back(std::string(row.textOf(col, scratch)));
                key = owned.back();
            }
            sorted.emplace_back(key, static_cast<std::uint32_t>(r));
        }
        // Ties are broken by row index, so equal keys stand in row order and an exact lower_bound
        // lands on the earliest row.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            int c = compareNoCase(a.first, b.first);
            return c != 0 ? c < 0 : a.second < b.second;
        });
        // This builds a bottom-up segment tree. Leaves n..2n-1 hold the row indexes in sorted
        // order, and each inner node i holds the minimum of nodes 2i and 2i+1. For n=3,
        // tree[2]=min(tree[4],tree[5]) and tree[1]=min(tree[2],tree[3]).
        tree.assign(2 * n, 0);
        for (size_t i = 0; i < n; ++i)
            tree[n + i] = sorted[i].second;
        for (size_t i = n; i-- > 1;)
            tree[i] = std::min(tree[2 * i], tree[2 * i + 1]);
    }

    // Shrinks the range from both ends. For n=4 and [1,3): lo=5 is odd, so tree[5] is taken and lo
    // becomes 6; hi=7 is odd, so tree[6] is taken and hi becomes 6; shifting gives lo=hi=3 and the
    // loop stops.
    std::uint32_t rangeMin(size_t lo, size_t hi) const {  // [lo, hi), not empty
        const size_t n = sorted.size();
        std::uint32_t best = UINT32_MAX;
        for (lo += n, hi += n; lo < hi; lo >>= 1, hi >>= 1) {
            if (lo & 1) best = std::min(best, tree[lo++]);
            if (hi & 1) best = std::min(best, tree[--hi]);
        }
        return best;
    }

    // Keys with a given prefix form one contiguous run starting at lower_bound, and
    // partition_point ends that run. rangeMin then picks the smallest row index in it. Example:
    // rows "Beta"(0), "bar"(1) and "Bx"(2), searched for "b", sort as bar, Beta, Bx; the result is
    // row 0, the first in query order rather than the alphabetically first.
    std::optional<std::uint32_t> find(std::string_view value, bool partial) const {
        auto lo =
            std::lower_bound(sorted.begin(), sorted.end(), value,
                             [](const auto& e, std::string_view v) { return compareNoCase(e.first, v) < 0; });
        if (lo == sorted.end()) return std::nullopt;
        if (!partial) {
            if (compareNoCase(lo->first, value) != 0) return std::nullopt;
            return lo->second;  // ties are in row order
        }
        auto hi = std::partition_point(lo, sorted.end(),
                                       [&](const auto& e) { return startsWithNoCase(e.first, value); });
        if (hi == lo) return std::nullopt;
        return rangeMin(static_cast<size_t>(lo - sorted.begin()), static_cast<size_t>(hi - sorted.begin()));
    }
};

RecordSet::RecordSet(Connection& con, std::string selectSql) : con_(con), selectSql_(std::move(selectSql)) {}

RecordSet::~RecordSet() {
    // Loops over a copy of sources_, so the loop stays valid if setRecordSet removes the source
    // from the list.
    for (DataSource* s : std::vector<DataSource*>(sources_))
        s->setRecordSet(nullptr);
}

void RecordSet::setUpdateSql(std::string insertSql, std::string modifySql, std::string deleteSql) {
    insertSql_ = std::move(insertSql);
    modifySql_ = std::move(modifySql);
    deleteSql_ = std::move(deleteSql);
    // Prepared statements are dropped so that the next use prepares the new SQL through
    // statement().
    insertQuery_.reset();
    modifyQuery_.reset();
    deleteQuery_.reset();
}

void RecordSet::addSource(DataSource* s) {
    sources_.push_back(s);
}

void RecordSet::removeSource(DataSource* s) {
    std::erase(sources_, s);
}

void RecordSet::notify(DataEvent e, const Field* f) {
    // While controls are disabled, only UpdateRecord still goes out, so post can still collect
    // control texts. The other events are replaced by one DataSetChanged from enableControls.
    if (disableCount_ > 0 && e != DataEvent::UpdateRecord) return;
    if (sources_.empty()) return;
    // A source detached during the loop is skipped by the find check. A source attached during the
    // loop does not hear this event.
    const std::vector<DataSource*> snapshot(sources_);
    for (DataSource* s : snapshot) {
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->notify(e, f);
    }
}

void RecordSet::disableControls() {
    ++disableCount_;
}

void RecordSet::enableControls() {
    // An enable without a matching disable does nothing, so the count never goes below zero.
    if (disableCount_ > 0 && --disableCount_ == 0) notify(DataEvent::DataSetChanged);
}

void RecordSet::readRows() {
    Query q(con_, selectSql_);
    const int n = q.columnCount();
    // Fields are rebuilt only when the column count changes. With an unchanged count, Field
    // pointers handed out earlier stay valid across a refresh.
    if (fields_.empty() || static_cast<int>(fields_.size()) != n) {
        fields_.clear();
        for (int c = 0; c < n; ++c)
            fields_.push_back(std::make_unique<Field>(*this, c, q.columnName(c),
                                                      fieldKindForDeclType(q.columnDeclType(c))));
    }
    std::vector<PackedRow> rows;
    // Reserves the previous row count, since a new read usually returns about as many rows.
    rows.reserve(rows_.size());
    sqlite3_stmt* st = q.handle();
    for (;;) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            rows.push_back(PackedRow::fromStatement(st, n));
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            // rows_ is replaced only after the loop, so a failing read leaves the previous rows
            // and indexes as they were.
            throw con_.failure();
        }
    }
    rows_ = std::move(rows);
    invalidateIndexes();
}

void RecordSet::open() {
    if (active()) return;
    readRows();
    state_ = DataSetState::Browse;
    // -1 means there is no current row, as for an empty result.
    cur_ = rows_.empty() ? -1 : 0;
    if (filtered_) applyFilter(-1);
    notify(DataEvent::ActiveChanged);
}

void RecordSet::close() {
    if (!active()) return;
    // close is accepted in any open state; a pending edit or insert buffer is discarded without
    // being posted.
    rows_.clear();
    view_.clear();
    buffer_.clear();
    cur_ = -1;
    state_ = DataSetState::Inactive;
    invalidateIndexes();
    notify(DataEvent::ActiveChanged);
}

void RecordSet::refresh() {
    checkBrowse("reciti");
    const int pos = cur_;
    readRows();
    if (filtered_) applyFilter(-1);
    const int count = recordCount();
    // The position is kept by number and clamped. At position 7 with only 5 rows left after the
    // read, cur_ becomes 4.
    cur_ = count == 0 ? -1 : std::clamp(pos, 0, count - 1);
    notify(DataEvent::DataSetChanged);
}

namespace {

// Two values of one column in SQLite's order under the BINARY collation: NULL first, then
// numbers by value, then texts byte by byte.
int compareColumn(const PackedRow& a, const PackedRow& b, int col) {
    // Ranks NULL as 0, numbers as 1 and texts as 2, so a NULL sorts before 5, and 5 before "a".
    const auto rank = [](PackedRow::Type t) { return t == PackedRow::Null ? 0 : t == PackedRow::Text ? 2 : 1; };
    const int ra = rank(a.type(col)), rb = rank(b.type(col));
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) {
        const int c = a.text(col).compare(b.text(col));
        return c < 0 ? -1 : c > 0;
    }
    if (a.type(col) == PackedRow::Integer && b.type(col) == PackedRow::Integer)
        return a.integer(col) < b.integer(col) ? -1 : a.integer(col) > b.integer(col);
    const auto number = [col](const PackedRow& r) {
        return r.type(col) == PackedRow::Integer ? static_cast<double>(r.integer(col)) : r.real(col);
    };
    const double x = number(a), y = number(b);
    return x < y ? -1 : x > y;
}

}  // namespace

void RecordSet::setRowRefresh(std::string rowSql, std::string orderColumn) {
    rowSql_ = std::move(rowSql);
    orderColumn_ = std::move(orderColumn);
    rowQuery_.reset();
}

void RecordSet::refreshRow() {
    // Without a row query, the whole select is read again instead.
    if (rowSql_.empty()) return refresh();
    checkBrowse("reciti");
    if (cur_ < 0) return;
    const int order = fieldByName(orderColumn_).index();
    const int row = rowIndex(cur_);
    Query& q = statement(rowQuery_, rowSql_);
    // The single parameter of the row query gets the first column of the current row, so column 0
    // must identify the row.
    q.bind(1, rows_[row].value(0));
    // When the row no longer comes back, it is removed from rows_ and from the view.
    if (!q.step()) {
        eraseRow(row);
        notify(DataEvent::DataSetChanged);
        return;
    }
    // The row is copied before the reset, since resetting ends access to it.
    PackedRow fresh = PackedRow::fromStatement(q.handle(), fieldCount());
    q.reset();
    rows_.erase(rows_.begin() + row);
    // Rows stand in the select's order: the saved row goes after every row that sorts before
    // it or equal to it with a smaller key.
    const auto place = std::upper_bound(rows_.begin(), rows_.end(), fresh, [&](const PackedRow& a, const PackedRow& b) {
        const int c = compareColumn(a, b, order);
        return c != 0 ? c < 0 : compareColumn(a, b, 0) < 0;
    });
    // at is the row's index in rows_ after insertion. Example: with order values 1 and 3 and a
    // fresh value of 2, the row lands at index 1.
    const int at = static_cast<int>(place - rows_.begin());
    rows_.insert(place, std::move(fresh));
    invalidateIndexes();
    if (filtered_) {
        const int pos = cur_;
        // The refreshed row stays current if it still matches the filter. Otherwise the old
        // position is clamped to the new count.
        applyFilter(at);
        const int count = recordCount();
        if (count == 0)
            cur_ = -1;
        else if (rowIndex(cur_) != at)
            cur_ = std::clamp(pos, 0, count - 1);
    } else {
        cur_ = at;
    }
    notify(DataEvent::DataSetChanged);
}

Field* RecordSet::findField(std::string_view name) {
    // Names match without regard to case; with duplicate names, the first column wins.
    for (auto& f : fields_)
        if (equalsNoCase(f->name(), name)) return f.get();
    return nullptr;
}

Field& RecordSet::fieldByName(std::string_view name) {
    if (Field* f = findField(name)) return *f;
    throw DatabaseError("Campul '" + std::string(name) + "' nu exista");
}

Field& RecordSet::fieldByNumber(int fieldNo) {
    if (fieldNo < 1 || fieldNo > fieldCount())
        throw DatabaseError("Campul cu numarul " + std::to_string(fieldNo) + " nu exista");
    return *fields_[fieldNo - 1];
}

void RecordSet::checkBrowse(const char* operation) const {
    if (state_ == DataSetState::Inactive)
        throw DatabaseError(std::string("Nu se poate ") + operation + ": setul de inregistrari este inchis");
    if (state_ != DataSetState::Browse)
        throw DatabaseError(std::string("Nu se poate ") + operation +
                            " cat timp o inregistrare este in curs de modificare sau adaugare");
}

void RecordSet::checkEditing() const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError("Nicio inregistrare nu este in curs de modificare sau adaugare");
}

int RecordSet::recordCount() const {
    if (!active()) return 0;
    return filtered_ ? static_cast<int>(view_.size()) : static_cast<int>(rows_.size());
}

int RecordSet::recNo() const {
    // While inserting, the new row has no position yet, so -1 is returned.
    if (state_ == DataSetState::Insert || cur_ < 0) return -1;
    return cur_ + 1;
}

int RecordSet::rowIndex(int pos) const {
    // pos must be a valid visible position; it is not range-checked here.
    return filtered_ ? static_cast<int>(view_[pos]) : pos;
}

const PackedRow& RecordSet::visibleRow(int pos) const {
    return rows_[rowIndex(pos)];
}

Value RecordSet::currentValue(int col) const {
    // While editing or inserting, reads come from the buffer, so fields show unposted values.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_[col];
    if (cur_ < 0 || state_ == DataSetState::Inactive) return std::monostate{};
    return visibleRow(cur_).value(col);
}

void RecordSet::setCurrentValue(const Field& f, Value v) {
    buffer_[f.index()] = std::move(v);
    notify(DataEvent::FieldChanged, &f);
}

void RecordSet::moveTo(int pos) {
    checkBrowse("muta");
    const int count = recordCount();
    // An empty set neither moves nor notifies. Otherwise the target is clamped, so next on the
    // last row stays put but still sends RecordMoved.
    if (count == 0) return;
    cur_ = std::clamp(pos, 0, count - 1);
    notify(DataEvent::RecordMoved);
}

void RecordSet::first() {
    moveTo(0);
}
void RecordSet::last() {
    moveTo(recordCount() - 1);
}
void RecordSet::next() {
    moveTo(cur_ + 1);
}
void RecordSet::prior() {
    moveTo(cur_ - 1);
}
void RecordSet::moveBy(int distance) {
    moveTo(cur_ + distance);
}
void RecordSet::setRecNo(int recNo) {
    moveTo(recNo - 1);
}

void RecordSet::edit() {
    // A second edit is a no-op, so values already typed into the buffer are kept.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    checkBrowse("modifica");
    if (cur_ < 0) throw DatabaseError("Nu exista nicio inregistrare de modificat");
    const PackedRow& row = visibleRow(cur_);
    buffer_.resize(fields_.size());
    for (int c = 0; c < fieldCount(); ++c)
        buffer_[c] = row.value(c);
    state_ = DataSetState::Edit;
    notify(DataEvent::StateChanged);
}

void RecordSet::append() {
    checkBrowse("adauga");
    buffer_.assign(fields_.size(), std::monostate{});
    // The position is saved so that cancel, or a post whose row falls outside the filter, can
    // return to it.
    savedCur_ = cur_;
    state_ = DataSetState::Insert;
    notify(DataEvent::StateChanged);
    // DataSetChanged makes controls redisplay the empty buffer of the new row.
    notify(DataEvent::DataSetChanged);
}

Query& RecordSet::statement(std::unique_ptr<Query>& slot, const std::string& sql) {
    if (sql.empty()) throw DatabaseError("Nu este stabilita instructiunea SQL pentru aceasta operatie");
    // Each statement is prepared once on first use and reused. reset and clearBindings drop the
    // previous run and its values.
    if (!slot) slot = std::make_unique<Query>(con_, sql);
    slot->reset();
    slot->clearBindings();
    return *slot;
}

void RecordSet::bindParameters(Query& q, const std::vector<Value>& values, const PackedRow* original) {
    for (int i = 1, n = q.parameterCount(); i <= n; ++i) {
        std::string name = q.parameterName(i);
        // The prefix is stripped from each parameter name. ":OLD_cui" binds cui from the row as
        // read, while ":cui" binds cui from values. An unknown name throws DatabaseError through
        // fieldByName.
        if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.erase(0, 1);
        // The size test means a parameter named exactly "OLD_" is looked up as a field of that
        // name.
        const bool old = name.size() > 4 && equalsNoCase(std::string_view(name).substr(0, 4), "OLD_");
        Field& f = fieldByName(old ? std::string_view(name).substr(4) : std::string_view(name));
        // With no original row, as on insert, OLD_ parameters bind NULL. With an empty values
        // vector, as on delete, every parameter binds the original row.
        if (old)
            q.bind(i, original ? original->value(f.index()) : Value{});
        else if (!values.empty())
            q.bind(i, values[f.index()]);
        else
            q.bind(i, original ? original->value(f.index()) : Value{});
    }
}

void RecordSet::post() {
    // A save asked for while browsing would otherwise look like a save that succeeded.
    checkEditing();
    // UpdateRecord goes out first so controls write their texts into the buffer; beforePost then
    // sees the final values, and a throw from it leaves the edit state intact.
    notify(DataEvent::UpdateRecord);
    if (beforePost) beforePost(*this);

    if (state_ == DataSetState::Insert) {
        Query& q = statement(insertQuery_, insertSql_);
        bindParameters(q, buffer_, nullptr);
        q.run();
        // When the first column is named id and was left NULL, the new row id is stored, so the
        // in-memory row carries the database's key.
        if (!fields_.empty() && equalsNoCase(fields_[0]->name(), "id") && isNull(buffer_[0]))
            buffer_[0] = static_cast<std::int64_t>(con_.lastInsertRowId());
        rows_.push_back(PackedRow::fromValues(buffer_));
        const auto index = static_cast<std::uint32_t>(rows_.size() - 1);
        if (filtered_) {
            std::string scratch;
            // The new row joins the view only if its text in the filter column equals the filter
            // value. Otherwise the position goes back to savedCur_, or to -1 if nothing is
            // visible.
            if (rows_.back().textOf(filterCol_, scratch) == filterValue_) view_.push_back(index);
            cur_ =
                view_.empty() ? -1 : (view_.back() == index ? static_cast<int>(view_.size()) - 1 : savedCur_);
        } else {
            cur_ = static_cast<int>(index);
        }
    } else {
        const int r = rowIndex(cur_);
        Query& q = statement(modifyQuery_, modifySql_);
        bindParameters(q, buffer_, &rows_[r]);
        q.run();
        // No changed row means the statement matched nothing. The throw comes before the buffer is
        // cleared, so the record set stays in Edit.
        if (q.changes() == 0) throw DatabaseError("Inregistrarea nu mai exista in baza de date");
        // The row is replaced in place, so its position does not change even if its sort column
        // did.
        rows_[r] = PackedRow::fromValues(buffer_);
    }
    buffer_.clear();
    state_ = DataSetState::Browse;
    invalidateIndexes();
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
}

void RecordSet::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // Cancelling an insert returns to the row that was current before append.
    if (state_ == DataSetState::Insert) cur_ = savedCur_;
    buffer_.clear();
    state_ = DataSetState::Browse;
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
}

void RecordSet::deleteRecord() {
    // Deleting during an insert only drops the unsaved new row; nothing reaches the database.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    // A pending edit is cancelled first, so the stored row, not the edited one, is deleted.
    if (state_ == DataSetState::Edit) cancel();
    checkBrowse("sterge");
    if (cur_ < 0) throw DatabaseError("Nu exista nicio inregistrare de sters");
    if (beforeDelete) beforeDelete(*this);
    const int r = rowIndex(cur_);
    Query& q = statement(deleteQuery_, deleteSql_);
    // The empty values vector makes every parameter bind the row as read.
    bindParameters(q, {}, &rows_[r]);
    q.run();
    eraseRow(r);
    notify(DataEvent::DataSetChanged);
}

void RecordSet::eraseRow(int r) {
    rows_.erase(rows_.begin() + r);
    if (filtered_) {
        // The erased row leaves the view and later indexes shift down. Example: a view of [1,4,6]
        // with r=4 becomes [1,5].
        std::erase(view_, static_cast<std::uint32_t>(r));
        for (auto& v : view_)
            if (v > static_cast<std::uint32_t>(r)) --v;
    }
    const int count = recordCount();
    // Past the end, cur_ moves to the new last position; deleting the only row leaves -1.
    if (cur_ >= count) cur_ = count - 1;
    invalidateIndexes();
}

void RecordSet::invalidateIndexes() {
    indexes_.clear();
}

const RecordSet::ColumnIndex& RecordSet::indexFor(int col) {
    // operator[] creates an empty slot, so the index for a column is built on its first use.
    auto& slot = indexes_[col];
    if (!slot) {
        slot = std::make_unique<ColumnIndex>();
        slot->build(rows_, col);
    }
    return *slot;
}

bool RecordSet::locate(std::string_view fieldName, const Value& value, LocateOptions options) {
    checkBrowse("cauta");
    const Field& f = fieldByName(fieldName);
    const int col = f.index();
    // The wanted value is compared as text, so searching for 5 matches a cell whose text is "5".
    const std::string wanted = valueToText(value);
    std::optional<int> found;
    // The index covers all of rows_, so it is used only when unfiltered and case-insensitive.
    // Other searches scan the visible rows in order.
    if (!filtered_ && options.caseInsensitive) {
        if (auto r = indexFor(col).find(wanted, options.partialKey)) found = static_cast<int>(*r);
    } else {
        std::string scratch;
        for (int pos = 0, n = recordCount(); pos < n && !found; ++pos) {
            std::string_view t = visibleRow(pos).textOf(col, scratch);
            bool hit = options.partialKey
                           ? (options.caseInsensitive ? startsWithNoCase(t, wanted) : t.starts_with(wanted))
                           : (options.caseInsensitive ? equalsNoCase(t, wanted) : t == wanted);
            if (hit) found = pos;
        }
    }
    if (!found) return false;
    // moveTo sends RecordMoved; a failed search leaves the position and state unchanged.
    moveTo(*found);
    return true;
}

void RecordSet::setFilter(const std::string& filter) {
    // column='value' with a quote inside the value written twice
    auto eq = filter.find('=');
    auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return s;
    };
    if (eq == std::string::npos) throw DatabaseError("Filtru incorect: " + filter);
    std::string_view name = trim(std::string_view(filter).substr(0, eq));
    std::string_view quoted = trim(std::string_view(filter).substr(eq + 1));
    // Example: "den = 'O''Neil'" gives the column den and the value O'Neil. A lone quote inside
    // the value is refused.
    if (name.empty() || quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'')
        throw DatabaseError("Filtru incorect: " + filter);
    std::string value;
    std::string_view inner = quoted.substr(1, quoted.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\'') {
            if (i + 1 < inner.size() && inner[i + 1] == '\'')
                ++i;
            else
                throw DatabaseError("Filtru incorect: " + filter);
        }
        value += inner[i];
    }
    // Every check comes before anything is stored: a refused filter leaves the
    // filter text and the visible rows as they were.
    const bool reapply = filtered_ && active();
    if (reapply) checkBrowse("filtra");
    // While closed, the column cannot be looked up yet. Its name is kept in pendingFilterName_ and
    // resolved by applyFilter or setFiltered.
    const int col = active() ? fieldByName(name).index() : -1;
    // The underlying row is remembered so it can stay current if it still matches the new filter.
    const int underlying = (reapply && cur_ >= 0) ? rowIndex(cur_) : -1;
    filterText_ = filter;
    filterCol_ = col;
    filterValue_ = std::move(value);
    pendingFilterName_ = std::string(name);
    if (reapply) {
        applyFilter(underlying);
        notify(DataEvent::DataSetChanged);
    }
}

void RecordSet::setFiltered(bool on) {
    if (on == filtered_) return;
    if (active()) checkBrowse("filtra");
    // Turning filtering on without any filter text is refused.
    if (on && filterText_.empty()) throw DatabaseError("Filtru incorect: ");
    // A filter set while closed names its column only now: an unknown one is refused before any change.
    if (on && active() && filterCol_ < 0) filterCol_ = fieldByName(pendingFilterName_).index();
    const int underlying = (active() && cur_ >= 0) ? rowIndex(cur_) : -1;
    filtered_ = on;
    if (!active()) return;
    if (on) {
        applyFilter(underlying);
    } else {
        view_.clear();
        // Turning the filter off keeps the same underlying row current. With no current row, it
        // moves to the first row, if any.
        cur_ = underlying >= 0 ? underlying : (rows_.empty() ? -1 : 0);
    }
    notify(DataEvent::DataSetChanged);
}

void RecordSet::applyFilter(int keepRow) {
    // Resolves a filter column whose name was set while the record set was closed.
    if (filterCol_ < 0) filterCol_ = fieldByName(pendingFilterName_).index();
    view_.clear();
    std::string scratch;
    // A row matches when its text in the filter column equals the filter value exactly, case
    // included.
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].textOf(filterCol_, scratch) == filterValue_)
            view_.push_back(static_cast<std::uint32_t>(r));
    // The first matching row becomes current unless keepRow is still visible.
    cur_ = view_.empty() ? -1 : 0;
    if (keepRow >= 0) {
        auto it = std::find(view_.begin(), view_.end(), static_cast<std::uint32_t>(keepRow));
        if (it != view_.end()) cur_ = static_cast<int>(it - view_.begin());
    }
}

}  // namespace db
