/*
 * The main declaration window moves between three states, all read from the data group: a code
 * panel where a fiscal code is typed, an editing area bound to the current row of the data
 * module's firm record set, and, after registration, a button panel for the diskette export and
 * the printout. The constructor only builds and places the widgets. attachData must then be called
 * before any handler runs, because data() dereferences the module it stores. Focus moves and field
 * checks that must wait for a focus change to finish go through one queue (later and runDeferred).
 * The abandoning_ flag makes the exit handlers skip their work while a record is being dropped.
 */
#include "app/TDecl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/TfDenumire.h"
#include "app/Widgets.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/sys/DesktopOpen.h"
#include "framework/sys/JpegImage.h"
#include "framework/ui/Accessibility.h"
#include "framework/ui/Dialogs.h"
#include "framework/ui/FlagGuard.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/Guard.h"
#include "framework/ui/TDBCheckBox.h"
#include "framework/ui/TDBEdit.h"
#include "store/CodFiscal.h"
#include "store/Registration.h"
#include "store/Tdm.h"

namespace app {

namespace {

// The one question asked by the cancel button, by Esc in a field and by closing the window while
// editing; confirmAbandon is the only place that asks it.
const QString kRenuntati = QStringLiteral("Renuntati la actualizarea datelor ?");

// Both the main Return key and the keypad's Enter count, so either one moves on or opens a code.
bool isEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}
bool isEsc(const QKeyEvent* k) {
    return k->key() == Qt::Key_Escape;
}

// The name button shows the full name (a button's caption shows '&' as an accelerator; a name
// keeps its ampersands); a screen reader hears the button as "Denumire" and the name as its
// description.
void showFullName(QPushButton* den, const QString& name) {
    // Example: the name "A & B" becomes the caption "A && B", which the button draws as "A & B"
    // rather than underlining the space; the description keeps the name as it is.
    den->setText(QString(name).replace(u'&', QStringLiteral("&&")));
    den->setAccessibleDescription(name);
}

// A plain QWidget or QFrame paints its Window colour only when it fills its background
// automatically, so both steps are needed.
void fillBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The year sheets: tab caption, then the names of the four amount edits and their columns.
struct YearSheet {
    // Index i is the same in names and columns and in kAmountLabels: 0 and 1 are the two
    // commissions, 2 the interest, 3 the penalties. The column is the field of the firm record set
    // that attachData binds the edit to.
    const char* caption;
    const char* names[4];
    const char* columns[4];
};
// Six year sheets and a seventh for the amounts still unpaid; on that last sheet the object names
// are the column names themselves.
const YearSheet kSheets[7] = {
    {"2000", {"c252000", "DBEdit13", "DBEdit14", "DBEdit19"}, {"c252000", "c752000", "d2000", "p2000"}},
    {"2001", {"c252001", "DBEdit21", "DBEdit22", "DBEdit23"}, {"c252001", "c752001", "d2001", "p2001"}},
    {"2002", {"c252002", "DBEdit25", "DBEdit26", "DBEdit27"}, {"c252002", "c752002", "d2002", "p2002"}},
    {"2003", {"c252003", "DBEdit29", "DBEdit30", "DBEdit31"}, {"c252003", "c752003", "d2003", "p2003"}},
    {"2004", {"c252004", "DBEdit33", "DBEdit34", "DBEdit35"}, {"c252004", "c752004", "d2004", "p2004"}},
    {"2005", {"c252005", "DBEdit37", "DBEdit38", "DBEdit39"}, {"c252005", "c752005", "d2005", "p2005"}},
    {"Obligatii neachitate la 31 ianuarie 2006",
     {"c252006", "c752006", "d2006", "p2006"},
     {"c252006", "c752006", "d2006", "p2006"}},
};
// Captions for the four amount rows, in the same index order as YearSheet's names and columns.
const char* const kAmountLabels[4] = {
    "Comision 0.25%:", "Comision 0.75%:", "Dobanzi / majorari de intarziere:", "Penalitati de intarziere:"};

}  // namespace

// The panels are built top to bottom: the 54-pixel code panel, then Panel2 under it with the
// picture, the data group and the button panel. setTabOrder comes last because it chains widgets
// from every part. dialogs_ is set in the initialiser list because the completing edits built here
// already take it.
TDecl::TDecl(ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), documentLauncher(QString::fromLatin1(sys::kDesktopLauncher)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Decl"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);
    setFont(windowFont());
    ui::installAccessibleTabBars();

    buildCodePanel();
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Panel2 takes all the window below the code panel, so its height is the window height minus
    // those 54 pixels.
    Panel2->setGeometry(0, 54, kWidth, kHeight - 54);
    fillBackground(Panel2, QColor(67, 111, 182));
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 778, 453);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    buildDataGroup();
    buildButtonPanel();
    setTabOrder();

    // The focus colour stays on the one edit that has the window's focus, also
    // when the focus moves while a message box is up or just closing.
    focusPainter_ = new ui::FocusPainter(
        this, [](const QWidget* w) { return qobject_cast<const QLineEdit*>(w) != nullptr; });

    // Code entry at start: the editing area and the button panel hidden.
    dcgb->hide();
    // Hidden and disabled both: after registration the panel is shown and enabled again, and a
    // return to code entry hides it once more.
    butpan->hide();
    butpan->setEnabled(false);

    // The window is centred on the primary screen's free area; with no primary screen it stays
    // where the window system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

TDecl::~TDecl() {
    // Before the controls go: their destruction moves the window's focus.
    delete focusPainter_;
}

// The label is sized to its text before it is moved, so pos is its top-left corner. It is returned
// so the caller can name a control after it.
QLabel* TDecl::addLabel(QWidget* parent, const QString& text, QPoint pos, bool bold) {
    auto* l = new QLabel(text, parent);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->adjustSize();
    l->move(pos);
    return l;
}

// The label ends 4 pixels left of the control and is centred on its height. Example: a 40x15 label
// beside {111, 33, 241, 19} goes to x = 111 - 4 - 40 = 67 and y = 33 + (19 - 15) / 2 = 35.
QLabel* TDecl::addLabelLeftOf(QWidget* parent, const QString& text, const QRect& control) {
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    const int h = l->height();
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->move(control.x() - 4 - l->width(), control.y() + (control.height() - h) / 2);
    return l;
}

