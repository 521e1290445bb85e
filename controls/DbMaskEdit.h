// The masked lookup edit: shows, for the key held in a field of a bound record
// set, the matching text of a list record set; completes what the user types from
// a lookup list box placed under the edit, lets the arrow and page keys browse that
// list, and writes a key into the bound record on Enter and on leaving. Enter, Esc
// and the arrow keys can move the focus to neighbouring controls and enable or
// disable them. No window of the program uses it.
//
// The completion-list key is the key left of 1 (` and ~ on the US layout): it never
// types its character and, with IfTabPressedEnterDataLookupListBox, moves the
// focus into the list box.
//
// Errors: writing the key into a record set that has no field KeyField (or a list
// record set without the list box's key field) raises the database layer's error
// out of Enter or leaving.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>

#include "controls/TDBLookupListBox.h"
#include "framework/db/DataSource.h"
#include "framework/ui/CharCase.h"

class QKeyEvent;
class QFocusEvent;

namespace controls {

class DbMaskEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit DbMaskEdit(QWidget* parent = nullptr);
    ~DbMaskEdit() override;

    std::function<void(QWidget* sender)> OnNotInDataSet;

    void SetDataSource(db::DataSource* source);
    db::DataSource* GetDataSource() const { return FDataLink.dataSource(); }
    void SetListSource(db::DataSource* source);
    db::DataSource* GetListSource() const { return FListLink.dataSource(); }
    void SetDataField(const std::string& name);
    const std::string& GetDataField() const { return FDataLink.fieldName(); }
    void SetListField(const std::string& name);
    const std::string& GetListField() const { return FListLink.fieldName(); }
    // Stores the list box (not owned) and hides it; none only forgets it.
    void SetDataLookupListBox(TDBLookupListBox* listBox);
    TDBLookupListBox* GetDataLookupListBox() const { return FDataLookupListBox; }

    // Published properties without side effects.
    bool DropOnEnterDataLookupListBox = false;
    bool IfTabPressedEnterDataLookupListBox = true;
    bool OnMoveInDataLookupListBoxSetSelected = true;
    QColor OnEnterColor{0xFF, 0xFF, 0xB4};  // light yellow
    QColor DataLookupListBoxColor{0xFF, 0xFF, 0xB4};
    bool OnEnterGotoFirst = false;
    bool SetKeyFieldFromDataLookupListNotText = false;
    std::string KeyField;  // written in the bound record set, searched in the list record set
    QPointer<QWidget> SetPriorFocusControl;
    QPointer<QWidget> SetFocusControl;
    QPointer<QWidget> EnableThisControl;
    QPointer<QWidget> EnableThisPriorControl;
    QPointer<QWidget> DisableThisControl;
    bool DisableOnExit = false;
    bool EscapeIsPrior = false;
    bool ShowFromDataSource = false;

    // True when the last completion found no list entry.
    bool NotInDataSet() const { return notInDataSet_; }

    void SetCharCase(ui::CharCase charCase);

    // The link callbacks.
    void DataChange();
    void ListChange();
    // Puts the list box's current entry into the edit.
    void puneListField();

    // The owner's notifications.
    std::function<void(QWidget* sender)> OnEnter;
    std::function<void(QWidget* sender)> OnExit;
    std::function<void(QWidget* sender, QKeyEvent* event)> OnKeyDown;
    std::function<void(QWidget* sender, QKeyEvent* event)> OnKeyUp;
    std::function<void(QWidget* sender)> OnChange;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void DoEnter();
    void DoExit();
    void KeyDown(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);
    void Change();
    void writeKey();
    void showListText();
    // The list box's record set, when it has a source with one.
    db::RecordSet* listBoxRecordSet() const;
    void inherited(QKeyEvent* event);
    void moveFocus(QWidget* enable, QWidget* target);

    db::FieldDataLink FDataLink;
    db::FieldDataLink FListLink;
    QPointer<TDBLookupListBox> FDataLookupListBox;
    bool FUpdating = false;
    bool FListFocused = false;
    bool FListChangeBlocked = true;
    QColor FSavedColor;

    bool entered_ = false;
    bool notInDataSet_ = false;
};

}  // namespace controls
