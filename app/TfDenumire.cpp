/*
 * Builds the name composer's two radio groups and an upper-case name edit bound to sFirme, and
 * keeps the prefix and sufix columns of qryFirme's current row in step with the checked buttons.
 * On each show the dialog centres itself over its owner's window. FormShow then either seeds an
 * inserted row with prefix 1 and sufix 1, or checks the buttons that match the stored values.
 * Picking any prefix but the first clears the sufix and disables its group. Enter and Esc, on the
 * edit or on a radio button (caught by the filter FormShow installs), move the focus on, confirm
 * or reject.
 */
#include "app/TfDenumire.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "app/Widgets.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/Accessibility.h"
#include "framework/ui/Guard.h"
#include "framework/ui/TDBEdit.h"
#include "store/Tdm.h"

namespace app {

namespace {

// Captions in button order: item i stands for stored value i + 1, except the last ("Altele"),
// which prefixItem and prefixFromItem map to and from 0.
const char* const kPrefixCaptions[TfDenumire::kPrefixItems] = {
    "S.C.",
    "P.F.",
    "P.F.A.",
    "A.F.",
    "O.N.G. / Asociatie",
    "O.N.G. / Fundatie",
    "Asociatie Locatari",
    "Asociatie Proprietari",
    "Cabinet Individual",
    "S.C.A.",
    "Asociatie Agricola",
    "Asociatie Cooperatista",
    "Banca",
    "Altele",
};

const char* const kSufixCaptions[TfDenumire::kSufixItems] = {
    "S.R.L.",
    "S.A.",
    "S.N.C. - Societati in nume colectiv (SNC)",
    "S.C.S. - Societati in comandita simpla (SCS)",
    "S.C.A. - Societati in comandita pe actiuni (SCA)",
    "Altele ",
};

bool isEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// Places the buttons of a radio group in `columns` columns below its caption.
template <std::size_t N>
void layOut(QGroupBox* group, const std::array<QRadioButton*, N>& buttons, int columns) {
    // Inside the frame, below the caption.
    const QRect inside = group->contentsRect();
    const int top = inside.top() + 1;
    // Rows by rounding up: 14 prefix items in 2 columns give 7 rows, and 6 sufix items in 1 column
    // give 6 rows.
    const int rows = static_cast<int>((N + columns - 1) / columns);
    const int rowHeight = (inside.bottom() - top) / rows;
    // The 16 pixels leave an 8-pixel margin on each side of the frame.
    const int columnWidth = (group->width() - 16) / columns;
    for (std::size_t i = 0; i < N; ++i) {
        // Buttons fill a column before the next one starts: with 7 rows, button 7 heads the second
        // column.
        const int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        buttons[i]->setGeometry(8 + col * columnWidth, top + row * rowHeight, columnWidth - 4, rowHeight);
    }
}

// A radio group of the composer: its frame named `name`, one button per caption (named
// name0, name1, ...) in a button group numbered from 0, laid out in `columns` columns.
template <std::size_t N>
QGroupBox* radioGroup(QWidget* owner, const char* name, const QString& title, const QRect& geometry,
                      const char* const (&captions)[N], std::array<QRadioButton*, N>& buttons,
                      QButtonGroup*& group, int columns) {
    auto* box = new QGroupBox(title, owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
        buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i));
        // The id equals the array index, so checkedId() yields the item directly, or -1 when no
        // button is checked.
        group->addButton(buttons[i], static_cast<int>(i));
    }
    layOut(box, buttons, columns);
    return box;
}

}  // namespace