// The column name is kept as the "column" property; attachData reads it later to bind the edit. A
// labelPos with a negative x puts the caption left of the edit, any other value puts it at that
// point. nameAfterLabel gives the edit its accessible name from the caption, to which later code
// adds the owner's word.
ui::TDBEdit* TDecl::addEdit(QWidget* parent, const char* name, const char* column, QRect geometry,
                            const char* label, bool upper, QPoint labelPos) {
    auto* e = new ui::TDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("column", QString::fromLatin1(column));
    e->setGeometry(geometry);
    if (upper) e->setCharCase(ui::CharCase::Upper);
    ui::setBaseColor(e, ui::whiteColor());
    if (label) {
        QLabel* caption = labelPos.x() >= 0 ? addLabel(parent, QString::fromUtf8(label), labelPos)
                                            : addLabelLeftOf(parent, QString::fromUtf8(label), geometry);
        ui::nameAfterLabel(caption, e);
    }
    return e;
}

void TDecl::buildCodePanel() {
    pancui = new QFrame(this);
    pancui->setObjectName(QStringLiteral("pancui"));
    pancui->setGeometry(0, 0, kWidth, 54);
    pancui->setFrameShape(QFrame::Panel);
    pancui->setFrameShadow(QFrame::Raised);
    fillBackground(pancui, palette().color(QPalette::Button));

    // Legislation and help open text files from the working directory through openHelp.
    leg = new QPushButton(QStringLiteral("L&egislatie"), pancui);
    leg->setObjectName(QStringLiteral("leg"));
    leg->setGeometry(5, 6, 75, 18);
    aj = new QPushButton(QStringLiteral("&Ajutor"), pancui);
    aj->setObjectName(QStringLiteral("aj"));
    aj->setGeometry(5, 28, 75, 18);

    cui = new controls::TODBAutoCompletitionEdit(dialogs_, pancui);
    cui->setObjectName(QStringLiteral("cui"));
    cui->setGeometry(352, 8, 121, 19);
    ui::setBaseColor(cui, ui::whiteColor());
    // The code box is editable, unlike the county boxes, because a new code is typed into it.
    cui->ListHeight = 20;
    cui->NoValueNoExit = true;
    cui->ReadOnly = false;

    lcuiLabel = new QLabel(QStringLiteral("&C.U.I./C.N.P.A platitor"), pancui);
    lcuiLabel->setObjectName(QStringLiteral("cuiLabel"));
    QFont bold = lcuiLabel->font();
    bold.setBold(true);
    lcuiLabel->setFont(bold);
    lcuiLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lcuiLabel->setGeometry(182, 8, 164, 19);
    ui::nameAfterLabel(lcuiLabel, cui);

    sterg = new QPushButton(QStringLiteral("&Sterge"), pancui);
    sterg->setObjectName(QStringLiteral("sterg"));
    sterg->setGeometry(504, 8, 75, 17);

    addLabel(pancui, QStringLiteral("Esc - inchide"), QPoint(692, 17), true);

    // Auto-default makes Enter on a focused button press it.
    for (QPushButton* b : {leg, aj, sterg})
        b->setAutoDefault(true);
    connect(leg, &QPushButton::clicked, this, ui::guard([this] { legClick(); }));
    connect(aj, &QPushButton::clicked, this, ui::guard([this] { ajClick(); }));
    connect(sterg, &QPushButton::clicked, this, ui::guard([this] { stergClick(); }));
    // A hook that returns true swallows the key. Here only Esc is taken and passed to cuiKeyDown,
    // which asks whether to leave the program; any other key reaches the button as usual.
    for (QPushButton* b : {leg, aj})
        new KeyHook(b, [this](QWidget* s, QKeyEvent* k) {
            if (!isEsc(k)) return false;
            cuiKeyDown(s, k);
            return true;
        });
    // The code box shares the fields' colour handlers, but its keys go to cuiKeyDown, where Enter
    // opens the record for the typed code.
    cui->OnEnter = [this](QWidget* s) { ui::guarded([&] { denEnter(s); }); };
    cui->OnExit = [this](QWidget* s) { ui::guarded([&] { denExit(s); }); };
    cui->OnKeyDown = [this](QWidget* s, QKeyEvent* k) { ui::guarded([&] { cuiKeyDown(s, k); }); };
}

// Wires the focus colour and denKeyDown (Enter moves on, Esc cancels) for the two field kinds; a
// control of another type is left as it is. Callers that need their own exit handling assign it
// after this call and so replace the colour reset, which is why those handlers reset the colour
// themselves.
void TDecl::hookField(QWidget* control) {
    if (auto* e = qobject_cast<ui::TDBEdit*>(control)) {
        e->onEnter = [this, e] { ui::guarded([&] { denEnter(e); }); };
        e->onExit = [this, e] { ui::guarded([&] { denExit(e); }); };
        e->onKeyDown = [this, e](QKeyEvent* k) { ui::guarded([&] { denKeyDown(e, k); }); };
    } else if (auto* l = qobject_cast<controls::TODBAutoCompletitionEdit*>(control)) {
        l->OnEnter = [this](QWidget* s) { ui::guarded([&] { denEnter(s); }); };
        l->OnExit = [this](QWidget* s) { ui::guarded([&] { denExit(s); }); };
        l->OnKeyDown = [this](QWidget* s, QKeyEvent* k) { ui::guarded([&] { denKeyDown(s, k); }); };
    }
}

