// The auto-completing lookup edit: a single-line edit that completes what the user
// types with the first entry of a list record set, shows every entry in a
// drop-down under itself while it has the focus, and, when it is bound to a field
// of another record set, writes the key of the chosen entry into that field on
// Enter and on leaving. The main window's code box `cui` and county boxes `jud`,
// `judl` are three of them.
//
// Focus: taking the focus (focusInEvent) and losing it (focusOutEvent) are the
// edit's enter and exit; a window switching activation or a popup menu is
// neither. A focus moved by the program while the window is inactive (behind a
// message box, or as the box closes) sends no focus events: the edit follows
// its window's focus child then, and is left when that moves to another
// control, and entered when the window is activated again with the focus on it. The drop-down is a
// TODBListBox created in the edit's parent directly under the edit when the edit takes the focus, and
// destroyed (deleteLater) when the edit loses the focus to anything but the drop-down. When the focus goes
// from the drop-down to another control, the drop-down is hidden (kept for the edit's return) so that it
// never covers the control that has the focus.
//
// Refusing to be left (NoValueNoExit): the edit takes the focus back at once, and
// no other control hears a focus event of the refused move (not even the owner's
// exit handler's own moves); the message is shown once the event that moved the
// focus is over, and a mouse click that tried to move the focus away is swallowed.
//
// A letter that no entry continues, in a ReadOnly edit, is taken out again where
// it was typed; the rest of the text stays as it was.
//
// Errors: the database layer's errors (an unknown KeyField, a key that does not
// convert to the bound field's kind) raised by Enter or by leaving are shown in
// the error box by the handler guard (ui::guarded).
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "controls/TODBListBox.h"
#include "framework/db/DataSource.h"
#include "framework/ui/CharCase.h"

class QKeyEvent;
class QFocusEvent;
class QWindow;

namespace ui {
class Dialogs;
}

namespace controls {

class ClickSwallower;

class TODBAutoCompletitionEdit : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr const char* kMissingValueMessage =
        "Pentru a continua trebuie sa selectati/adaugati o valoare";

    // The missing-value message is shown through `dialogs`, which must outlive the edit.
    explicit TODBAutoCompletitionEdit(ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TODBAutoCompletitionEdit() override;

    // The bound record set and field, which receives the key of the chosen entry.
    void SetDataSource(db::DataSource* source);
    db::DataSource* GetDataSource() const { return FDataLink.dataSource(); }
    void SetDataField(const std::string& name);
    const std::string& GetDataField() const { return FDataLink.fieldName(); }
    // The list record set and the field that is shown, searched and completed.
    void SetListSource(db::DataSource* source);
    db::DataSource* GetListSource() const { return FListLink.dataSource(); }
    void SetListField(const std::string& name);
    const std::string& GetListField() const { return FListLink.fieldName(); }
    // The list field whose value is written into the bound field.
    void SetKeyField(const std::string& name) { FKeyField = name; }
    const std::string& GetKeyField() const { return FKeyField; }

    // Published properties without side effects.
    int ListHeight = 100;                    // height of the drop-down, pixels
    bool OnEnterGotoFirst = false;           // on taking the focus: empty text, first list entry
    bool NoValueNoExit = false;              // refuse Enter and leaving without a valid value
    bool ReadOnly = false;                   // only list entries may be typed
    QPointer<QWidget> SetFocusControl;       // enabled and focused after Enter
    QPointer<QWidget> SetPriorFocusControl;  // enabled and focused after Esc
    bool IsDirty = false;                    // repaint the window once the drop-down is gone

    // The letter case of the text (the county boxes are upper case).
    void SetCharCase(ui::CharCase charCase);

    // Whether the text, as it stands now, names a list entry; the list record set
    // is moved onto that entry. Without a searchable list: whether the last
    // search found one (true before any).
    bool IsInListSource();
    // The drop-down while it exists.
    TODBListBox* dropDown() const { return FDropDown; }

    // The link callbacks: follow the bound field, follow the list.
    void DataUpdateChange();
    void ListUpdateChange();

    // The owner's notifications.
    std::function<void(QWidget* sender)> OnEnter;
    std::function<void(QWidget* sender)> OnExit;
    std::function<void(QWidget* sender, QKeyEvent* event)> OnKeyDown;
    std::function<void(QWidget* sender, QKeyEvent* event)> OnKeyUp;
    std::function<void(QWidget* sender)> OnChange;
    std::function<void(QWidget* sender)> OnNotInListSource;

  protected:
    // Watches the drop-down losing the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void DoEnter();
    void DoExit(Qt::FocusReason reason);
    void KeyDown(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);
    void Change();
    // Algorithm of the key write on Enter and on leaving.
    void writeKey();
    bool missingValue() const;
    void showMissingValue();
    void refuseExit(Qt::FocusReason reason);
    // Shows the missing-value message once the current event is over.
    void announceRefusal();
    void buildDropDown();
    // The focus went from the drop-down somewhere.
    void dropDownLeft();
    void destroyDropDown();
    bool listSearchable() const;
    bool hasEditFocus() const;
    // Follows the window's focus child while the window is inactive.
    void watchWindowFocus();
    void windowFocusMoved(QObject* now);

    db::FieldDataLink FDataLink;
    db::FieldDataLink FListLink;
    std::string FKeyField;
    QPointer<TODBListBox> FDropDown;
    bool FUpdating = false;
    bool FListFocused = false;
    bool FNotInList = false;
    bool FEscaped = false;
    QString lastText_;  // the text after the last change, for taking a keystroke back

    bool entered_ = false;         // between our enter and our exit
    bool deleteKeyDown_ = false;   // FUpdating was set by Backspace or Delete
    bool refusalPending_ = false;  // the missing-value message is on its way
    std::unique_ptr<ClickSwallower> swallower_;
    QPointer<QWindow> watchedWindow_;  // whose focus child is followed
    ui::Dialogs& dialogs_;
};

}  // namespace controls
