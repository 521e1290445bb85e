// A data module: a plain owner of named record sets (and, when given one, of the connection
// they read through), kept in the order they were added, as a template printer finds them.
// Only its read-only queries supply data to a template; other record sets it owns are not
// visible to templates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/db/Connection.h"
#include "framework/db/ReadOnlyQuery.h"
#include "framework/db/RecordSet.h"

namespace templateprint {

class TDataModule {
  public:
    TDataModule() = default;
    // The module owns the connection; its record sets are destroyed before it.
    explicit TDataModule(std::unique_ptr<db::Connection> connection);
    ~TDataModule();
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;

    db::Connection* connection() const { return connection_.get(); }

    // Adds a component under a name no other component has (std::invalid_argument otherwise).
    db::TReadOnlyQuery& add(std::string name, std::unique_ptr<db::TReadOnlyQuery> query);
    db::RecordSet& add(std::string name, std::unique_ptr<db::RecordSet> recordSet);
    // A read-only query over the module's own connection (std::logic_error without one).
    db::TReadOnlyQuery& addReadOnlyQuery(std::string name, std::string selectSql);

    int componentCount() const { return int(components_.size()); }
    const std::string& componentName(int index) const { return components_[std::size_t(index)].name; }
    // The component as a read-only query, or nullptr when it is another kind of record set.
    db::TReadOnlyQuery* readOnlyQuery(int index) const;
    // By name, nullptr when there is no read-only query of that name.
    db::TReadOnlyQuery* findReadOnlyQuery(const std::string& name) const;

    // Run by a print over this module after the template is checked and before its job
    // begins: an error it raises stops the print before anything is printed or written.
    std::function<void()> checkData;

  private:
    struct Component {
        std::string name;
        std::variant<std::unique_ptr<db::TReadOnlyQuery>, std::unique_ptr<db::RecordSet>> object;
    };
    void checkName(const std::string& name) const;

    std::unique_ptr<db::Connection> connection_;  // declared first: destroyed last
    std::vector<Component> components_;
};

}  // namespace templateprint