void TDecl::buildDataGroup() {
    dcgb = new QGroupBox(Panel2);
    dcgb->setObjectName(QStringLiteral("dcgb"));
    dcgb->setGeometry(1, 1, 775, 453);
    QFont bold = font();
    bold.setBold(true);
    dcgb->setFont(bold);
    // Opaque over the picture, in the dialog colour rather than the panel's blue.
    fillBackground(dcgb, QApplication::palette().color(QPalette::Window));

    dcgb->setAccessibleName(QStringLiteral("Datele declaratiei"));

    // A button, not an edit: the name is composed in the fDenumire window and only shown here.
    den = new QPushButton(QStringLiteral("Denumire"), dcgb);
    den->setObjectName(QStringLiteral("den"));
    den->setAccessibleName(QStringLiteral("Denumire"));
    den->setGeometry(37, 10, 316, 22);
    den->setAutoDefault(true);
    connect(den, &QPushButton::clicked, this, ui::guard([this] { denClick(); }));
    // Esc on the name button asks to drop the declaration, like Esc in a field.
    new KeyHook(den, [this](QWidget* s, QKeyEvent* k) {
        if (!isEsc(k)) return false;  // Enter presses the button
        denKeyDown(s, k);
        return true;
    });

    // Read-only and upper case: the county is picked from the list, not typed freely, and is kept
    // as a county code (see attachData).
    jud = new controls::TODBAutoCompletitionEdit(dialogs_, dcgb);
    jud->setObjectName(QStringLiteral("jud"));
    jud->setGeometry(111, 33, 241, 19);
    jud->SetCharCase(ui::CharCase::Upper);
    jud->ReadOnly = true;
    jud->NoValueNoExit = true;
    ui::setBaseColor(jud, ui::whiteColor());
    ui::nameAfterLabel(addLabelLeftOf(dcgb, QStringLiteral("Judet:"), jud->geometry()), jud);
    hookField(jud);
    // Replaces the exit handler hookField just set, so countyExit resets the colour itself.
    jud->OnExit = [this](QWidget* s) { ui::guarded([&] { judExit(s); }); };

    loc = addEdit(dcgb, "loc", "loc", {111, 57, 161, 19}, "Localitate:");
    sec = addEdit(dcgb, "sec", "sector", {322, 56, 33, 19}, "Sector:", true, {274, 60});
    str = addEdit(dcgb, "str", "str", {111, 81, 241, 19}, "Strada:");
    snr = addEdit(dcgb, "snr", "nr", {111, 104, 241, 19}, "Nr:");
    DBEdit1 = addEdit(dcgb, "DBEdit1", "bloc", {111, 128, 49, 19}, "Bloc:");
    DBEdit2 = addEdit(dcgb, "DBEdit2", "scara", {215, 128, 49, 19}, "Scara:");
    DBEdit6 = addEdit(dcgb, "DBEdit6", "ap", {294, 127, 57, 19}, "Ap:");
    DBEdit7 = addEdit(dcgb, "DBEdit7", "codpostal", {111, 151, 80, 19}, "Cod postal:");
    DBEdit8 = addEdit(dcgb, "DBEdit8", "telefon", {246, 151, 105, 19}, "Telefon:");
    DBEdit10 = addEdit(dcgb, "DBEdit10", "banca", {476, 11, 241, 19}, "Banca:");
    DBEdit11 = addEdit(dcgb, "DBEdit11", "cont", {476, 35, 241, 19}, "Cont IBAN:");
    DBEdit9 = addEdit(dcgb, "DBEdit9", "email", {476, 59, 241, 19}, "E-mail:", false);

    auto* Bevel1 = new QFrame(dcgb);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(406, 84, 311, 73);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // The caption sits on the frame's top edge: the label is moved so that its middle lies on y =
    // 84, for a 14-pixel label at y = 77, with an opaque background over the line.
    QLabel* rep = addLabel(dcgb, QStringLiteral(" [ Reprezentant societate ] "), QPoint(408, 78));
    rep->setAutoFillBackground(true);
    rep->move(408, 84 - rep->height() / 2);

    nrep = addEdit(dcgb, "nrep", "numerep", {476, 93, 236, 19}, "Nume");
    prep = addEdit(dcgb, "prep", "prenumerep", {476, 114, 236, 19}, "Prenume");
    frep = addEdit(dcgb, "frep", "funcrep", {476, 135, 236, 19}, "Functie");
    // "Nume" alone would not say whose name.
    for (ui::TDBEdit* e : {nrep, prep, frep})
        e->setAccessibleName(e->accessibleName() + QStringLiteral(" reprezentant"));
    for (ui::TDBEdit* e : {loc, sec, str, snr, DBEdit1, DBEdit2, DBEdit6, DBEdit7, DBEdit8, DBEdit10,
                           DBEdit11, DBEdit9, nrep, prep, frep})
        hookField(e);
    // Overrides hookField's exit handler for loc, so it can skip the sector outside Bucharest.
    loc->onExit = [this] { ui::guarded([&] { locExit(loc); }); };
    // The sector stays disabled until a Bucharest county is chosen; countyExit enables and
    // disables it.
    sec->setEnabled(false);
    // Every change of the sector text, typed or set by code, passes through sectorChange.
    connect(sec, &QLineEdit::textChanged, this, ui::guard([this](const QString&) { secChange(sec); }));

    // The bankruptcy check box is bound to the "faliment" field, which decides whether the
    // liquidator group can be edited.
    fal = new ui::TDBCheckBox(QStringLiteral("Societatea este in faliment"), dcgb);
    fal->setObjectName(QStringLiteral("fal"));
    fal->setGeometry(479, 160, 239, 17);
    // Only a user's click arrives here; the group's state is set from the record when a code is
    // opened.
    connect(fal, &QCheckBox::clicked, this, ui::guard([this](bool) { falClick(); }));
    // Enter moves to the next control and Esc asks to cancel, as in the edit fields.
    new KeyHook(fal, [this](QWidget* s, QKeyEvent* k) {
        if (!isEnter(k) && !isEsc(k)) return false;
        denKeyDown(s, k);
        return true;
    });

    buildLiquidatorGroup();
    buildYearPages();

    // Made before the two buttons, so as an earlier sibling it is drawn beneath them.
    auto* shape = new RoundedShape(QColor(185, 205, 208), dcgb);
    shape->setGeometry(200, 419, 385, 29);
    Button1 = new QPushButton(QStringLiteral("Inregistrare &declaratie"), dcgb);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(225, 425, 150, 18);
    Button2 = new QPushButton(QStringLiteral("A&nulare"), dcgb);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(401, 425, 150, 18);
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, ui::guard([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, ui::guard([this] { Button2Click(); }));
    // Esc on the register button goes back to code entry through genKeyDown, without the question
    // asked elsewhere.
    new KeyHook(Button1, [this](QWidget* s, QKeyEvent* k) {
        if (!isEsc(k)) return false;
        genKeyDown(s, k);
        return true;
    });
    addLabel(dcgb, QStringLiteral("Esc - anulare"), QPoint(692, 434));
}

void TDecl::buildLiquidatorGroup() {
    // The liquidator's data; the group is enabled only while the firm is marked bankrupt.
    lgb = new QGroupBox(QStringLiteral("[ Date lichidator ]"), dcgb);
    lgb->setObjectName(QStringLiteral("lgb"));
    lgb->setGeometry(7, 175, 762, 90);
    lgb->setAccessibleName(ui::accessibleCaption(lgb->title()));

    denl = addEdit(lgb, "denl", "ldenumire", {68, 15, 220, 19}, "Denumire:", true, {4, 18});
    judl = new controls::TODBAutoCompletitionEdit(dialogs_, lgb);
    judl->setObjectName(QStringLiteral("judl"));
    judl->setGeometry(337, 15, 117, 19);
    judl->SetCharCase(ui::CharCase::Upper);
    judl->ReadOnly = true;
    judl->NoValueNoExit = true;
    judl->ListHeight = 50;
    ui::setBaseColor(judl, ui::whiteColor());
    ui::nameAfterLabel(addLabel(lgb, QStringLiteral("Judet:"), {292, 18}), judl);
    locl = addEdit(lgb, "locl", "lloc", {520, 15, 161, 19}, "Localitate:", true, {458, 18});
    lsec = addEdit(lgb, "lsec", "lsector", {733, 15, 25, 19}, "Sector:", true, {690, 18});
    lstr = addEdit(lgb, "lstr", "lstr", {68, 39, 149, 19}, "Strada:", true, {20, 42});
    DBEdit44 = addEdit(lgb, "DBEdit44", "lnr", {248, 38, 40, 19}, "Nr:", true, {223, 40});
    DBEdit45 = addEdit(lgb, "DBEdit45", "lbloc", {327, 38, 35, 19}, "Bl.:", true, {294, 40});
    DBEdit46 = addEdit(lgb, "DBEdit46", "lscara", {392, 38, 38, 19}, "Sc.:", true, {368, 40});
    DBEdit47 = addEdit(lgb, "DBEdit47", "lap", {459, 38, 31, 19}, "Ap:", true, {434, 40});
    DBEdit48 = addEdit(lgb, "DBEdit48", "lcodpostal", {560, 38, 65, 19}, "Cod postal:", true, {492, 40});
    DBEdit49 = addEdit(lgb, "DBEdit49", "ltelefon", {676, 37, 83, 19}, "Telefon:", true, {628, 40});
    DBEdit12 = addEdit(lgb, "DBEdit12", "lemail", {66, 62, 105, 19}, "E-mail:", false, {18, 65});
    cuil = addEdit(lgb, "cuil", "lcui", {279, 63, 105, 19}, "C.N.P./C.U.I.:", false, {188, 66});
    zi = addEdit(lgb, "zi", "lzi", {665, 63, 23, 19},
                 "Data intrarii in procedura de lichidare (zzllaaaa):", false, {389, 66});
    // Day, month and year are three edits under one caption, the one given to zi.
    luna = addEdit(lgb, "luna", "lln", {689, 63, 23, 19}, nullptr, false);
    an = addEdit(lgb, "an", "lan", {713, 63, 44, 19}, nullptr, false);
    // The captions are those of the organisation's own fields: the name says whose field it is.
    QWidget* const ownCaptions[] = {denl,     judl,     locl,     lsec,     lstr, DBEdit44,
                                    DBEdit47, DBEdit48, DBEdit49, DBEdit12, cuil};
    for (QWidget* e : ownCaptions)
        e->setAccessibleName(e->accessibleName() + QStringLiteral(" lichidator"));
    // Their captions are abbreviations, so these two get full names rather than an added word.
    DBEdit45->setAccessibleName(QStringLiteral("Bloc lichidator"));
    DBEdit46->setAccessibleName(QStringLiteral("Scara lichidator"));
    // One caption for the three parts of the date.
    zi->setAccessibleName(QStringLiteral("Ziua intrarii in procedura de lichidare"));
    luna->setAccessibleName(QStringLiteral("Luna intrarii in procedura de lichidare"));
    an->setAccessibleName(QStringLiteral("Anul intrarii in procedura de lichidare"));

    hookField(judl);
    judl->OnExit = [this](QWidget* s) { ui::guarded([&] { judlExit(s); }); };
    for (ui::TDBEdit* e : {denl, locl, lsec, lstr, DBEdit44, DBEdit45, DBEdit46, DBEdit47, DBEdit48, DBEdit49,
                           DBEdit12, cuil, zi, luna, an})
        hookField(e);
    // The exits that check or skip fields replace hookField's handler. DBEdit12 runs the same
    // check as cuil, on cuil's text.
    locl->onExit = [this] { ui::guarded([&] { loclExit(locl); }); };
    DBEdit12->onExit = [this] { ui::guarded([&] { cuilExit(DBEdit12); }); };
    cuil->onExit = [this] { ui::guarded([&] { cuilExit(cuil); }); };
    an->onExit = [this] { ui::guarded([&] { anExit(an); }); };
    // Like the firm's own sector, disabled until the liquidator's county is Bucharest.
    lsec->setEnabled(false);
    connect(lsec, &QLineEdit::textChanged, this, ui::guard([this](const QString&) { lsecChange(lsec); }));
}

void TDecl::buildYearPages() {
    pc = new QTabWidget(dcgb);
    pc->setObjectName(QStringLiteral("pc"));
    pc->setGeometry(8, 272, 761, 143);
    pc->setAccessibleName(QStringLiteral("Sume datorate pe ani"));
    QFont plainBold = font();
    plainBold.setBold(true);
    // Each sheet gets a teal header with its caption and four amount edits. Every edit is stored
    // in amounts[s][i] for the key handlers, the tab order and pcEnter.
    for (int s = 0; s < 7; ++s) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("ts%1").arg(s));
        ts[s] = sheet;
        const QString caption = QString::fromUtf8(kSheets[s].caption);
        sheet->setAccessibleName(caption);
        // Every sheet has the same four captions: the name says which year's amount it is.
        const QString whose = s < 6 ? caption : QStringLiteral("- obligatii neachitate la 31 ianuarie 2006");
        auto* header = new QLabel(caption, sheet);
        header->setGeometry(0, 0, 757, 24);
        header->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        header->setAlignment(Qt::AlignCenter);
        QPalette hp = header->palette();
        hp.setColor(QPalette::Window, QColor(0, 128, 128));
        hp.setColor(QPalette::WindowText, Qt::white);
        header->setPalette(hp);
        header->setAutoFillBackground(true);
        // The vertical places of the four amount rows on each sheet.
        static const int ys[4] = {31, 52, 73, 95};
        for (int i = 0; i < 4; ++i) {
            ui::TDBEdit* e = addEdit(sheet, kSheets[s].names[i], kSheets[s].columns[i], {367, ys[i], 241, 19},
                                     kAmountLabels[i]);
            e->setAccessibleName(e->accessibleName() + u' ' + whose);
            // A validator limits what can be typed; c252000Change then cleans what was typed.
            e->setValidator(new AmountValidator(e));
            hookField(e);
            // All 28 amount edits share the one cleaning handler, whatever their name.
            connect(e, &QLineEdit::textChanged, this,
                    ui::guard([this, e](const QString&) { c252000Change(e); }));
            amounts[s][i] = e;
        }
        addLabel(sheet, QStringLiteral("--== RON==--"), QPoint(629, 64));
        pc->addTab(sheet, caption);
    }
    using Handler = void (TDecl::*)(QWidget*, QKeyEvent*);
    // Only the penalty edit of the first six sheets gets its own key handler: Enter there opens
    // the next sheet. The 2000 sheet's DBEdit19 sends the user to index 1, the 2001 sheet. The
    // seventh sheet's penalty edit keeps denKeyDown from hookField.
    static const Handler penaltyKeys[6] = {&TDecl::DBEdit19KeyDown, &TDecl::DBEdit23KeyDown,
                                           &TDecl::DBEdit27KeyDown, &TDecl::DBEdit31KeyDown,
                                           &TDecl::DBEdit35KeyDown, &TDecl::DBEdit39KeyDown};
    for (int s = 0; s < 6; ++s) {
        ui::TDBEdit* e = amounts[s][3];
        const Handler h = penaltyKeys[s];
        // Replaces the onKeyDown that hookField set on these six edits.
        e->onKeyDown = [this, e, h](QKeyEvent* k) { ui::guarded([&] { (this->*h)(e, k); }); };
    }
    // The tab strip stands for the page control when it takes the focus.
    new KeyHook(pc->tabBar(), [this](QWidget* s, QKeyEvent* k) {
        if (!isEnter(k) && !isEsc(k)) return false;
        denKeyDown(s, k);
        return true;
    });
    // The window watches the strip's FocusIn in eventFilter so that Tab passes on into the current
    // sheet.
    pc->tabBar()->installEventFilter(this);
}

