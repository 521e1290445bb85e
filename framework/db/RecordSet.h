// A record set: the rows of one select, kept in memory in query order, with a
// current row, the browse / edit / insert states, posting through parameterised
// insert, modify and delete statements, locate, and an in-memory equality filter.
//
// What it is not: a cursor over the database (rows are read once, at open and
// refresh) or a general filter engine (the filter is one `column='value'`).
//
// Errors: DatabaseError with SQLite's message when the database refuses, or with
// a message of its own (in Romanian) for an operation the state does not allow; on
// a refused post the state and the pending values stay as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/db/Field.h"
#include "framework/db/Query.h"
#include "framework/db/RowBuffer.h"
#include "framework/db/Value.h"

namespace db {

class Connection;
class DataSource;
enum class DataEvent;

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = true;
    bool partialKey = false;  // the column begins with the value
};

class RecordSet {
  public:
    RecordSet(Connection& con, std::string selectSql);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // The statements a post or delete runs. Parameters are named after columns
    // (":cui" takes the new value) or "OLD_" + column (the value as read).
    void setUpdateSql(std::string insertSql, std::string modifySql, std::string deleteSql);
    const std::string& selectSql() const { return selectSql_; }

    // Runs the select; the first row becomes current.
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    // Reads all rows again in query order, keeping the position (clamped); while
    // filtered, the position among the visible rows.
    void refresh();

    // How one row is read back after this record set saved it: `rowSql` selects the row whose
    // key (the first column) is its one parameter, with the same columns as the select; the
    // select is ordered by `orderColumn` (BINARY collation, ties by key).
    void setRowRefresh(std::string rowSql, std::string orderColumn);
    // After a save of the current row, when this record set is the database's only writer:
    // reads that row alone back by its key and moves it to its place in the query's order; it
    // stays current (while filtered, it stays current when it is visible, else as refresh
    // does). A row no longer stored is taken out. Without setRowRefresh: refresh().
    void refreshRow();

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& fieldByName(std::string_view name);  // DatabaseError when unknown
    Field* findField(std::string_view name);
    Field& fieldByNumber(int fieldNo);  // numbered from 1 in table order

    DataSetState state() const { return state_; }
    void edit();
    void append();
    // Bound controls write back, the before-post hook runs, then the insert or
    // modify statement; the state becomes browse. While browsing: DatabaseError.
    void post();
    void cancel();
    void deleteRecord();

    std::function<void(RecordSet&)> beforePost;
    // Runs before the delete statement; an error stops the delete.
    std::function<void(RecordSet&)> beforeDelete;

    // Navigation (browse state only).
    int recordCount() const;
    int recNo() const;  // 1-based position of the current row; -1 when there is none
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    void setRecNo(int recNo);

    // Makes current the first row (in query order) whose column equals the
    // value, or begins with it with partialKey. Case-insensitive lookups use an
    // index built on first use. Returns false and stays put when none is found.
    bool locate(std::string_view fieldName, const Value& value, LocateOptions options = {});

    // Filter text of the form  column='value'  (a quote inside the value doubled).
    // A text that is not such a filter, or a change of the applied filter while a
    // row is edited, throws DatabaseError and leaves the filter as it was.
    // Switching the filter on or changing it keeps the current row when it stays
    // visible; switching it off keeps the row that was shown.
    void setFilter(const std::string& filter);
    const std::string& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Suspend and resume notifications to bound controls; resuming tells them
    // that everything may have changed.
    void disableControls();
    void enableControls();

    // Used by Field.
    Value currentValue(int col) const;
    void setCurrentValue(const Field& f, Value v);
    void checkEditing() const;

  private:
    friend class DataSource;
    void addSource(DataSource* s);
    void removeSource(DataSource* s);
    void notify(DataEvent e, const Field* f = nullptr);
    void checkBrowse(const char* operation) const;
    void readRows();
    const PackedRow& visibleRow(int pos) const;
    int rowIndex(int pos) const;
    // Recomputes the visible rows; keepRow (an index into all rows) stays current
    // when it is visible, else the first visible row does.
    void applyFilter(int keepRow);
    void invalidateIndexes();
    void bindParameters(Query& q, const std::vector<Value>& values, const PackedRow* original);
    Query& statement(std::unique_ptr<Query>& slot, const std::string& sql);
    void moveTo(int pos);
    void eraseRow(int row);

    struct ColumnIndex;
    const ColumnIndex& indexFor(int col);

    Connection& con_;
    std::string selectSql_, insertSql_, modifySql_, deleteSql_;
    std::unique_ptr<Query> insertQuery_, modifyQuery_, deleteQuery_, rowQuery_;
    std::string rowSql_, orderColumn_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<PackedRow> rows_;
    std::vector<std::uint32_t> view_;  // rows shown while filtered
    int cur_ = -1;                     // position among the visible rows
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Value> buffer_;  // the row being edited or inserted
    int savedCur_ = -1;          // current row before append
    std::string filterText_;
    int filterCol_ = -1;
    std::string filterValue_;
    std::string pendingFilterName_;
    bool filtered_ = false;
    int disableCount_ = 0;
    std::vector<DataSource*> sources_;
    std::unordered_map<int, std::unique_ptr<ColumnIndex>> indexes_;
};

}  // namespace db
