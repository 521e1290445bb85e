#include "framework/ui/TDBEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/Guard.h"

namespace ui {

void TDBEdit::Link::dataEvent(db::DataEvent e, const db::Field* f) {
    lastEvent = e;
    FieldDataLink::dataEvent(e, f);
}

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.onDataChange = [this] { dataChange(); };
    link_.onUpdateData = [this] { updateRecord(); };
    // A validator that rewrites the input (upper case) clears Qt's modified flag; what the
    // user edits stays modified.
    connect(this, &QLineEdit::textEdited, this, guard([this] { setModified(true); }));
    applyCharCase(*this, CharCase::Normal);  // one line: no control character
}

void TDBEdit::setDataSource(db::DataSource* source) {
    link_.setDataSource(source);
}

void TDBEdit::setDataField(const std::string& name) {
    link_.setFieldName(name);
}

void TDBEdit::dataChange() {
    const bool enteringEdit = link_.lastEvent == db::DataEvent::StateChanged && link_.editing();
    if (enteringEdit && hasFocus() && isModified()) return;
    reset();
}

void TDBEdit::reset() {
    db::Field* f = field();
    const QString shown = f ? oneLineText(QString::fromStdString(f->asString())) : QString();
    if (text() != shown) {
        // Past the edit's rule, which would upper-case a stored "fara banca".
        QValidator* rule = const_cast<QValidator*>(validator());
        setValidator(nullptr);
        setText(shown);
        setValidator(rule);
    }
    setModified(false);
}

void TDBEdit::updateRecord() {
    if (!isModified() || !link_.editing()) return;
    db::Field* f = field();
    if (!f) return;
    // Throws ConvertError with the field untouched; the text stays for the user.
    f->setAsString(text().toStdString());
    setModified(false);
}

void TDBEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (movesFocus(e->reason()) && onEnter) guarded(onEnter);
}

void TDBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!movesFocus(e->reason())) return;
    if (!guarded([this] { updateRecord(); })) {
        // The error is shown; back to the text to correct once the focus change
        // in progress is over. The exit handler does not run for a refused text.
        QTimer::singleShot(0, this, guard([this] {
                               setFocus(Qt::OtherFocusReason);
                               selectAll();
                           }));
        return;
    }
    if (onExit) guarded(onExit);
}

void TDBEdit::keyPressEvent(QKeyEvent* e) {
    const bool ok = guarded([&] {
        if (onKeyDown) {
            e->ignore();
            onKeyDown(e);
            if (e->isAccepted()) return;
            e->accept();
        }
        QLineEdit::keyPressEvent(e);
    });
    // A key whose handler failed counts as handled: it goes no further.
    if (!ok) e->accept();
}

void TDBEdit::setCharCase(CharCase c) {
    charCase_ = c;
    applyCharCase(*this, c);
}

}  // namespace ui