void TDecl::buildButtonPanel() {
    butpan = new QFrame(Panel2);
    butpan->setObjectName(QStringLiteral("butpan"));
    // The panel lies on the bottom 34 pixels of Panel2, over the lower part of the data group.
    butpan->setGeometry(0, Panel2->height() - 34, kWidth, 34);
    fillBackground(butpan, QColor(218, 218, 218));
    gen = new QPushButton(QStringLiteral("&Generare discheta I.T.M."), butpan);
    gen->setObjectName(QStringLiteral("gen"));
    gen->setGeometry(200, 4, 174, 24);
    Button6 = new QPushButton(QStringLiteral("&Listare declaratie I.T.M."), butpan);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setGeometry(401, 4, 180, 25);
    addLabel(butpan, QStringLiteral("Esc - inapoi"), QPoint(703, 18), true);
    for (QPushButton* b : {gen, Button6}) {
        b->setAutoDefault(true);
        // Esc here goes back to code entry without a question: this panel is shown only after the
        // record has been saved.
        new KeyHook(b, [this](QWidget* s, QKeyEvent* k) {
            if (!isEsc(k)) return false;
            genKeyDown(s, k);
            return true;
        });
    }
    connect(gen, &QPushButton::clicked, this, ui::guard([this] { genClick(); }));
    connect(Button6, &QPushButton::clicked, this, ui::guard([this] { Button6Click(); }));
}

