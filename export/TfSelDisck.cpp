// The drive chooser: its layout, the drive scan, the keys and the save.
#include "export/TfSelDisck.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "export/ExportFile.h"
#include "framework/sys/DriveProbe.h"
#include "framework/ui/Accessibility.h"
#include "framework/ui/Dialogs.h"
#include "framework/ui/FlagGuard.h"
#include "framework/ui/Guard.h"

namespace itmexport {

namespace {

// Outer size of the window 536 x 206; without a frame of 4 pixels and a title bar
// of 19 the client area is 528 x 179: the group box takes 129, the panel the rest.
constexpr int kClientWidth = 528;
constexpr int kClientHeight = 179;
constexpr int kGroupHeight = 129;

int imageIndex(sys::DriveKind kind) {
    switch (kind) {
        case sys::DriveKind::Diskette:
            return 0;
        case sys::DriveKind::Optical:
            return 1;
        default:
            return 2;
    }
}

QFont sansSerif(int points, bool bold = false) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

}  // namespace

TfSelDisck::TfSelDisck(sys::DriveProbe& probe, ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      probe_(probe),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("fSelDisck"));
    setWindowTitle(QStringLiteral("ITM"));
    setFont(sansSerif(8));
    setFixedSize(kClientWidth, kClientHeight);

    ImageList1 = {QIcon(QStringLiteral(":/drives/diskette.png")),
                  QIcon(QStringLiteral(":/drives/optical.png")), QIcon(QStringLiteral(":/drives/stick.png"))};

    GroupBox1 = new QGroupBox(QStringLiteral("[ Dispozitive ]"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, kClientWidth, kGroupHeight);
    GroupBox1->setAccessibleName(ui::accessibleCaption(GroupBox1->title()));

    lv = new QListWidget(GroupBox1);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setViewMode(QListView::IconMode);
    lv->setIconSize(QSize(64, 64));
    // Four drives side by side in one row; the caption is the mount point on one
    // line, shortened in the middle when long (the whole root is its tooltip).
    lv->setGridSize(QSize(118, 90));
    lv->setMovement(QListView::Static);
    lv->setFlow(QListView::LeftToRight);
    lv->setWrapping(true);
    lv->setResizeMode(QListView::Adjust);
    lv->setWordWrap(false);
    lv->setTextElideMode(Qt::ElideMiddle);
    lv->setUniformItemSizes(true);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setAccessibleName(GroupBox1->accessibleName());
    // The scan selects the drive just plugged in also while the save button has the focus; the
    // drive must not then tell a screen reader that it has the focus.
    ui::currentItemOnlyWithFocus(lv);
    // Said in the empty list, so that a user without a stick plugged in knows why
    // there is nothing to choose.
    emptyHint = new QLabel(QStringLiteral("Nu este conectat niciun dispozitiv amovibil.\n"
                                          "Introduceti un stick de memorie sau o discheta."),
                           lv->viewport());
    emptyHint->setObjectName(QStringLiteral("emptyHint"));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyHint->setEnabled(false);
    auto* hintLayout = new QVBoxLayout(lv->viewport());
    hintLayout->addWidget(emptyHint);
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(6, 2, 6, 6);
    groupLayout->addWidget(lv);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, kGroupHeight, kClientWidth, kClientHeight - kGroupHeight);

    Button1 = new QPushButton(QStringLiteral("&Salveaza !"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(sansSerif(10, true));
    Button1->setGeometry(216, 10, 121, 33);

    // Tab order: the list first.
    setTabOrder(lv, Button1);

    lv->installEventFilter(this);
    lv->viewport()->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, ui::guard([this] { lvDblClick(); }));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, ui::guard([this] { Timer1Timer(); }));
    Timer1->start();
}

TfSelDisck::~TfSelDisck() = default;

void TfSelDisck::Timer1Timer() {
    const std::vector<sys::Drive> found = probe_.drives();
    auto present = [&](const QString& root) {
        return std::any_of(found.begin(), found.end(),
                           [&](const sys::Drive& d) { return QString::fromStdString(d.root) == root; });
    };
    // Drives that went away: their items go, and the first item becomes the selection.
    for (int i = lv->count() - 1; i >= 0; --i) {
        if (present(lv->item(i)->text())) continue;
        delete lv->takeItem(i);
        if (lv->count() > 0) ui::highlightItem(lv, lv->model()->index(0, 0));
    }
    // New drives are appended in the order found, each selected as it appears.
    for (const sys::Drive& d : found) {
        const QString root = QString::fromStdString(d.root);
        if (!lv->findItems(root, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) continue;
        auto* item = new QListWidgetItem(ImageList1[static_cast<size_t>(imageIndex(d.kind))], root, lv);
        item->setToolTip(root);
        item->setData(kImageIndexRole, imageIndex(d.kind));
        ui::highlightItem(lv, lv->model()->index(lv->row(item), 0));
    }
    emptyHint->setVisible(lv->count() == 0);
    // The hint lies over the list, out of a screen reader's reach: the empty list says it instead.
    lv->setAccessibleDescription(lv->count() == 0 ? emptyHint->text().replace(u'\n', u' ') : QString());
}

void TfSelDisck::lvDblClick() {
    if (saving_) return;
    const ui::FlagGuard saving(saving_);

    QCoreApplication::processEvents();
    // The target is taken before anything is read: a scan during the save does not change it.
    const QList<QListWidgetItem*> selected = lv->selectedItems();
    if (selected.isEmpty()) {
        // Nothing to write to: the dialog stays, and says what to do.
        dialogs_.information(QString::fromUtf8(lv->count() == 0 ? kNoDriveMessage : kNoChoiceMessage),
                            QString());
        lv->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::string root = selected.front()->text().toStdString();
    const ExportEntry entry{codFiscal, linieExport};
    const SaveResult result = saveExportFile(root, std::span<const ExportEntry>(&entry, 1),
                                             [] { QCoreApplication::processEvents(); });
    if (!result.saved) dialogs_.information(QString::fromUtf8(kSaveFailedMessage), QString());
    accept();
}

void TfSelDisck::lvKeyDown(int key) {
    if (saving_) return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        lvDblClick();
    } else if (key == Qt::Key_Escape) {
        if (dialogs_.confirm(QStringLiteral("Renuntati la salvare ?")) == ui::Answer::Yes) reject();
    }
}

void TfSelDisck::FormShow() {
    // Centred on the desktop.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize outer = frameGeometry().size().expandedTo(size());
        move(avail.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    lv->setFocus(Qt::OtherFocusReason);
}

void TfSelDisck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::guarded([this] { FormShow(); });
}

void TfSelDisck::keyPressEvent(QKeyEvent* event) {
    // The window has no keys of its own: Esc does not close it and Enter does not
    // press a default button (the focused button still clicks on Enter or Space).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfSelDisck::closeEvent(QCloseEvent* event) {
    // Not while a save is writing; otherwise closing by the window manager is a
    // cancel without writing.
    if (saving_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TfSelDisck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            ui::guarded([this, key] { lvKeyDown(key); });
            return true;
        }
    } else if (watched == lv->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ui::guarded([this] { lvDblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace itmexport
