#include "controls/TODBListBox.h"

#include <QKeyEvent>
#include <algorithm>
#include <vector>

#include "framework/ui/FlagGuard.h"
#include "controls/LineList.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/Accessibility.h"
#include "framework/ui/Guard.h"

namespace controls {

namespace {

bool isEnterOrEscape(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

TODBListBox::TODBListBox(QWidget* parent) : QListView(parent), lines_(new LineList(this)) {
    setModel(lines_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // As a drop-down the list follows what is typed in its edit: its line must not tell a screen
    // reader that it has the focus the edit has.
    ui::currentItemOnlyWithFocus(this);
    FListLink.onDataChange = [this] { ListUpdateChange(); };
}

TODBListBox::~TODBListBox() {
    // Releasing the link first: no record set event may reach a half-destroyed list.
    FListLink.onDataChange = nullptr;
    FListLink.setDataSource(nullptr);
}

void TODBListBox::SetListSource(db::DataSource* source) {
    {
        ui::FlagGuard g(FUpdating);  // filled below or by SetListField, not twice
        FListLink.setDataSource(source);
    }
    lines_->clear();
}

void TODBListBox::SetListField(const std::string& name) {
    {
        ui::FlagGuard g(FUpdating);
        FListLink.setFieldName(name);
    }
    lines_->clear();
    ListUpdateChange();
}

int TODBListBox::lineHeight() const {
    if (count() > 0) return std::max(1, sizeHintForRow(0));
    // No line to measure: what a line of this font takes.
    return fontMetrics().height() + 4;
}

void TODBListBox::fitToLines(int height) {
    const int frame = 2 * frameWidth();
    const int line = lineHeight();
    const int lines = std::max(1, (height - frame) / line);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(lines < 3 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    resize(width(), lines * line + frame);
}

int TODBListBox::count() const {
    return lines_->count();
}

QString TODBListBox::itemText(int index) const {
    return index >= 0 && index < count() ? lines_->line(index) : QString();
}

int TODBListBox::ItemIndex() const {
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid()) return current.row();
    // Without the focus the list keeps its highlighted line as the selection only.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TODBListBox::SetItemIndex(int index) {
    ui::FlagGuard g(settingIndex_);
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
    } else {
        const QModelIndex i = lines_->index(index);
        ui::highlightItem(this, i);
        scrollTo(i);
    }
}

void TODBListBox::ListUpdateChange() {
    if (FUpdating || !FListLink.active() || GetListField().empty()) return;
    db::RecordSet& rs = *FListLink.recordSet();
    // While a record is edited or inserted the list does not follow.
    if (rs.state() != db::DataSetState::Browse) return;
    ui::FlagGuard g(FUpdating);
    if (rs.recordCount() == count()) {
        SetItemIndex(rs.recNo() - 1);
        return;
    }
    rebuild(rs);
}

void TODBListBox::rebuild(db::RecordSet& rs) {
    const int n = rs.recordCount();
    if (rs.recNo() <= 0 && n > 0) rs.setRecNo(1);
    const int p = rs.recNo() - 1;
    {
        ui::FlagGuard g(settingIndex_);
        lines_->clear();
    }
    if (n == 0) return;

    std::vector<QString> lines;
    lines.reserve(static_cast<size_t>(n));
    db::Field* field = rs.findField(shownFieldName());
    rs.disableControls();
    try {
        rs.first();
        for (int i = 0; i < n; ++i) {
            if (i > 0) rs.next();
            lines.push_back(field ? QString::fromStdString(field->asString()) : QString());
        }
    } catch (...) {
        rs.enableControls();
        throw;
    }
    rs.enableControls();
    {
        ui::FlagGuard g(settingIndex_);
        lines_->setLines(std::move(lines));
    }
    rs.setRecNo(p + 1);
    SetItemIndex(rs.recNo() - 1);
    rs.setRecNo(p + 1);
}

bool TODBListBox::canPick() const {
    if (FUpdating || !FListLink.active() || GetListField().empty()) return false;
    const db::RecordSet& rs = *FListLink.recordSet();
    // A record set that edits or inserts cannot move; the pick is dropped rather
    // than raising the database layer's error.
    return !rs.isEmpty() && rs.state() == db::DataSetState::Browse;
}

void TODBListBox::moveToSelectedLine() {
    ui::FlagGuard g(FUpdating);
    const int index = ItemIndex();
    if (index >= 0) FListLink.recordSet()->setRecNo(index + 1);
}

void TODBListBox::GotoIndex(int index) {
    if (index < 0 || FUpdating || !FListLink.active()) return;
    ui::FlagGuard g(FUpdating);
    FListLink.recordSet()->setRecNo(index + 1);
    SetItemIndex(index);
}

void TODBListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!settingIndex_) ui::guarded([this] { Click(); });
}

void TODBListBox::Click() {
    if (OnClick) OnClick(this);
    if (canPick()) moveToSelectedLine();
}

void TODBListBox::keyPressEvent(QKeyEvent* event) {
    // QListView's own handling moves the current line, which picks its record.
    if (!ui::guarded([&] { KeyDown(event); })) event->accept();
}

void TODBListBox::KeyDown(QKeyEvent* event) {
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    const int key = event->key();
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && ItemIndex() == before && before >= 0) {
        // A list with room for one line or less pages nowhere: move by one line.
        const int to = before + (key == Qt::Key_PageDown ? 1 : -1);
        if (to >= 0 && to < count()) setCurrentIndex(lines_->index(to));
    }
    // Enter and Esc act on their release; the press must not reach the window
    // (a dialog would take them for its default or cancel button).
    if (isEnterOrEscape(event->key())) event->accept();
}

void TODBListBox::keyReleaseEvent(QKeyEvent* event) {
    QListView::keyReleaseEvent(event);
    if (event->isAutoRepeat()) return;
    if (!ui::guarded([&] { KeyUp(event); })) event->accept();
}

void TODBListBox::KeyUp(QKeyEvent* event) {
    const int key = event->key();
    if (OnKeyUp) OnKeyUp(this, event);
    if (!canPick()) return;
    moveToSelectedLine();
    if (isEnterOrEscape(key) && FOnExitSetFocusTo) FOnExitSetFocusTo->setFocus(Qt::OtherFocusReason);
}

}  // namespace controls