// The chain runs through the code panel, the firm and liquidator fields, the tab strip, the 28
// amount edits sheet by sheet, then the four buttons. Each widget is linked to the one after it.
void TDecl::setTabOrder() {
    QList<QWidget*> order{leg,      aj,       cui,     sterg,    den,      jud,      loc,         sec,
                          str,      snr,      DBEdit1, DBEdit2,  DBEdit6,  DBEdit7,  DBEdit8,     DBEdit10,
                          DBEdit11, DBEdit9,  nrep,    prep,     frep,     fal,      denl,        judl,
                          locl,     lsec,     lstr,    DBEdit44, DBEdit45, DBEdit46, DBEdit47,    DBEdit48,
                          DBEdit49, DBEdit12, cuil,    zi,       luna,     an,       pc->tabBar()};
    for (int s = 0; s < 7; ++s)
        for (ui::TDBEdit* e : amounts[s])
            order << e;
    order << Button1 << Button2 << gen << Button6;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // A widget that takes no focus would break the chain, so it gets strong focus; the tab strip
    // keeps its own policy.
    for (QWidget* w : order)
        if (w != pc->tabBar() && w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
}

// Must be called before any handler that reaches data(). Every TDBEdit under the window, amounts
// included, is bound to the firm record set through its "column" property. The county boxes list
// county names, keyed by county code, and write that code into the firm row.
void TDecl::attachData(store::Tdm& dm) {
    dm_ = &dm;
    cui->SetListSource(&dm.sFirme);
    cui->SetListField("cui");
    cui->SetKeyField("id");
    for (auto [edit, list, field] :
         {std::tuple{jud, &dm.sJudete, "codjudet"}, {judl, &dm.sJudL, "lcodjudet"}}) {
        edit->SetListSource(list);
        edit->SetListField("denumire");
        edit->SetKeyField("codjudet");
        edit->SetDataSource(&dm.sFirme);
        edit->SetDataField(field);
    }
    for (ui::TDBEdit* e : findChildren<ui::TDBEdit*>()) {
        e->setDataSource(&dm.sFirme);
        e->setDataField(e->property("column").toString().toStdString());
    }
    fal->setDataSource(&dm.sFirme);
    fal->setDataField("faliment");
    // The module reports the composed name, so the name button always shows the current one.
    dm.onDenumireCompleta = [this](const std::string& name) {
        showFullName(den, QString::fromStdString(name));
    };
}

// Optional: denClick and Button1Click skip the composer while none is attached.
void TDecl::attachComposer(TfDenumire& composer) {
    fDenumire_ = &composer;
}

store::Tdm& TDecl::data() const {
    return *dm_;
}

// Read only from the data group: hidden is code entry, shown and enabled is editing, shown but
// disabled is a registered record. isVisibleTo works even before the window itself is on screen.
TDecl::State TDecl::state() const {
    if (!dcgb->isVisibleTo(this)) return State::CodeEntry;
    return dcgb->isEnabled() ? State::Editing : State::Registered;
}

// ---- start-up and the window ----

void TDecl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ui::guarded([this] { FormShow(); });
}

