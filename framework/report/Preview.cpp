// The print preview: QPrintPreviewDialog over display-list pages.
#include "framework/report/Preview.h"

#include <QAction>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

#include "framework/report/Painter.h"
#include "framework/ui/Dialogs.h"

namespace report {

namespace {

// Qt ships no Romanian translation of its print dialogs; the preview's commands we name here.
struct ActionText {
    const char* english;
    const char* romanian;
};
constexpr ActionText kActionTexts[] = {
    {"Next page", "Pagina urmatoare"},
    {"Previous page", "Pagina anterioara"},
    {"First page", "Prima pagina"},
    {"Last page", "Ultima pagina"},
    {"Fit width", "Potrivire la latime"},
    {"Fit page", "Pagina intreaga"},
    {"Zoom in", "Marire"},
    {"Zoom out", "Micsorare"},
    {"Portrait", "Portret"},
    {"Landscape", "Peisaj"},
    {"Show single page", "O pagina"},
    {"Show facing pages", "Doua pagini"},
    {"Show overview of all pages", "Toate paginile"},
    {"Print", "Tiparire"},
    {"Page setup", "Configurare pagina"},
};

void translateActions(QPrintPreviewDialog& dialog) {
    for (QAction* a : dialog.findChildren<QAction*>()) {
        for (const ActionText& t : kActionTexts) {
            if (a->text() == QLatin1String(t.english)) {
                a->setText(QString::fromLatin1(t.romanian));
                a->setToolTip(QString::fromLatin1(t.romanian));
                break;
            }
        }
    }
}

}  // namespace

void setUpPrinter(QPrinter& printer, const std::vector<Page>& pages) {
    printer.setFullPage(true);
    const QSizeF size = pages.empty() ? QSizeF(210, 297) : pages.front().sizeMm;
    printer.setPageLayout(
        QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPrintRange(QPrinter::AllPages);
}

bool printPages(const std::vector<Page>& pages, QPrinter& printer) {
    printer.setFullPage(true);
    QPainter painter(&printer);
    if (!painter.isActive()) return false;
    const double dpi = printer.resolution();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) return false;
        paintPage(painter, pages[i], dpi, dpi);
    }
    return painter.end();
}

void execPreview(const std::vector<Page>& pages, QWidget* parent, const QString& title, ui::Dialogs& dialogs) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // Large enough to read the page: most of the screen's height, the page's proportions.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int height = area.height() * 9 / 10;
        dialog.resize(std::min(area.width(), std::max(height * 3 / 4, dialog.sizeHint().width())), height);
    }
    translateActions(dialog);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&pages](QPrinter* p) { printPages(pages, *p); });
    dialogs.showModal(dialog);
}

}  // namespace report
