// The auto-completing lookup edit: a single-line edit that completes what the user
// types with the first entry of a list record set, shows every entry in a
// drop-down under itself while it has the focus, and, when it is bound to a field
// of another record set, writes the key of the chosen entry into that field on
// Enter and on leaving. The main window's code box `cui` and county boxes `jud`,
// `judl` are three of them.
//
// Focus: taking the focus (focusInEvent) and losing it (focusOutEvent) are the
// edit's enter and exit; a window switching activation or a popup menu is
// neither. The drop-down is a TODBListBox created in the edit's parent directly
// under the edit when the edit takes the focus, and destroyed (deleteLater) when
// the edit loses the focus to anything but the drop-down.
//
// Refusing to be left (NoValueNoExit): the edit takes the focus back at once,
// before the control the focus was going to hears of it, and shows the message
// once the event that moved the focus is over; a mouse click that tried to move
// the focus away is swallowed.
//
// Errors: the database layer's errors (an unknown KeyField, a key that does not
// convert to the bound field's kind) escape from Enter and from leaving.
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

    explicit TODBAutoCompletitionEdit(QWidget* parent = nullptr);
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
    // Where the missing-value message is shown; without one it is not shown.
    void SetDialogs(ui::Dialogs* dialogs) { dialogs_ = dialogs; }

    // True when the text matched a list entry at the last search (true before any).
    bool IsInListSource() const { return !FNotInList; }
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
    void destroyDropDown();
    bool listSearchable() const;
    // Locate in the list record set; false, without moving, when it cannot move.
    bool locateInList(const std::string& field, const QString& text, bool partial);
    void takeOverMask(const std::string& mask);
    bool hasEditFocus() const;

    db::FieldDataLink FDataLink;
    db::FieldDataLink FListLink;
    std::string FKeyField;
    QPointer<TODBListBox> FDropDown;
    bool FUpdating = false;
    bool FListFocused = false;
    bool FNotInList = false;
    bool FEscaped = false;

    bool entered_ = false;         // between our enter and our exit
    bool deleteKeyDown_ = false;   // FUpdating was set by Backspace or Delete
    bool refusalPending_ = false;  // the missing-value message is on its way
    std::unique_ptr<ClickSwallower> swallower_;
    ui::Dialogs* dialogs_ = nullptr;
};

}  // namespace controls