// Runs at every show: the C locale is set each time, the picture only the first time. The flag is
// set before loading, so a failing picture is reported once and not loaded again.
void TDecl::FormShow() {
    // Every conversion between numbers and text uses the point.
    QLocale::setDefault(QLocale::c());
    if (pictureLoaded_) return;
    pictureLoaded_ = true;
    QImage picture;
    try {
        picture = sys::loadJpeg(kPicture);
    } catch (const std::exception& e) {
        // Shown once the window is on the screen; the window opens without the picture.
        const QString text = ui::errorText(e);
        // A zero timer puts the box up after the show event has returned.
        QTimer::singleShot(0, this, [this, text] { dialogs_.error(text); });
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
}

// Only an open edit asks anything: in code entry or after registration the window closes at once.
// When the user agrees, the focused field's text is dropped and the row cancelled with abandoning_
// set, so the exit handlers fired by the change do nothing.
void TDecl::closeEvent(QCloseEvent* e) {
    bool close = true;
    ui::guarded([&] {
        if (state() != State::Editing) return;
        // Closing would drop the declaration being typed: ask as the cancel does.
        if (!confirmAbandon()) {
            close = false;
            return;
        }
        abandoning_ = true;
        if (auto* edit = qobject_cast<ui::TDBEdit*>(QApplication::focusWidget())) edit->reset();
        data().qryFirme.cancel();
        abandoning_ = false;
    });
    if (close)
        e->accept();
    else
        e->ignore();
}

// An empty record set is answered at once with no match, without asking it to search.
bool TDecl::locateCode(const QString& code) {
    db::RecordSet& q = data().qryFirme;
    if (q.recordCount() == 0) return false;
    return q.locate("cui", db::Value{code.toStdString()}, db::LocateOptions{true, false});
}

void TDecl::updateDenCaption() {
    showFullName(den, QString::fromStdString(data().denumireCompleta()));
}

// Esc from the code panel asks to leave the program. Enter counts only from the code box: the
// buttons pass on only Esc. An invalid code leaves everything as it is. A known code opens its row
// for editing; a new one appends a row with the code and faliment set to 0.
void TDecl::cuiKeyDown(QWidget* sender, QKeyEvent* key) {
    if (isEsc(key)) {
        key->accept();
        if (dialogs_.confirm(QStringLiteral("Parasiti aplicatia ?")) == ui::Answer::Yes) close();
        return;
    }
    if (!isEnter(key) || sender != cui) return;
    key->accept();
    const QString code = cui->text();
    if (!store::codFiscalValid(code.toStdString())) {
        dialogs_.information(QStringLiteral("Atentie, cod fiscal eronat !!!"), QStringLiteral("Atentie"));
        return;
    }
    db::RecordSet& q = data().qryFirme;
    // The code as typed decides: a completed code whose tail the user deleted
    // names another organisation, which must not be opened in its place.
    if (locateCode(code)) {
        q.edit();
    } else {
        q.append();
        q.fieldByName("cui").setAsString(code.toStdString());
        q.fieldByName("faliment").setAsInteger(0);
    }
    // The liquidator group follows the stored flag: it is editable only for a firm already marked
    // bankrupt.
    lgb->setEnabled(q.fieldByName("faliment").asInteger() != 0);
    dcgb->setEnabled(true);
    dcgb->show();
    den->setFocus(Qt::OtherFocusReason);
    cui->setEnabled(false);
    sterg->setEnabled(false);
    // A new row has no name yet: the export and listing buttons stay disabled, and the name button
    // asks to be clicked.
    const bool inserting = q.state() == db::DataSetState::Insert;
    butpan->setEnabled(!inserting);
    pc->setCurrentIndex(0);
    if (inserting)
        showFullName(den, QStringLiteral("Click pentru stabilire denumire"));
    else
        updateDenCaption();
}

// The row is cancelled before the focus leaves the field (abandonEditing with true), so the exit
// handlers find it in Browse and do nothing.
void TDecl::Button2Click() {
    if (!confirmAbandon()) return;
    abandonEditing(true);
}

// FlagGuard keeps abandoning_ set until the method returns, so every exit handler fired by the
// focus moves skips its work. Queued checks are dropped. With cancelFirst false (Esc in a field)
// the focus moves while the row is still open and the row is cancelled last. The button panel
// keeps its state, hidden unless a record was saved earlier.
void TDecl::abandonEditing(bool cancelFirst) {
    const ui::FlagGuard abandoning(abandoning_);
    deferred_.clear();
    // The typed text is being dropped: nothing to write or check on the way out.
    if (auto* edit = qobject_cast<ui::TDBEdit*>(QApplication::focusWidget())) edit->reset();
    if (cancelFirst) data().qryFirme.cancel();
    cui->setEnabled(true);
    sterg->setEnabled(true);
    cui->setFocus(Qt::OtherFocusReason);
    dcgb->hide();
    focusCodeBox();
    if (!cancelFirst) data().qryFirme.cancel();
}

// The way back from the button panel after registration: no question, the panel hidden and
// disabled again.
void TDecl::backToCodeEntry() {
    const ui::FlagGuard abandoning(abandoning_);
    deferred_.clear();
    data().qryFirme.cancel();
    cui->setEnabled(true);
    sterg->setEnabled(true);
    dcgb->hide();
    butpan->setEnabled(false);
    butpan->hide();
    focusCodeBox();
}

void TDecl::focusCodeBox() {
    cui->setFocus(Qt::OtherFocusReason);
    // The last code stands selected, so the next one typed replaces it.
    cui->selectAll();
}

// Only Esc counts; other keys are left to the button.
void TDecl::genKeyDown(QWidget*, QKeyEvent* key) {
    if (!isEsc(key)) return;
    backToCodeEntry();
}

// Deletes the firm whose code is in the code box, after a confirmation; a code with no row only
// gets the message.
void TDecl::stergClick() {
    db::RecordSet& q = data().qryFirme;
    if (locateCode(cui->text()) && q.recordCount() > 0 && q.recNo() != -1) {
        if (dialogs_.confirm(QStringLiteral("Sigur doriti sa stergeti firma ?")) == ui::Answer::No)
            return;
        q.deleteRecord();  // the row is taken out; nobody else writes the database
        focusCodeBox();
        return;
    }
    dialogs_.message(QStringLiteral("Nu puteti sterge o firma care nu exista"));
}

void TDecl::legClick() {
    openHelp(QStringLiteral("legislatie.txt"));
}

void TDecl::ajClick() {
    openHelp(QStringLiteral("instructiuni.txt"));
}

// The file name is relative, so it is looked up in the working directory. The callback handed to
// openDocument shows the document in the program's own window, and only if this window still
// exists when it runs.
void TDecl::openHelp(const QString& name) {
    if (!QFileInfo::exists(name)) {
        dialogs_.message(QStringLiteral("Documentul '%1' nu exista in directorul de lucru.").arg(name));
        return;
    }
    // The desktop answers later; the window may be gone by then.
    QPointer<TDecl> self(this);
    sys::openDocument(
        name,
        [self, name] {
            ui::guarded([&] {
                if (self) self->showHelpWindow(name);
            });
        },
        documentLauncher);
}

// One help window per document name, reused. The QPointer turns null when a window is destroyed,
// so a new one is made the next time.
void TDecl::showHelpWindow(const QString& name) {
    QPointer<DocumentWindow>& window = helpWindows_[name];
    if (!window) window = new DocumentWindow(this);
    window->showDocument(name);
}

// Program sets onGenerare to build the export from the current firm.
void TDecl::genClick() {
    onGenerare();
}

// Program sets onListare to print the declaration for the code in the code box.
void TDecl::Button6Click() {
    onListare();
}

// After the modal composer closes, the caption is read again from the data, whether or not a name
// was chosen, and the focus moves on to the county.
void TDecl::denClick() {
    if (fDenumire_) dialogs_.showModal(*fDenumire_);
    updateDenCaption();
    jud->setFocus(Qt::OtherFocusReason);
}

// ---- registration ----

bool TDecl::liquidationDateValid() const {
    return store::liquidationDateValid(zi->text().toStdString(), luna->text().toStdString(), an->text().toStdString());
}

// Maps the column named by a registration stop to the control the user must fix. Example: "lzi"
// gives zi, the first part of the date. A column not in the table falls back to the name button.
QWidget* TDecl::controlOf(std::string_view column) const {
    const std::pair<std::string_view, QWidget*> controls[] = {
        {"denumire", den},   {"codjudet", jud},   {"loc", loc},   {"str", str},     {"numerep", nrep},
        {"prenumerep", prep}, {"funcrep", frep}, {"sector", sec}, {"lcui", cuil},   {"ldenumire", denl},
        {"lcodjudet", judl}, {"lloc", locl},     {"lstr", lstr}, {"lsector", lsec}, {"lzi", zi}};
    for (const auto& [name, control] : controls)
        if (name == column) return control;
    return den;
}

// The order matters. The focused field writes its text, the move to den fires the exit handlers,
// and their queued work runs at once. Only then are the checks made on the row. If the county box
// refused to be left, the checks still run but nothing is posted.
void TDecl::Button1Click() {
    db::RecordSet& q = data().qryFirme;

    // The field being typed in writes its text now (a text its column refuses
    // stops here with the conversion message), then its exit handling runs.
    if (auto* edit = qobject_cast<ui::TDBEdit*>(QApplication::focusWidget())) edit->updateRecord();
    den->setFocus(Qt::OtherFocusReason);
    // A county box left without a county refuses to be left and says so: what it
    // shows is not what the record holds, so the checks may run but nothing is saved.
    const bool refused = focusWidget() != den;
    runDeferred();

    // The checks and their defaults are the registration's own rule; the window gives it the
    // texts its controls show and points the user to the control of the column that stopped it.
    store::RecordSetRow row(q);
    const store::RegistrationInputs inputs{jud->text().toStdString(), judl->text().toStdString(),
                                           lgb->isEnabled(),          zi->text().toStdString(),
                                           luna->text().toStdString(), an->text().toStdString()};
    if (const std::optional<store::RegistrationStop> stop = store::checkRegistration(row, inputs)) {
        dialogs_.message(QString::fromStdString(stop->message));
        if (stop->column == "denumire") {
            // No name: the composer opens; the user registers again once it has closed.
            if (fDenumire_) dialogs_.showModal(*fDenumire_);
            updateDenCaption();
        }
        QWidget* control = controlOf(stop->column);
        // A sector field may still be disabled from an earlier record: the user must be able
        // to reach the field the message sends him to.
        if (control == sec || control == lsec) control->setEnabled(true);
        control->setFocus(Qt::OtherFocusReason);
        return;
    }

    if (refused) return;
    // After the post the data group is disabled, which state() reads as registered, and the button
    // panel is shown with the focus on the export button.
    q.post();
    // The program is the only writer of its database: the saved row alone is read back and put
    // at its place in code order, and stays the current one.
    q.refreshRow();
    butpan->show();
    butpan->setEnabled(true);
    dcgb->setEnabled(false);
    QCoreApplication::processEvents();
    gen->setFocus(Qt::OtherFocusReason);
}

// ---- fields ----

void TDecl::denEnter(QWidget* sender) {
    // Colours only line edits: other controls hooked here keep their colour.
    if (qobject_cast<QLineEdit*>(sender)) ui::setBaseColor(sender, ui::infoBackgroundColor());
}

void TDecl::denExit(QWidget* sender) {
    if (qobject_cast<QLineEdit*>(sender)) ui::setBaseColor(sender, ui::whiteColor());
}

void TDecl::denKeyDown(QWidget* sender, QKeyEvent* key) {
    if (isEnter(key)) {
        key->accept();
        // The move happens here, before the next key is delivered; so does the
        // work the exit handlers leave for after it (the sector field of
        // Bucharest, the jump to the street), so that keys typed without a pause
        // land where Enter sent them.
        ui::focusNext(sender);
        runDeferred();
    } else if (isEsc(key)) {
        key->accept();
        if (!confirmAbandon()) return;
        abandonEditing(false);
    }
}

// Opens the given sheet and starts at its first amount.
void TDecl::nextYearSheet(int sheet) {
    pc->setCurrentIndex(sheet);
    amounts[sheet][0]->setFocus(Qt::OtherFocusReason);
}

// Each penalty handler passes the next sheet's index: 2000 gives 1, up to 2005, which gives 6.
void TDecl::DBEdit19KeyDown(QWidget* sender, QKeyEvent* key) {
    yearPenaltyKey(key, 1);
}
void TDecl::DBEdit23KeyDown(QWidget* sender, QKeyEvent* key) {
    yearPenaltyKey(key, 2);
}
void TDecl::DBEdit27KeyDown(QWidget* sender, QKeyEvent* key) {
    yearPenaltyKey(key, 3);
}
void TDecl::DBEdit31KeyDown(QWidget* sender, QKeyEvent* key) {
    yearPenaltyKey(key, 4);
}
void TDecl::DBEdit35KeyDown(QWidget* sender, QKeyEvent* key) {
    yearPenaltyKey(key, 5);
}
void TDecl::DBEdit39KeyDown(QWidget* sender, QKeyEvent* key) {
    yearPenaltyKey(key, 6);
}

// Esc cancels like the cancel button, row first, unlike Esc in the other fields.
void TDecl::yearPenaltyKey(QKeyEvent* key, int nextSheet) {
    if (isEnter(key)) {
        key->accept();
        nextYearSheet(nextSheet);
    } else if (isEsc(key)) {
        key->accept();
        if (!confirmAbandon()) return;
        abandonEditing(true);
    }
}

// A zero timer lets the focus event end before pcEnter moves the focus on. A click on a tab also
// keeps the strip focused, so sheets can be switched with the mouse.
bool TDecl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pc->tabBar() && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back with Shift+Tab the strip keeps the focus, or the user could
        // never go back past the page control.
        if (reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
            QTimer::singleShot(0, this, ui::guard([this] { pcEnter(); }));
    }
    return QWidget::eventFilter(watched, event);
}

