// The print preview: QPrintPreviewDialog over display-list pages.
#include "framework/report/Preview.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>

#include "framework/report/Painter.h"
#include "framework/ui/Dialogs.h"
#include "framework/ui/Guard.h"

namespace report {

namespace {

// Names for a screen reader where Qt's preview has none: the zoom and page number boxes (no
// label stands beside them; the zoom buttons are "Marire" and "Micsorare") and the pages themselves.
void nameControls(QPrintPreviewDialog& dialog) {
    const QComboBox* zoom = dialog.findChild<QComboBox*>();
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        edit->setAccessibleName(zoom && edit == zoom->lineEdit() ? QStringLiteral("Procent de marire")
                                                                 : QStringLiteral("Pagina"));
    const QString pagesName = QStringLiteral("Previzualizare");
    if (auto* pages = dialog.findChild<QPrintPreviewWidget*>()) pages->setAccessibleName(pagesName);
    if (auto* view = dialog.findChild<QGraphicsView*>()) {
        view->setAccessibleName(pagesName);
        view->viewport()->setAccessibleName(pagesName);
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

void printFromPreview(QDialog& preview, QPrinter& printer, const std::vector<Page>& pages, ui::Dialogs& dialogs) {
    // Qt's print dialog proposes the print-to-file name from the document name with what it
    // takes for an extension cut off ("Declaratie I.T.M. 5" would become "Declaratie I.T.pdf"):
    // while it is open the name carries one for it to cut, so the file is named after the whole
    // title. The job itself keeps the plain title.
    const QString title = printer.docName();
    printer.setDocName(title + QStringLiteral(".pdf"));
    int result = QDialog::Rejected;
    {
        QPrintDialog dialog(&printer, &preview);
        dialog.setObjectName(QLatin1String(kPrintDialogName));
        result = dialogs.showModal(dialog);
    }
    printer.setDocName(title);
    if (result != QDialog::Accepted) return;
    if (!printPages(pages, printer)) {
        dialogs.message(printer.outputFileName().isEmpty()
                            ? QStringLiteral("Documentul nu a putut fi trimis la imprimanta %1.").arg(printer.printerName())
                            : QStringLiteral("Fisierul %1 nu poate fi scris.").arg(printer.outputFileName()));
        return;
    }
    preview.accept();  // printed: the preview has done its work, as after Qt's own print command
}

void execPreview(const std::vector<Page>& pages, QWidget* parent, const QString& title, ui::Dialogs& dialogs) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, pages);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QLatin1String(kPreviewName));
    dialog.setWindowTitle(title);
    // Large enough to read the page: most of the screen's height, the page's proportions.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int height = area.height() * 9 / 10;
        dialog.resize(std::min(area.width(), std::max(height * 3 / 4, dialog.sizeHint().width())), height);
    }
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&pages](QPrinter* p) { printPages(pages, *p); });

    // The print command from the keyboard as well: a button that Tab reaches and Ctrl+P. The
    // toolbar's print button (Qt's own action, found by the text Qt gives it) does the same.
    const auto print = ui::guard([&] { printFromPreview(dialog, printer, pages, dialogs); });
    const QString qtPrint = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : dialog.findChildren<QAction*>()) {
        if (a->text() != qtPrint) continue;
        QObject::disconnect(a, &QAction::triggered, &dialog, nullptr);
        QObject::connect(a, &QAction::triggered, &dialog, print);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* printButton = new QPushButton(QStringLiteral("&Tipareste"), &dialog);
    printButton->setObjectName(QLatin1String(kPrintButtonName));
    auto* closeButton = new QPushButton(QStringLiteral("&Inchide"), &dialog);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton* b : {printButton, closeButton}) {
        // Enter in the page number box goes to that page; it must not print or close.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) layout->addLayout(buttons);
    QObject::connect(printButton, &QPushButton::clicked, &dialog, print);
    QObject::connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* shortcut = new QShortcut(QKeySequence::Print, &dialog);
    QObject::connect(shortcut, &QShortcut::activated, &dialog, print);
    nameControls(dialog);

    dialogs.showModal(dialog);
}

}  // namespace report
