/*
 * A maximized, borderless form shows one row per positioned template element: a name label and two
 * xmlEdit fields for x and y in millimetres. The row widgets and the loaded TemplatePositions live
 * in the process-wide CulegereRanduriState, not in the form; the edits are paired, with edits[2i]
 * as row i's x and edits[2i+1] as its y. FormShow builds the rows from XMLDataFile and FormClose
 * copies them back, saves and deletes them. Both run inside ui::guarded from the show and close
 * events, and when guarded returns false on close the window stays open.
 */
#include "templateprint/TfCulegereRanduri.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include "framework/ui/Guard.h"

namespace templateprint {

// A function-local static, created on first use and shared by every form.
CulegereRanduriState& culegereRanduriState() {
    static CulegereRanduriState state;
    return state;
}

namespace {

// The heading is 113 px wide, like the edit column below it. Its bold font shrinks a pixel at a
// time from 16, stopping at 9, until the caption fits.
QLabel* heading(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, 8, 113, 20);
    QFont f = l->font();
    f.setPixelSize(16);
    f.setBold(true);
    // The heading keeps its place; a desktop font wider than the original gets a little smaller.
    while (f.pixelSize() > 9 && QFontMetrics(f).horizontalAdvance(caption) > l->width())
        f.setPixelSize(f.pixelSize() - 1);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

}  // namespace

TfCulegereRanduri::TfCulegereRanduri(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fCulegereRanduri"));
    setWindowTitle(QStringLiteral("Culegere randuri"));
    resize(999, 737);
    setWindowState(Qt::WindowMaximized);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);

    // The scroll box is filled with the active highlight colour. The content widget and the
    // viewport do not paint, so that colour shows behind the white labels.
    sb = new QScrollArea(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setAccessibleName(QStringLiteral("Pozitiile elementelor"));
    sb->setFrameShape(QFrame::NoFrame);
    // The content keeps its own size; FormShow grows it to hold the rows, and the scroll bars
    // follow.
    sb->setWidgetResizable(false);
    QPalette p = sb->palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    sb->setPalette(p);
    sb->setAutoFillBackground(true);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    content_->resize(999, 737);
    sb->setWidget(content_);
    sb->viewport()->setAutoFillBackground(false);
    Label1 = heading(content_, "Label1", QStringLiteral("Pozitie x (mm)"), 248);
    Label2 = heading(content_, "Label2", QStringLiteral("Pozitie y (mm)"), 368);
}

TfCulegereRanduri::~TfCulegereRanduri() {
    // The row controls are the form's children and go with it; the unit's lists must not keep them.
    CulegereRanduriState& state = culegereRanduriState();
    state.labels.clear();
    state.edits.clear();
}

void TfCulegereRanduri::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sb->setGeometry(rect());
}

void TfCulegereRanduri::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Window managers may not maximize a window without border; it is sized to the screen then.
    if ((windowState() & Qt::WindowMaximized) && screen() && size() != screen()->availableGeometry().size())
        setGeometry(screen()->availableGeometry());
    sb->setGeometry(rect());
    // Restoring a minimized window is no new showing: the edits stay as typed.
    if (!event->spontaneous()) ui::guarded([&] { FormShow(); });
}

void TfCulegereRanduri::closeEvent(QCloseEvent* event) {
    // A document that cannot be saved keeps the form open, so no edit is lost.
    if (ui::guarded([&] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TfCulegereRanduri::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter moves focus in creation order: from a row's x to its y, then to the next row's x.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfCulegereRanduri::FormShow() {
    // Old rows are removed first, so a second showing does not stack new rows on top of them. The
    // document is reset before loading: if load throws, it stays empty and FormClose saves
    // nothing.
    releaseRows();
    CulegereRanduriState& state = culegereRanduriState();
    state.document.reset();
    state.document = TemplatePositions::load(XMLDataFile);
    const std::vector<PositionRow>& rows = state.document->rows();
    int top = kFirstRowTop;
    for (std::size_t i = 0; i < rows.size(); ++i, top += kRowStep) {
        const PositionRow& r = rows[i];
        auto* caption = new QLabel(r.name, content_);
        caption->setObjectName(QStringLiteral("rand%1").arg(i));
        caption->setGeometry(8, top, 232, 21);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setToolTip(QStringLiteral("<%1>, linia %2").arg(r.name).arg(r.line));
        QPalette p = caption->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        caption->setPalette(p);
        caption->show();
        state.labels.push_back(caption);
        // The page in millimetres becomes the bound in tenths, rounded: 210 gives 2100 and 297
        // gives 2970. x is limited by the page width, y by its height.
        const int maxima[] = {int(r.pageMm.width() * 10 + 0.5), int(r.pageMm.height() * 10 + 0.5)};
        const std::optional<int> values[] = {r.x, r.y};
        for (int c = 0; c < 2; ++c) {
            auto* e = new xmlEdit(content_);
            e->setObjectName(QStringLiteral("%1%2").arg(c == 0 ? "x" : "y").arg(i));
            // Spoken as its row and its column: "cod - Pozitie x (mm)".
            e->setAccessibleName(QStringLiteral("%1 - %2").arg(r.name, (c == 0 ? Label1 : Label2)->text()));
            e->setGeometry(c == 0 ? 248 : 368, top, 113, 21);
            e->setMaxTenths(maxima[c]);
            e->setPositionTenths(values[c]);
            e->show();
            state.edits.push_back(e);
        }
    }
    // The width is always 999, since 368 + 113 + 16 = 497. The height grows with the rows: 30 rows
    // end at top = 40 + 30*26 = 820, giving 828.
    content_->resize(std::max(999, 368 + 113 + 16), std::max(737, top + 8));
    if (!state.edits.empty()) state.edits.front()->setFocus();
}

void TfCulegereRanduri::FormClose() {
    CulegereRanduriState& state = culegereRanduriState();
    if (state.document) {
        TemplatePositions& doc = *state.document;
        // Bounded by both lists, so fewer edits than rows never reads past the end.
        for (std::size_t i = 0; i < doc.rows().size() && 2 * i + 1 < state.edits.size(); ++i) {
            const PositionRow& r = doc.rows()[i];
            // An emptied edit keeps the position the document had.
            const std::optional<int> x = state.edits[2 * i]->positionTenths();
            const std::optional<int> y = state.edits[2 * i + 1]->positionTenths();
            // A row is stored only when both values are known. An emptied edit whose document
            // value was not a whole number leaves the row as it was.
            const std::optional<int> nx = x ? x : r.x, ny = y ? y : r.y;
            if (nx && ny) doc.setPosition(int(i), *nx, *ny);
        }
        // If save throws, releaseRows is not reached and the edits stay for another try.
        doc.save();
    }
    releaseRows();
}

// Deleting a Qt child removes it from its parent, so the form's own destruction later deletes none
// of these twice.
void TfCulegereRanduri::releaseRows() {
    CulegereRanduriState& state = culegereRanduriState();
    for (QLabel* l : state.labels)
        delete l;
    for (xmlEdit* e : state.edits)
        delete e;
    state.labels.clear();
    state.edits.clear();
}

}  // namespace templateprint