// The strip may have lost the focus while the timer waited, so this checks again. Only sheets 0 to
// 5 pass the focus into their first amount; on the seventh sheet it stays on the strip.
void TDecl::pcEnter() {
    if (!pc->tabBar()->hasFocus()) return;
    const int index = pc->currentIndex();
    if (index >= 0 && index <= 5) amounts[index][0]->setFocus(Qt::TabFocusReason);
}

// Shared by the firm's county and the liquidator's. For Bucharest, a new row gets sector 0, the
// locality is set to the county text, and the sector is enabled and focused once the move is over.
// For any other county the sector is zeroed and disabled. The colour is reset in every case, since
// this replaces the shared exit handler.
void TDecl::countyExit(controls::TODBAutoCompletitionEdit* county, ui::TDBEdit* sector,
                       const char* sectorColumn, const char* locColumn) {
    db::RecordSet& q = data().qryFirme;
    // Nothing to set on a record no longer being edited (registered, or cancelled).
    if (!abandoning_ && q.state() != db::DataSetState::Browse) {
        if (store::isBucharest(county->text().toStdString())) {
            if (q.state() == db::DataSetState::Insert) q.fieldByName(sectorColumn).setAsInteger(0);
            q.fieldByName(locColumn).setAsString(county->text().toStdString());
            sector->setEnabled(true);
            // Once the focus change under way is over, or it would land elsewhere.
            later([sector] { sector->setFocus(Qt::OtherFocusReason); });
        } else {
            q.fieldByName(sectorColumn).setAsInteger(0);
            sector->setEnabled(false);
        }
    }
    ui::setBaseColor(county, ui::whiteColor());
}

