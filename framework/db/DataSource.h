// Observers of a record set. A DataSource stands between one record set and the
// controls bound to it; every DataLink attached to the source hears what happens
// to the record set: the current row moved, data changed, the state changed, the
// set opened or closed, and the request to write pending control texts back.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace db {

class RecordSet;
class Field;

enum class DataEvent {
    ActiveChanged,   // opened or closed
    DataSetChanged,  // rows read again, appended, deleted, filtered; notifications resumed
    RecordMoved,     // the current row changed
    FieldChanged,    // one value of the current row was written
    StateChanged,    // browse / edit / insert
    UpdateRecord,    // post is about to run: bound controls write their texts back
};

class DataLink;

class DataSource {
  public:
    explicit DataSource(RecordSet* recordSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    RecordSet* recordSet() const { return recordSet_; }
    void setRecordSet(RecordSet* rs);

    // Sent by the record set to every attached link, in attachment order. A link
    // detached while the event is under way is not called.
    void notify(DataEvent e, const Field* field);

  private:
    friend class DataLink;
    friend class RecordSet;
    void attach(DataLink* link);
    void detach(DataLink* link);

    RecordSet* recordSet_ = nullptr;
    std::vector<DataLink*> links_;
};

// Base observer: override the hooks, or use FieldDataLink's callbacks.
class DataLink {
  public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);
    RecordSet* recordSet() const;
    // Attached to a source whose record set is open.
    bool active() const;
    // The record set edits or inserts.
    bool editing() const;

  protected:
    friend class DataSource;
    virtual void dataEvent(DataEvent e, const Field* field) = 0;

  private:
    DataSource* source_ = nullptr;
};

// A link bound to one field by name, as the data-aware controls use it.
class FieldDataLink : public DataLink {
  public:
    const std::string& fieldName() const { return fieldName_; }
    void setFieldName(const std::string& name);
    // The field of that name in the open record set, or nullptr.
    Field* field() const;
    bool canModify() const { return field() != nullptr; }

    // Current row moved, row data or this field changed, state changed, set opened
    // or closed, field bound: what a control must redisplay.
    std::function<void()> onDataChange;
    // Post is about to run: write the control's text into the field.
    std::function<void()> onUpdateData;

  protected:
    void dataEvent(DataEvent e, const Field* field) override;

  private:
    std::string fieldName_;
};

}  // namespace db
