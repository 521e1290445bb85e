/*
 * Connects one RecordSet to any number of DataLinks. The source registers with its record set,
 * each link registers with a source, and notify passes events from the source to its links. Each
 * side unhooks itself when destroyed, so a source and its links may be destroyed in either order.
 */
#include "framework/db/DataSource.h"

#include <algorithm>

#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"

namespace db {

DataSource::DataSource(RecordSet* recordSet) {
    setRecordSet(recordSet);
}

DataSource::~DataSource() {
    setRecordSet(nullptr);
    // The loop runs over a copy because setDataSource(nullptr) detaches each link, which erases it
    // from links_. Each link then receives ActiveChanged.
    for (DataLink* l : std::vector<DataLink*>(links_))
        l->setDataSource(nullptr);
}

void DataSource::setRecordSet(RecordSet* rs) {
    if (rs == recordSet_) return;
    if (recordSet_) recordSet_->removeSource(this);
    recordSet_ = rs;
    if (recordSet_) recordSet_->addSource(this);
    // This fires even when rs is null, so links learn that the record set is gone.
    notify(DataEvent::ActiveChanged, nullptr);
}

void DataSource::attach(DataLink* link) {
    // A link attached twice is stored once, so it receives each event only once.
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void DataSource::detach(DataLink* link) {
    std::erase(links_, link);
}

void DataSource::notify(DataEvent e, const Field* field) {
    if (links_.empty()) return;
    // The snapshot lets handlers attach or detach links during the loop. The find skips links
    // detached meanwhile, and links attached meanwhile are not called for this event.
    const std::vector<DataLink*> snapshot(links_);
    for (DataLink* l : snapshot) {
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->dataEvent(e, field);
    }
}

DataLink::~DataLink() {
    if (source_) source_->detach(this);
}

void DataLink::setDataSource(DataSource* source) {
    if (source == source_) return;
    if (source_) source_->detach(this);
    source_ = source;
    if (source_) source_->attach(this);
    // The link's own handler runs even when the link is left without a source.
    dataEvent(DataEvent::ActiveChanged, nullptr);
}

RecordSet* DataLink::recordSet() const {
    return source_ ? source_->recordSet() : nullptr;
}

bool DataLink::active() const {
    RecordSet* rs = recordSet();
    return rs && rs->active();
}

bool DataLink::editing() const {
    RecordSet* rs = recordSet();
    // Any state other than Browse counts as editing.
    return rs && rs->active() && rs->state() != DataSetState::Browse;
}

void FieldDataLink::setFieldName(const std::string& name) {
    fieldName_ = name;
    if (onDataChange) onDataChange();
}

Field* FieldDataLink::field() const {
    RecordSet* rs = recordSet();
    if (!rs || !rs->active() || fieldName_.empty()) return nullptr;
    return rs->findField(fieldName_);
}

void FieldDataLink::dataEvent(DataEvent e, const Field* f) {
    switch (e) {
        case DataEvent::FieldChanged:
            // Field names are matched as findField matches them: letter case ignored.
            if (f && !equalsNoCase(f->name(), fieldName_)) break;
            if (onDataChange) onDataChange();
            break;
        case DataEvent::ActiveChanged:
        case DataEvent::StateChanged:
        case DataEvent::DataSetChanged:
        case DataEvent::RecordMoved:
            if (onDataChange) onDataChange();
            break;
        case DataEvent::UpdateRecord:
            if (onUpdateData) onUpdateData();
            break;
    }
}

}  // namespace db