TfDenumire::TfDenumire(store::Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("fDenumire"));
    setWindowTitle(QStringLiteral("Compunere Denumire"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(320, 307);
    setFont(windowFont());
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    setAutoFillBackground(true);
    // Without a border of its own the dialog still needs an edge over the window.
    auto* edge = new QFrame(this);
    // The edge takes rect() after setFixedSize, so it traces the full 320 x 307 outline.
    edge->setGeometry(rect());
    edge->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The edge covers the whole dialog, so clicks must pass through it to the surface below.
    edge->setAttribute(Qt::WA_TransparentForMouseEvents);

    rgp = radioGroup(this, "rgp", QStringLiteral("[ Prefix ( Forma de organizare) ]"), {8, 8, 305, 121},
                     kPrefixCaptions, prefixButtons, prefixGroup_, 2);
    rgp->setAccessibleName(QStringLiteral("Prefix (forma de organizare)"));

    Label1 = new QLabel(QStringLiteral("[ Denumire organizatie (fara prefix/sufix) ]"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = font();
    // The title font grows by 10/8, so 8 pt becomes 10 pt; the fallback below uses 9/8, giving 9
    // pt.
    big.setPointSizeF(font().pointSizeF() * 10.0 / 8.0);
    big.setBold(true);
    Label1->setFont(big);
    Label1->adjustSize();
    Label1->move(8, 135);
    if (Label1->width() > 305) {
        // Kept inside the dialog on a desktop with a wide font.
        big.setPointSizeF(font().pointSizeF() * 9.0 / 8.0);
        Label1->setFont(big);
        Label1->adjustSize();
    }

    den = new ui::TDBEdit(this);
    den->setObjectName(QStringLiteral("den"));
    den->setGeometry(8, 157, 305, 22);
    den->setFont(big);
    den->setCharCase(ui::CharCase::Upper);
    den->setDataSource(&dm.sFirme);
    den->setDataField("denumire");
    den->onKeyDown = [this](QKeyEvent* k) { ui::guarded([&] { denKeyDown(k); }); };
    ui::nameAfterLabel(Label1, den);

    rgs = radioGroup(this, "rgs", QStringLiteral("[ Sufix (Tipuri de societati comerciale) ]"), {7, 185, 305, 112},
                     kSufixCaptions, sufixButtons, sufixGroup_, 1);
    rgs->setAccessibleName(QStringLiteral("Sufix (tipuri de societati comerciale)"));

    // Tab order runs first prefix button, then the name, then the first sufix button.
    QWidget::setTabOrder(prefixButtons[0], den);
    QWidget::setTabOrder(den, sufixButtons[0]);

    // idToggled fires for the button losing the check as well as the one gaining it; only the
    // gaining one calls rgpChange, so a switch triggers a single call.
    connect(prefixGroup_, &QButtonGroup::idToggled, this, ui::guard([this](int, bool checked) {
                if (checked) rgpChange();
            }));
}

int TfDenumire::prefixItem(std::int64_t prefix) {
    // Example: prefix 3 gives item 2 ("P.F.A."), while 0, negatives and anything from 14 up give
    // item 13 ("Altele").
    return (prefix <= 0 || prefix >= kPrefixItems) ? kPrefixItems - 1 : static_cast<int>(prefix - 1);
}
int TfDenumire::sufixItem(std::int64_t sufix) {
    return (sufix <= 0 || sufix >= kSufixItems) ? kSufixItems - 1 : static_cast<int>(sufix - 1);
}
int TfDenumire::prefixFromItem(int item) {
    // Example: item 13 ("Altele") or -1 (nothing checked) gives 0, and item 4 gives 5.
    return (item < 0 || item >= kPrefixItems - 1) ? 0 : item + 1;
}
int TfDenumire::sufixFromItem(int item) {
    return (item < 0 || item >= kSufixItems - 1) ? 0 : item + 1;
}

int TfDenumire::rgpItemIndex() const {
    return prefixGroup_->checkedId();
}
int TfDenumire::rgsItemIndex() const {
    return sufixGroup_->checkedId();
}
void TfDenumire::setRgpItemIndex(int item) {
    // Callers pass results of prefixItem or a literal 0, which stay within 0..13.
    prefixButtons[item]->setChecked(true);
}
void TfDenumire::setRgsItemIndex(int item) {
    sufixButtons[item]->setChecked(true);
}

void TfDenumire::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    ui::guarded([this] { FormShow(); });
}

void TfDenumire::FormShow() {
    for (QRadioButton* b : prefixButtons)
        b->installEventFilter(this);
    for (QRadioButton* b : sufixButtons)
        b->installEventFilter(this);
    db::RecordSet& q = dm_.qryFirme;
    // For a new row, the first prefix ("S.C.") and the first sufix ("S.R.L.") are checked and
    // stored as 1 each.
    if (q.state() == db::DataSetState::Insert) {
        prefixButtons[0]->setFocus(Qt::OtherFocusReason);
        setRgpItemIndex(0);
        setRgsItemIndex(0);
        q.fieldByName("prefix").setAsInteger(1);
        q.fieldByName("sufix").setAsInteger(1);
    } else {
        den->setFocus(Qt::OtherFocusReason);
        setRgpItemIndex(prefixItem(q.fieldByName("prefix").asInteger()));
        setRgsItemIndex(sufixItem(q.fieldByName("sufix").asInteger()));
    }
    // A stored sufix of 0, which rgpChange writes for every prefix but the first, leaves the sufix
    // group disabled.
    rgs->setEnabled(q.fieldByName("sufix").asInteger() != 0);
}

void TfDenumire::rgpChange() {
    db::RecordSet& q = dm_.qryFirme;
    const int item = rgpItemIndex();
    // Example: checking "P.F." (item 1) writes sufix 0, and sufixItem(0) then selects item 5
    // ("Altele ") in the now-disabled group. Returning to "S.C." leaves sufix at 0 but enables the
    // group again.
    if (item != 0) q.fieldByName("sufix").setAsInteger(0);
    rgs->setEnabled(item == 0);
    setRgsItemIndex(sufixItem(q.fieldByName("sufix").asInteger()));
}

void TfDenumire::confirm() {
    db::RecordSet& q = dm_.qryFirme;
    // Both checked items are mapped back to stored values; an unchecked group (-1) stores 0.
    q.fieldByName("prefix").setAsInteger(prefixFromItem(rgpItemIndex()));
    q.fieldByName("sufix").setAsInteger(sufixFromItem(rgsItemIndex()));
    accept();
}

void TfDenumire::denKeyDown(QKeyEvent* key) {
    if (isEnter(key)) {
        key->accept();
        if (rgs->isEnabled()) {
            sufixButtons[0]->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The name edit writes its text as it gives up the focus.
        prefixButtons[std::max(0, rgpItemIndex())]->setFocus(Qt::OtherFocusReason);
        den->updateRecord();
        QCoreApplication::processEvents();
        confirm();
    } else if (key->key() == Qt::Key_Escape) {
        key->accept();
        reject();
    }
}

void TfDenumire::prefixKeyDown(QKeyEvent* key) {
    if (isEnter(key))
        den->setFocus(Qt::OtherFocusReason);
    else if (key->key() == Qt::Key_Escape)
        reject();
}

void TfDenumire::sufixKeyDown(QKeyEvent* key) {
    if (isEnter(key)) {
        // Pending events are handled before confirm stores the choices and closes the dialog.
        QCoreApplication::processEvents();
        confirm();
    } else if (key->key() == Qt::Key_Escape) {
        reject();
    }
}

bool TfDenumire::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Other keys pass on, so arrows and Space still move and check buttons within a group.
    if (!isEnter(key) && key->key() != Qt::Key_Escape) return false;
    auto* button = qobject_cast<QRadioButton*>(watched);
    if (!button) return false;
    // A button is told to be prefix or sufix by the group box that parents it.
    const bool prefix = button->parentWidget() == rgp;
    ui::guarded([&] { prefix ? prefixKeyDown(key) : sufixKeyDown(key); });
    // Enter and Esc are consumed so the radio button does not also act on them.
    return true;
}

}  // namespace app
