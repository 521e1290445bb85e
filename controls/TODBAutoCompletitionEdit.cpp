#include "controls/TODBAutoCompletitionEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWindow>
#include <utility>

#include "framework/ui/FlagGuard.h"
#include "controls/FocusRefusal.h"
#include "controls/LookupCore.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/Dialogs.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/Guard.h"

namespace controls {

namespace {

bool isNavigationKey(int key) {
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

TODBAutoCompletitionEdit::TODBAutoCompletitionEdit(ui::Dialogs& dialogs, QWidget* parent)
    : QLineEdit(parent), dialogs_(dialogs) {
    FDataLink.onDataChange = [this] { DataUpdateChange(); };
    FListLink.onDataChange = [this] { ListUpdateChange(); };
    connect(this, &QLineEdit::textChanged, this, ui::guard([this] { Change(); }));
    ui::applyCharCase(*this, ui::CharCase::Normal);  // one line: no control character
}

TODBAutoCompletitionEdit::~TODBAutoCompletitionEdit() {
    if (watchedWindow_) disconnect(watchedWindow_, nullptr, this, nullptr);
    FDataLink.onDataChange = nullptr;
    FListLink.onDataChange = nullptr;
    FDataLink.setDataSource(nullptr);
    FListLink.setDataSource(nullptr);
    // The drop-down is freed while this edit still filters its events: unhooked
    // first, so ~QWidget of the drop-down never calls back into a half-gone pair.
    if (TODBListBox* box = FDropDown.data()) {
        box->removeEventFilter(this);
        FDropDown = nullptr;
        delete box;
    }
}

void TODBAutoCompletitionEdit::SetDataSource(db::DataSource* source) {
    FDataLink.setDataSource(source);
}
void TODBAutoCompletitionEdit::SetDataField(const std::string& name) {
    FDataLink.setFieldName(name);
}
void TODBAutoCompletitionEdit::SetListSource(db::DataSource* source) {
    FListLink.setDataSource(source);
}
void TODBAutoCompletitionEdit::SetListField(const std::string& name) {
    FListLink.setFieldName(name);
}

void TODBAutoCompletitionEdit::SetCharCase(ui::CharCase charCase) {
    ui::applyCharCase(*this, charCase);
}

bool TODBAutoCompletitionEdit::hasEditFocus() const {
    // The edit keeps "the focus" while its window is inactive behind a message box.
    return entered_ && window()->focusWidget() == this;
}

bool TODBAutoCompletitionEdit::listSearchable() const {
    return FListLink.active() && FListLink.dataSource() && !GetListField().empty();
}

bool TODBAutoCompletitionEdit::IsInListSource() {
    if (!listSearchable()) return !FNotInList;
    FNotInList = !lookup::isInList(FListLink.recordSet(), GetListField(), text());
    return !FNotInList;
}

// Completion: every change of the text, typed or set by the program.
void TODBAutoCompletitionEdit::Change() {
    const QString before = std::exchange(lastText_, text());
    if (FUpdating) return;
    ui::FlagGuard guard(FUpdating);
    const bool wasNotInList = FNotInList;
    FNotInList = true;
    const QString typed = text();
    const int n = static_cast<int>(typed.size());
    if (listSearchable()) {
        if (const auto completed = lookup::complete(FListLink.recordSet(), GetListField(), typed)) {
            setText(*completed);
            FNotInList = false;
            // The typed part stays, the completed tail is selected: the next
            // keystroke replaces it.
            setSelection(n, static_cast<int>(completed->size()) - n);
        } else if (ReadOnly) {
            // The letter no entry continues is taken out again, wherever it was
            // typed. Back to the very text it was typed into, the box is as found
            // as it was; where it replaced a completed tail, what remains is only
            // the beginning of an entry.
            const lookup::TakenBack back = lookup::withoutTyped(before, typed, cursorPosition());
            setText(back.text);
            setCursorPosition(back.caret);
            if (back.text == before) FNotInList = wasNotInList;
        } else if (OnNotInListSource) {
            FUpdating = false;
            OnNotInListSource(this);
        }
    }
    if (OnChange) OnChange(this);
}

// Shows the list entry of the bound field's key, except while the user types.
void TODBAutoCompletitionEdit::DataUpdateChange() {
    if (FUpdating || !FDataLink.active() || !FDataLink.dataSource() || GetDataField().empty() ||
        FKeyField.empty() || hasEditFocus())
        return;
    ui::FlagGuard guard(FUpdating);
    FNotInList = false;
    const db::Field* bound = FDataLink.field();
    if (bound && FListLink.active() && FListLink.dataSource()) {
        const auto shown = lookup::entryTextForKey(FListLink.recordSet(), FKeyField, GetListField(), *bound);
        if (!shown) {
            // A key with no entry: nothing to show, and nothing found.
            setText(QString());
            FNotInList = true;
            return;
        }
        setText(*shown);
    }
    if (OnChange) OnChange(this);
}

// Follows the list record set while the user moves in the drop-down.
void TODBAutoCompletitionEdit::ListUpdateChange() {
    if (FUpdating || !FListLink.active() || !FListLink.dataSource() || GetListField().empty() ||
        !FListFocused)
        return;
    ui::FlagGuard guard(FUpdating);
    FNotInList = false;
    if (const db::Field* f = FListLink.field()) {
        setText(QString::fromStdString(f->asString()));
        if (!hasEditFocus() && FListLink.editing()) setModified(true);
    } else {
        setText(QString());
    }
    if (OnChange) OnChange(this);
}

void TODBAutoCompletitionEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!entered_) ui::guarded([this] { DoEnter(); });
}

void TODBAutoCompletitionEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (entered_ && ui::movesFocus(reason)) ui::guarded([this, reason] { DoExit(reason); });
}

