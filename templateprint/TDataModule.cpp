/*
 * Keeps named record sets in a vector of components, in the order they were added, each component
 * owning either a read-only query or another record set. Every add first checks that the name is
 * unused, and lookups by index or name hand out only the read-only queries.
 */
#include "templateprint/TDataModule.h"

#include <stdexcept>

namespace templateprint {

TDataModule::TDataModule(std::unique_ptr<db::Connection> connection) : connection_(std::move(connection)) {}

TDataModule::~TDataModule() {
    // Record sets before the connection they read through.
    components_.clear();
}

void TDataModule::checkName(const std::string& name) const {
    for (const Component& c : components_)
        if (c.name == name) throw std::invalid_argument("Componenta " + name + " exista deja");
}

// The reference is taken before the move, because once pushed the unique_ptr `query` is empty.
db::TReadOnlyQuery& TDataModule::add(std::string name, std::unique_ptr<db::TReadOnlyQuery> query) {
    checkName(name);
    db::TReadOnlyQuery& q = *query;
    components_.push_back({std::move(name), std::move(query)});
    return q;
}

db::RecordSet& TDataModule::add(std::string name, std::unique_ptr<db::RecordSet> recordSet) {
    checkName(name);
    db::RecordSet& rs = *recordSet;
    components_.push_back({std::move(name), std::move(recordSet)});
    return rs;
}

db::TReadOnlyQuery& TDataModule::addReadOnlyQuery(std::string name, std::string selectSql) {
    if (!connection_) throw std::logic_error("Modulul de date nu are o conexiune");
    return add(std::move(name), std::make_unique<db::TReadOnlyQuery>(*connection_, std::move(selectSql)));
}

// get_if yields null for the RecordSet alternative, so such a component gives nullptr here.
db::TReadOnlyQuery* TDataModule::readOnlyQuery(int index) const {
    const auto* q = std::get_if<std::unique_ptr<db::TReadOnlyQuery>>(&components_[std::size_t(index)].object);
    return q ? q->get() : nullptr;
}

// Names are unique, so the first match is the only one; when it is a plain record set the result
// is nullptr.
db::TReadOnlyQuery* TDataModule::findReadOnlyQuery(const std::string& name) const {
    for (int i = 0; i < componentCount(); ++i)
        if (componentName(i) == name) return readOnlyQuery(i);
    return nullptr;
}

}  // namespace templateprint