void TDecl::judExit(QWidget*) {
    countyExit(jud, sec, "sector", "loc");
}

void TDecl::judlExit(QWidget*) {
    countyExit(judl, lsec, "lsector", "lloc");
}

// If the focus has just gone to the sector and the county is not Bucharest, it is sent on to the
// street once the move is over.
void TDecl::locExit(QWidget*) {
    ui::setBaseColor(loc, ui::whiteColor());
    // Outside Bucharest the sector is skipped: a move towards it lands in the street.
    if (!abandoning_ && !store::isBucharest(jud->text().toStdString()) && QApplication::focusWidget() == sec)
        later([this] { str->setFocus(Qt::OtherFocusReason); });
}

// The liquidator's twin of locExit, skipping lsec for lstr.
void TDecl::loclExit(QWidget*) {
    ui::setBaseColor(locl, ui::whiteColor());
    if (!abandoning_ && !store::isBucharest(judl->text().toStdString()) && QApplication::focusWidget() == lsec)
        later([this] { lstr->setFocus(Qt::OtherFocusReason); });
}

// A text sectorTextKept refuses becomes "0", marked modified so that it is still written to the
// row. setText fires textChanged again, so this runs once more with "0", and that second run only
// ends if "0" is kept.
void TDecl::sectorChange(ui::TDBEdit* sector) {
    if (sectorTextKept(sector->text())) return;
    sector->setText(QStringLiteral("0"));
    sector->setModified(true);
    // The caret before the 0: what is typed next goes in front and is checked again.
    sector->setCursorPosition(0);
}

void TDecl::secChange(QWidget*) {
    sectorChange(sec);
}

void TDecl::lsecChange(QWidget*) {
    sectorChange(lsec);
}

// A text set by code is not modified and stays as stored. Typed text loses its separators and is
// cut to 10 characters. The caret is clamped to the new length: a caret at 9 in a text cleaned to
// 7 characters goes to 7. setText clears the modified flag, so it is set again for the value to be
// written; the textChanged it fires finds nothing to clean.
void TDecl::c252000Change(QWidget* sender) {
    auto* edit = qobject_cast<ui::TDBEdit*>(sender);
    // Only what the user types is cleaned: a stored value shown again stays as stored.
    if (!edit || !edit->isModified()) return;
    const QString cleaned = withoutSeparators(edit->text()).left(10);
    if (cleaned == edit->text()) return;
    const int caret = std::min<int>(edit->cursorPosition(), static_cast<int>(cleaned.size()));
    edit->setText(cleaned);
    edit->setModified(true);
    edit->setCursorPosition(caret);
}

// Only enables or disables the liquidator group; fields already typed there keep their values.
void TDecl::falClick() {
    lgb->setEnabled(fal->isChecked());
}

// Leaving DBEdit12 or cuil checks cuil's code. The check waits in the queue and runs only while
// still editing. A wrong code brings a message and puts the focus back on cuil. A right one resets
// the colour of the field left, unless the focus came back to it.
void TDecl::cuilExit(QWidget* sender) {
    // Towards "A&nulare" the value is about to be dropped: checking it would stand
    // between the user and the cancel (the registration checks the code anyway).
    if (abandoning_ || QApplication::focusWidget() == Button2) {
        denExit(sender);
        return;
    }
    // Checked once the focus change is over, so the message box does not cut into it.
    later([this, sender] {
        if (state() != State::Editing) return;
        if (!store::codFiscalValid(cuil->text().toStdString())) {
            dialogs_.message(QStringLiteral("CUI/CNP lichidator incorect!"));
            cuil->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (QApplication::focusWidget() != sender) denExit(sender);
    });
}

// The colour is reset at once; the date check waits in the queue and sends the user back to the
// day if the three parts are not a valid date.
void TDecl::anExit(QWidget* sender) {
    denExit(sender);
    if (abandoning_ || QApplication::focusWidget() == Button2) return;
    later([this] {
        if (state() != State::Editing) return;
        if (!liquidationDateValid()) {
            dialogs_.message(QStringLiteral("Data incorecta"));
            zi->setFocus(Qt::OtherFocusReason);
        }
    });
}

// A yes drops the waiting checks together with the changes. A no puts them back through later,
// which arms a new timer, since the queue was emptied before asking.
bool TDecl::confirmAbandon() {
    // An exit check still waiting (the field was left by a click on "A&nulare")
    // must not pop up over the question: it waits, and is dropped with the changes.
    std::vector<std::function<void()>> waiting;
    waiting.swap(deferred_);
    const bool yes = dialogs_.confirm(kRenuntati) == ui::Answer::Yes;
    if (!yes && !waiting.empty()) {
        for (auto& f : waiting)
            later(std::move(f));
    }
    return yes;
}

// Only the first function queued arms a timer; that one timer runs the whole queue. When
// runDeferred has already been called directly, the timer finds the queue empty.
void TDecl::later(std::function<void()> f) {
    deferred_.push_back(std::move(f));
    if (deferred_.size() == 1) QTimer::singleShot(0, this, [this] { runDeferred(); });
}

// The queue is swapped out first, so a function that calls later adds to a new queue and arms a
// new timer rather than changing the list being run. Each function runs through ui::guarded.
void TDecl::runDeferred() {
    std::vector<std::function<void()>> pending;
    pending.swap(deferred_);
    for (auto& f : pending)
        ui::guarded(f);
}

}  // namespace app