void TODBAutoCompletitionEdit::watchWindowFocus() {
    QWindow* handle = window()->windowHandle();
    if (handle == watchedWindow_) return;
    if (watchedWindow_) disconnect(watchedWindow_, nullptr, this, nullptr);
    watchedWindow_ = handle;
    if (watchedWindow_)
        connect(watchedWindow_, &QWindow::focusObjectChanged, this,
                ui::guard([this](QObject* now) { windowFocusMoved(now); }));
}

void TODBAutoCompletitionEdit::windowFocusMoved(QObject* now) {
    // In an active window the focus events follow and do the work; a hidden
    // window (closing, or being torn down) has no focus to follow.
    if (!entered_ || !now || window()->isActiveWindow() || !window()->isVisible()) return;
    if (now == this || now == FDropDown.data()) return;
    // The program gave another control the focus behind a box: that is a move
    // like any other, with the exit handling, the value check and the key write
    // (a refusal takes the focus back without a word: the box up says enough).
    DoExit(Qt::OtherFocusReason);
}

void TODBAutoCompletitionEdit::DoEnter() {
    entered_ = true;
    watchWindowFocus();
    if (OnEnter) OnEnter(this);
    FEscaped = false;
    if (FListFocused) {
        // Back from the drop-down, or after a refused exit: the drop-down stays
        // (shown again if the focus went elsewhere from the list meanwhile).
        if (FDropDown) {
            FDropDown->setEnabled(false);
            FDropDown->show();
            FDropDown->raise();
        }
        FListFocused = false;
        return;
    }
    FNotInList = true;
    FListFocused = false;
    buildDropDown();
    db::RecordSet* list = FListLink.recordSet();
    if (OnEnterGotoFirst) {
        setText(QString());
        if (list && list->recordCount() > 0 && list->state() == db::DataSetState::Browse) list->first();
    } else if (!text().isEmpty() && list && list->recordCount() > 0 && !GetListField().empty()) {
        // Placing the list on the entry shown: leaving without typing writes its key.
        FNotInList = !lookup::locateExact(list, GetListField(), text());
    }
}

void TODBAutoCompletitionEdit::DoExit(Qt::FocusReason reason) {
    entered_ = false;
    if (deleteKeyDown_) {
        // The release of Backspace or Delete will not come to us any more.
        deleteKeyDown_ = false;
        FUpdating = false;
    }
    // An exit that may be refused: no other control hears of the focus moving
    // until the value check is over (the owner's exit handler included).
    std::unique_ptr<FocusFreeze> freeze;
    if (!FListFocused && !FEscaped && NoValueNoExit) freeze = std::make_unique<FocusFreeze>(this);
    if (OnExit) OnExit(this);
    if (entered_) {
        // The exit handler's own focus moves brought the focus back here (it
        // disabled the control the focus was going to): entered again already.
        if (freeze) freeze->releaseTo(reason);
        if (!FEscaped && NoValueNoExit && missingValue()) announceRefusal();
        return;
    }
    if (FListFocused) {
        // Into the drop-down: Enter or Esc released there brings the focus back.
        if (FDropDown) FDropDown->SetOnExitSetFocusTo(this);
        if (freeze) freeze->releaseTo(reason);
        return;
    }
    if (!FEscaped && NoValueNoExit && missingValue() && isEnabled() && isVisible()) {
        refuseExit(reason);
        if (entered_) return;
        // The focus could not be taken back: the edit is left after all.
        FListFocused = false;
    }
    if (freeze) freeze->releaseTo(reason);
    destroyDropDown();
    if (IsDirty) window()->update();
    writeKey();
}

void TODBAutoCompletitionEdit::refuseExit(Qt::FocusReason reason) {
    FListFocused = true;  // the re-entry keeps the existing drop-down
    if (reason == Qt::MouseFocusReason && !swallower_) swallower_ = std::make_unique<ClickSwallower>(this);
    // Taken back here, inside the focus change, so the control the focus was
    // going to is never entered.
    setFocus(Qt::OtherFocusReason);
    if (!entered_ && !window()->isActiveWindow() && window()->focusWidget() == this) {
        // Behind a box the focus is back here, yet no focus-in comes: the edit stays
        // entered, its drop-down in place; the box up says enough, no message.
        entered_ = true;
        FListFocused = false;
        swallower_.reset();
        return;
    }
    if (!entered_) {
        swallower_.reset();
        return;
    }
    announceRefusal();
}

