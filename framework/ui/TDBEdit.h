// A line edit bound to one field of a record set through a data source.
//
// Showing: the edit shows the field's text whenever the row moves, the field is
// written, the record set opens, closes, posts or cancels; letter for letter as
// stored (on one line): the character case is a rule for what the user types,
// and what the edit shows is what is saved. Typing survives only
// the record set entering the edit state (the user may start typing before the
// window calls edit()): while the edit has the focus and holds user changes,
// that notification leaves the text alone.
//
// Writing: the user's text goes into the field when the edit loses the focus
// and when the record set posts, and only when the user changed the text and
// the record set edits or inserts. In browse state nothing is written and the
// text stays as typed until the row moves or the record set changes state; the
// edit never puts the record set into edit state itself.
//
// Errors: a text the field refuses (letters in an INTEGER field) throws
// db::ConvertError out of the focus-out handler or out of post(); the text
// stays in the edit, still marked as changed, and the focus is given back to
// the edit with its text selected so the user can correct it.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "framework/db/DataSource.h"
#include "framework/ui/CharCase.h"

namespace db {
class Field;
}

namespace ui {

class TDBEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit TDBEdit(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    const std::string& dataField() const { return link_.fieldName(); }
    void setDataField(const std::string& name);
    // The bound field in the open record set, or nullptr.
    db::Field* field() const { return link_.field(); }

    // Upper: every letter the user types is upper-cased as it goes in.
    CharCase charCase() const { return charCase_; }
    void setCharCase(CharCase c);

    // Writes the text into the field now, under the rules above.
    void updateRecord();
    // Shows the field's text again, dropping the user's changes.
    void reset();

    // Handlers the window sets. onEnter / onExit run when the focus comes and
    // goes (not when only the window is deactivated); onExit runs after the
    // text was written. onKeyDown sees every key before the edit does; a handler
    // that consumed the key calls event->accept() and the edit leaves it alone.
    // OnChange is QLineEdit::textChanged.
    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void(QKeyEvent*)> onKeyDown;

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    class Link : public db::FieldDataLink {
      public:
        db::DataEvent lastEvent = db::DataEvent::ActiveChanged;

      protected:
        void dataEvent(db::DataEvent e, const db::Field* f) override;
    };

    void dataChange();

    Link link_;
    CharCase charCase_ = CharCase::Normal;
};

}  // namespace ui
