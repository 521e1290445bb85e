// A data-aware list box: one line per record of a record set (the value of one
// field, in the record set's order), the highlighted line kept on the current
// record, and the record set moved to the record whose line the user picks.
// The lookup edit uses one as its drop-down.
//
// Lines are counted from 0; line i shows record i + 1. The lines are rebuilt only
// when the record count differs from the number of lines, so an edited value
// keeps its old text until the count changes.
//
// The lines live in a light model of plain texts (a list of 100 000 records is
// built in a few milliseconds); the list box owns it.
#pragma once

#include <QListView>
#include <QPointer>
#include <functional>
#include <string>

#include "framework/db/DataSource.h"

class QKeyEvent;

namespace controls {

class LineList;

class TODBListBox : public QListView {
    Q_OBJECT
  public:
    explicit TODBListBox(QWidget* parent = nullptr);
    ~TODBListBox() override;

    // The record set shown. Attaching clears the lines; the source detaches the
    // list by itself when it is destroyed.
    void SetListSource(db::DataSource* source);
    db::DataSource* GetListSource() const { return FListLink.dataSource(); }
    // The field shown on each line. Clears the lines and fills them at once.
    void SetListField(const std::string& name);
    const std::string& GetListField() const { return FListLink.fieldName(); }
    // Gets the focus when Enter or Esc is released in the list (not owned).
    void SetOnExitSetFocusTo(QWidget* control) { FOnExitSetFocusTo = control; }
    QWidget* OnExitSetFocusTo() const { return FOnExitSetFocusTo; }

    // Makes the box as tall as the whole lines that fit in `height` pixels (one
    // line at least, frame included), so that no line shows cut in half. A box
    // of fewer than three lines has no vertical scroll bar: it would not have
    // room for its arrows, and the keys move through the lines anyway. Lines
    // never scroll sideways.
    void fitToLines(int height);
    // The height of one line, in pixels.
    int lineHeight() const;

    int count() const;
    QString itemText(int index) const;
    // The highlighted line, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Follows the record set (the link's data-change callback).
    void ListUpdateChange();
    // Moves the record set to the record of line index and highlights it;
    // a negative index does nothing.
    void GotoIndex(int index);

    // The owner's notifications, raised before the list's own handling.
    std::function<void(QWidget* sender)> OnClick;
    std::function<void(QWidget* sender, QKeyEvent* event)> OnKeyUp;

  protected:
    // The name of the field whose texts are the lines (the lookup list box picks
    // one of several names).
    virtual std::string shownFieldName() const { return GetListField(); }

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    // The user changed the selection.
    void Click();
    void KeyDown(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);
    // Conditions under which the user's choice moves the record set.
    bool canPick() const;
    void moveToSelectedLine();
    void rebuild(db::RecordSet& rs);

    db::FieldDataLink FListLink;
    bool FUpdating = false;
    QPointer<QWidget> FOnExitSetFocusTo;
    LineList* lines_;
    bool settingIndex_ = false;  // the program, not the user, moves the highlight
};

}  // namespace controls
