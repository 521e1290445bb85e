/*
 * Keeps a check box and one field in step through a FieldDataLink. A data change sets the box from
 * the field; showing_ is set meanwhile so the toggled signal this fires writes nothing back. A
 * toggle otherwise writes "1" or "0" while editing, or else is undone from the field.
 */
#include "framework/ui/TDBCheckBox.h"

#include <QFocusEvent>

#include "framework/db/Field.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/Guard.h"

namespace ui {

TDBCheckBox::TDBCheckBox(QWidget* parent) : TDBCheckBox(QString(), parent) {}

TDBCheckBox::TDBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    link_.onDataChange = [this] { dataChange(); };
    connect(this, &QCheckBox::toggled, this, guard([this](bool checked) { toggledByUser(checked); }));
}

void TDBCheckBox::setDataSource(db::DataSource* source) {
    link_.setDataSource(source);
}

void TDBCheckBox::setDataField(const std::string& name) {
    link_.setFieldName(name);
}

void TDBCheckBox::dataChange() {
    db::Field* f = field();
    showing_ = true;
    setChecked(f && f->asString() == "1");
    showing_ = false;
}

void TDBCheckBox::toggledByUser(bool checked) {
    if (showing_) return;
    db::Field* f = field();
    // Without a field or outside edit state, the box is set from the field again.
    if (!f || !link_.editing()) {
        dataChange();
        return;
    }
    f->setAsString(checked ? "1" : "0");
}

void TDBCheckBox::focusInEvent(QFocusEvent* e) {
    QCheckBox::focusInEvent(e);
    // Focus changes caused by activation or a popup run no handler.
    if (movesFocus(e->reason()) && onEnter) guarded(onEnter);
}

void TDBCheckBox::focusOutEvent(QFocusEvent* e) {
    QCheckBox::focusOutEvent(e);
    if (movesFocus(e->reason()) && onExit) guarded(onExit);
}

}  // namespace ui
