/*
 * Binds a line edit to two field data links: one over a bound record set whose field holds a key,
 * and one over a list record set whose field supplies the shown text. A lookup list box can also
 * be attached. Link notifications reach DataChange and ListChange, and typing reaches Change
 * through textChanged, which completes the text from the list box's record set. FUpdating is set
 * around text changes the control makes itself and on deletion keys, and Change then skips
 * completion. Entering the edit positions and colours the list box; Enter and leaving write the
 * key.
 */
#include "controls/DbMaskEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "framework/ui/FlagGuard.h"
#include "controls/LookupCore.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/Guard.h"

namespace controls {

namespace {

bool isCompletionListKey(int key) {
    return key == Qt::Key_QuoteLeft || key == Qt::Key_AsciiTilde;
}

bool isBrowseKey(int key) {
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

DbMaskEdit::DbMaskEdit(QWidget* parent) : QLineEdit(parent) {
    FDataLink.onDataChange = [this] { DataChange(); };
    FListLink.onDataChange = [this] { ListChange(); };
    connect(this, &QLineEdit::textChanged, this, ui::guard([this] { Change(); }));
    ui::applyCharCase(*this, ui::CharCase::Normal);  // one line: no control character
}

DbMaskEdit::~DbMaskEdit() {
    // The callbacks are cleared before the sources are detached, so no notification raised while
    // detaching reaches this edit as it is destroyed.
    FDataLink.onDataChange = nullptr;
    FListLink.onDataChange = nullptr;
    FDataLink.setDataSource(nullptr);
    FListLink.setDataSource(nullptr);
}

void DbMaskEdit::SetDataSource(db::DataSource* source) {
    FDataLink.setDataSource(source);
}
void DbMaskEdit::SetListSource(db::DataSource* source) {
    FListLink.setDataSource(source);
}
void DbMaskEdit::SetDataField(const std::string& name) {
    FDataLink.setFieldName(name);
}
void DbMaskEdit::SetListField(const std::string& name) {
    FListLink.setFieldName(name);
}
void DbMaskEdit::SetCharCase(ui::CharCase charCase) {
    ui::applyCharCase(*this, charCase);
}

void DbMaskEdit::SetDataLookupListBox(TDBLookupListBox* listBox) {
    FDataLookupListBox = listBox;
    // Hidden here so that only DoEnter or the completion-list key decides when it shows.
    if (listBox) listBox->hide();
}

db::RecordSet* DbMaskEdit::listBoxRecordSet() const {
    if (!FDataLookupListBox || !FDataLookupListBox->GetListSource()) return nullptr;
    return FDataLookupListBox->GetListSource()->recordSet();
}

// The list field's text at the list record set's current record.
void DbMaskEdit::showListText() {
    const db::Field* f = FListLink.field();
    setText(f ? QString::fromStdString(f->asString()) : QString());
    // Marked modified only while the list link is editing and the user is not in the edit.
    if (f && !entered_ && FListLink.editing()) setModified(true);
}

void DbMaskEdit::DataChange() {
    if (FUpdating || !FDataLink.dataSource()) return;
    // Held to the end of the method: each setText below fires textChanged, and Change then skips
    // completion because FUpdating is set.
    ui::FlagGuard guard(FUpdating);
    const db::Field* bound = FDataLink.field();
    if (!bound) {
        setText(QString());
        return;
    }
    // The bound field's own text is shown only while the user is not in the edit, so a record
    // change never overwrites typing.
    if (ShowFromDataSource && !entered_) {
        setText(QString::fromStdString(bound->asString()));
        if (FDataLink.editing()) setModified(true);
        return;
    }
    if (!FListLink.dataSource() || !FListLink.field()) return;
    // A key with no list entry clears the edit; otherwise the list field is read at the list
    // record set's current record.
    if (!lookup::entryTextForKey(FListLink.recordSet(), KeyField, GetListField(), *bound)) {
        setText(QString());
        return;
    }
    showListText();
}

void DbMaskEdit::ListChange() {
    // FListChangeBlocked starts true and every typed change sets it again, so moves of the list
    // record set replace the text only after a completion has succeeded.
    if (FUpdating || !FListLink.dataSource() || FListChangeBlocked) return;
    ui::FlagGuard guard(FUpdating);
    showListText();
}

void DbMaskEdit::Change() {
    if (!FUpdating && entered_) {
        ui::FlagGuard guard(FUpdating);
        FListChangeBlocked = true;
        const QString typed = text();
        db::RecordSet* rs = listBoxRecordSet();
        // An empty edit, or a list box without a record set, neither completes nor marks the text
        // as not found.
        if (!typed.isEmpty() && rs) {
            const std::string field = FDataLookupListBox->shownListField();
            if (const auto completed = lookup::complete(rs, field, typed)) {
                const int n = static_cast<int>(typed.size());
                setText(*completed);
                FListChangeBlocked = false;
                notInDataSet_ = false;
                // Selects the completed tail so the next keystroke replaces it: "Ab" completed to
                // "Abcd" gives n = 2 and a selection of 2 characters from position 2.
                setSelection(n, static_cast<int>(completed->size()) - n);
            } else {
                notInDataSet_ = true;
                if (OnNotInDataSet) OnNotInDataSet(this);
            }
        }
    }
    if (OnChange) OnChange(this);
}

void DbMaskEdit::writeKey() {
    if (KeyField.empty() || !FDataLink.dataSource() || !FDataLink.active()) return;
    db::RecordSet* bound = FDataLink.recordSet();
    // By default the typed text itself is the key; otherwise it is the list box's current key, and
    // nothing is written while that record set is inactive.
    if (!SetKeyFieldFromDataLookupListNotText) {
        lookup::writeKey(bound, KeyField, db::Value{text().toStdString()});
    } else if (db::RecordSet* list = listBoxRecordSet(); list && list->active()) {
        lookup::writeKey(bound, KeyField, lookup::currentKey(*list, FDataLookupListBox->GetKeyField()));
    }
}

void DbMaskEdit::puneListField() {
    // Held so that this setText does not run completion on the entry just put in.
    ui::FlagGuard guard(FUpdating);
    db::RecordSet* rs = listBoxRecordSet();
    if (!rs || !rs->active()) return;
    setText(QString::fromStdString(rs->fieldByName(FDataLookupListBox->shownListField()).asString()));
    if (OnMoveInDataLookupListBoxSetSelected) selectAll();
}

void DbMaskEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // DoEnter runs once per entry; only DoExit clears entered_ again.
    if (!entered_) ui::guarded([this] { DoEnter(); });
}

void DbMaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    // When ui::movesFocus rejects the reason, entered_ stays set, and the next focus-in does not
    // run DoEnter again.
    if (entered_ && ui::movesFocus(r)) ui::guarded([this] { DoExit(); });
}

void DbMaskEdit::DoEnter() {
    entered_ = true;
    // Saved so that DoExit can restore it when it hides the list box.
    FSavedColor = ui::baseColor(this);
    ui::setBaseColor(this, OnEnterColor);
    FListFocused = false;
    if (TDBLookupListBox* box = FDataLookupListBox) {
        // Directly under the edit, one pixel below it, wherever the list box lives.
        const QPoint below = mapToGlobal(QPoint(0, height() + 1));
        box->move(box->parentWidget() ? box->parentWidget()->mapFromGlobal(below) : below);
        ui::setBaseColor(box, DataLookupListBoxColor);
        box->setVisible(DropOnEnterDataLookupListBox);
        box->raise();
        if (OnEnterGotoFirst) {
            db::RecordSet* rs = listBoxRecordSet();
            if (lookup::canMove(rs)) rs->first();
        }
    }
    if (OnEnter) OnEnter(this);
}

void DbMaskEdit::DoExit() {
    entered_ = false;
    writeKey();
    // FListFocused is set when the completion-list key sent the focus into the list box; the box
    // then stays shown and the entry colour stays.
    if (FDataLookupListBox && FDataLookupListBox->isVisible() && !FListFocused) {
        FDataLookupListBox->hide();
        ui::setBaseColor(this, FSavedColor);
        if (DisableOnExit) setEnabled(false);
        if (DisableThisControl) DisableThisControl->setEnabled(false);
    }
    if (OnExit) OnExit(this);
    // Clears the flag that deletion keys and the completion-list key set in KeyDown, so completion
    // works again on the next entry.
    FUpdating = false;
}

void DbMaskEdit::inherited(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (OnKeyDown) OnKeyDown(this, event);
}

void DbMaskEdit::moveFocus(QWidget* enable, QWidget* target) {
    if (enable) enable->setEnabled(true);
    // Enabled before focusing, since Qt gives no focus to a disabled widget.
    target->setEnabled(true);
    target->setFocus(Qt::OtherFocusReason);
}

void DbMaskEdit::keyPressEvent(QKeyEvent* event) {
    // A key whose handling failed counts as handled: it goes no further.
    if (!ui::guarded([&] { KeyDown(event); })) event->accept();
}

void DbMaskEdit::KeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (isCompletionListKey(key)) {
        // Never typed; the key opens the way into the list box.
        event->accept();
        if (IfTabPressedEnterDataLookupListBox && FDataLookupListBox) {
            FUpdating = true;
            FListFocused = true;
            FDataLookupListBox->show();
            FDataLookupListBox->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Set so that the textChanged caused by this deletion skips completion, which would
            // otherwise append the removed tail again; KeyUp or DoExit clear it.
            FUpdating = true;
            inherited(event);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            writeKey();
            inherited(event);
            if (SetFocusControl) moveFocus(EnableThisControl, SetFocusControl);
            return;
        case Qt::Key_Escape:
            if (EscapeIsPrior && SetPriorFocusControl)
                moveFocus(EnableThisPriorControl, SetPriorFocusControl);
            inherited(event);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (db::RecordSet* rs = listBoxRecordSet(); lookup::canMove(rs)) {
                const int rows = FDataLookupListBox->visibleRowCount();
                // With 12 visible rows, PageDown moves the list record set 12 records forward and
                // consumes the key, so the edit's cursor does not move.
                rs->moveBy(key == Qt::Key_PageUp ? -rows : rows);
                FDataLookupListBox->viewport()->update();
                event->accept();
                return;
            }
            inherited(event);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int step = key == Qt::Key_Up ? -1 : 1;
            db::RecordSet* boxRs = listBoxRecordSet();
            db::RecordSet* listRs = FListLink.recordSet();
            // One record set shared by both moves only once.
            if (listRs != boxRs && lookup::canMove(listRs)) listRs->moveBy(step);
            if (lookup::canMove(boxRs)) {
                boxRs->moveBy(step);
                FDataLookupListBox->viewport()->update();
                event->accept();
                return;
            }
            // When the list box cannot move, Up and Down move the focus to the prior or next
            // control, and the key still reaches QLineEdit.
            if (key == Qt::Key_Up && SetPriorFocusControl)
                moveFocus(EnableThisPriorControl, SetPriorFocusControl);
            if (key == Qt::Key_Down && SetFocusControl) moveFocus(EnableThisControl, SetFocusControl);
            inherited(event);
            return;
        }
        default:
            inherited(event);
    }
}

void DbMaskEdit::keyReleaseEvent(QKeyEvent* event) {
    if (!ui::guarded([&] { KeyUp(event); })) event->accept();
}

void DbMaskEdit::KeyUp(QKeyEvent* event) {
    const int key = event->key();
    // Releases of the keys KeyDown consumes are swallowed too, so OnKeyUp never sees them.
    if (isBrowseKey(key) || isCompletionListKey(key)) {
        event->accept();
        return;
    }
    // Releasing Backspace or Delete ends the completion suppression that their press started;
    // releasing Tab clears it as well.
    if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Delete) FUpdating = false;
    QLineEdit::keyReleaseEvent(event);
    if (OnKeyUp) OnKeyUp(this, event);
}

}  // namespace controls