void TODBAutoCompletitionEdit::announceRefusal() {
    // Once the event that tried to move the focus is over.
    if (refusalPending_) return;
    refusalPending_ = true;
    QMetaObject::invokeMethod(this, ui::guard([this] {
                                  swallower_.reset();
                                  refusalPending_ = false;
                                  showMissingValue();
                              }),
                              Qt::QueuedConnection);
}

bool TODBAutoCompletitionEdit::missingValue() const {
    return text().isEmpty() || (FNotInList && ReadOnly);
}

void TODBAutoCompletitionEdit::showMissingValue() {
    dialogs_.information(QString::fromUtf8(kMissingValueMessage), QString());
}

void TODBAutoCompletitionEdit::buildDropDown() {
    destroyDropDown();
    QWidget* p = parentWidget();
    if (!p) return;
    auto* box = new TODBListBox(p);
    box->setGeometry(x(), y() + height(), width(), ListHeight);
    box->setFocusPolicy(Qt::ClickFocus);  // never reached with Tab
    box->setAccessibleName(accessibleName());  // the list of what this edit takes
    box->SetListSource(GetListSource());
    box->SetListField(GetListField());
    // ListHeight, in whole lines: a line cut in half under a scroll bar reads as noise.
    box->fitToLines(ListHeight);
    box->setEnabled(false);
    box->show();
    box->raise();
    box->installEventFilter(this);
    FDropDown = box;
}

bool TODBAutoCompletitionEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FDropDown.data() && event->type() == QEvent::FocusOut &&
        ui::movesFocus(static_cast<QFocusEvent*>(event)->reason()))
        ui::guarded([this] { dropDownLeft(); });
    return QLineEdit::eventFilter(watched, event);
}

void TODBAutoCompletitionEdit::dropDownLeft() {
    // From the list to a control other than this edit: the list must not stay
    // over the fields below, hiding the one that has the focus now.
    QWidget* now = QApplication::focusWidget();
    if (FDropDown && now != this && now != FDropDown.data()) {
        FDropDown->setEnabled(false);
        FDropDown->hide();
    }
}

void TODBAutoCompletitionEdit::destroyDropDown() {
    if (!FDropDown) return;
    TODBListBox* box = FDropDown;
    FDropDown = nullptr;
    // Deaf and hidden now, freed once the event under way (perhaps its own) is over;
    // its last events no longer come here.
    box->removeEventFilter(this);
    box->SetListSource(nullptr);
    box->hide();
    box->deleteLater();
}

void TODBAutoCompletitionEdit::writeKey() {
    if (!FDataLink.active() || !FDataLink.dataSource() || !lookup::canWriteKey(FDataLink.recordSet())) return;
    if (GetDataField().empty() || FKeyField.empty() || GetListField().empty()) return;
    if (!FListLink.active() || !FListLink.dataSource() || FNotInList) return;
    lookup::writeKey(FDataLink.recordSet(), GetDataField(),
                     lookup::currentKey(*FListLink.recordSet(), FKeyField));
}

void TODBAutoCompletitionEdit::keyPressEvent(QKeyEvent* event) {
    // A key whose handling failed counts as handled: it goes no further.
    if (!ui::guarded([&] { KeyDown(event); })) event->accept();
}

void TODBAutoCompletitionEdit::KeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // The deletion is not completed again until the key is released.
        FUpdating = true;
        deleteKeyDown_ = true;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        writeKey();
        if (NoValueNoExit && missingValue()) {
            showMissingValue();
            event->accept();
            return;
        }
        if (SetFocusControl) {
            SetFocusControl->setEnabled(true);
            SetFocusControl->setFocus(Qt::OtherFocusReason);
        }
    } else if (key == Qt::Key_Escape) {
        FEscaped = true;
        if (SetPriorFocusControl) {
            SetPriorFocusControl->setEnabled(true);
            SetPriorFocusControl->setFocus(Qt::OtherFocusReason);
        }
    } else if (isNavigationKey(key)) {
        if (FDropDown && FDropDown->count() > 0) {
            FListFocused = true;
            FDropDown->setEnabled(true);
            FDropDown->show();
            FDropDown->setFocus(Qt::OtherFocusReason);
        }
    }
    QLineEdit::keyPressEvent(event);
    if (OnKeyDown) OnKeyDown(this, event);
}

void TODBAutoCompletitionEdit::keyReleaseEvent(QKeyEvent* event) {
    if (!ui::guarded([&] { KeyUp(event); })) event->accept();
}

void TODBAutoCompletitionEdit::KeyUp(QKeyEvent* event) {
    const int key = event->key();
    if (!event->isAutoRepeat() && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        FUpdating = false;
        deleteKeyDown_ = false;
    }
    QLineEdit::keyReleaseEvent(event);
    if (OnKeyUp) OnKeyUp(this, event);
}

}  // namespace controls
