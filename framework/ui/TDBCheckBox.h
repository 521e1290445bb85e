// A check box bound to one field: checked when the field reads "1"; toggling it
// (by the user or by the program) writes "1" or "0" into the field at once while
// the record set edits or inserts. In browse state a toggle is taken back and
// the box shows the field again.
#pragma once

#include <QCheckBox>
#include <functional>
#include <string>

#include "framework/db/DataSource.h"

namespace db {
class Field;
}

namespace ui {

class TDBCheckBox : public QCheckBox {
    Q_OBJECT

  public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    explicit TDBCheckBox(const QString& text, QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    const std::string& dataField() const { return link_.fieldName(); }
    void setDataField(const std::string& name);
    db::Field* field() const { return link_.field(); }

    // Handlers the window sets; OnClick is QCheckBox::clicked.
    std::function<void()> onEnter;
    std::function<void()> onExit;

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void dataChange();
    void toggledByUser(bool checked);

    db::FieldDataLink link_;
    bool showing_ = false;  // the box is being set from the field
};

}  // namespace ui
