/*
 * Runs one print from an XML template. run() clears the last result, shows the print dialog when
 * asked, gathers the module's read-only queries into the shared DataSets list and prepares the
 * template with a fresh formula engine. It then starts a job through the callback that Print()
 * passes and feeds it every page the layout yields. A PrinterJob paints each page on the QPrinter
 * as it comes, while a PdfJob hands pages to a PdfWriter that commits only after a complete walk.
 * The formula engine lives only while run() is running.
 */
#include "templateprint/TFacturieru.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "framework/report/Painter.h"
#include "framework/report/PdfOutput.h"
#include "framework/ui/Dialogs.h"

namespace templateprint {

namespace {

// Example: 297 x 210 mm gives page size 210 x 297 with Landscape orientation, while 210 x 297
// stays Portrait. Margins are zero, so drawing is placed from the paper edge.
QPageLayout pageLayoutOf(const QSizeF& sizeMm) {
    // Landscape sheets are described by their turned size; the page size stays portrait A4.
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

// A print job: begun before the walk, given every page, ended after it (complete: the walk
// reached its end).
class TFacturieru::Job {
  public:
    virtual ~Job() = default;
    virtual void addPage(const report::Page& page) = 0;
    virtual void end(bool complete) = 0;
};

class TFacturieru::PrinterJob : public Job {
  public:
    // The first page's layout is set before QPainter::begin, which opens the document with the
    // printer's current layout; later pages set theirs in addPage.
    PrinterJob(QPrinter& printer, const QString& title, const QSizeF& firstPageMm) : printer_(printer) {
        printer_.setDocName(title);
        printer_.setFullPage(true);
        printer_.setPageLayout(pageLayoutOf(firstPageMm));
        if (!painter_.begin(&printer_)) throw PrintError("Imprimanta nu poate incepe tiparirea documentului");
        painter_.setBackgroundMode(Qt::TransparentMode);
    }
    // Ends a painter still active when the job is destroyed without end(), as when the walk
    // throws.
    ~PrinterJob() override {
        if (painter_.isActive()) painter_.end();
    }
    void addPage(const report::Page& page) override {
        // begin() already opened the first page, so newPage is needed only between pages.
        if (pages_ > 0) {
            printer_.setPageLayout(pageLayoutOf(page.sizeMm));
            if (!printer_.newPage()) throw PrintError("Imprimanta nu poate incepe o pagina noua");
        }
        // Both axes use the printer's resolution in dots per inch.
        report::paintPage(painter_, page, printer_.resolution(), printer_.resolution());
        ++pages_;
    }
    // A printer gets what was produced, complete or not: the sheets already left it.
    void end(bool) override { painter_.end(); }

  private:
    QPrinter& printer_;
    QPainter painter_;
    int pages_ = 0;
};

class TFacturieru::PdfJob : public Job {
  public:
    // The first page's size is kept only for the blank sheet that end() may add.
    PdfJob(const QString& file, const QString& title, const QSizeF& firstPageMm)
        : writer_(file, title), firstPageMm_(firstPageMm) {}
    void addPage(const report::Page& page) override { writer_.addPage(page); }
    void end(bool complete) override {
        // Half a document is not written: the writer, dropped without commit, leaves the target
        // as it was.
        if (!complete) return;
        // A job without pages still makes a document: one blank sheet, as a printer would eject.
        if (writer_.pageCount() == 0) {
            report::Page blank;
            blank.sizeMm = firstPageMm_;
            writer_.addPage(blank);
        }
        writer_.commit();
    }

  private:
    report::PdfWriter writer_;
    QSizeF firstPageMm_;
};

// A function-local static: a single list shared by every instance, built on first call.
std::vector<DataSetRef>& TFacturieru::DataSets() {
    static std::vector<DataSetRef> list;
    return list;
}

TFacturieru::TFacturieru(ui::Dialogs& dialogs, QObject* owner) : QObject(owner), dialogs_(dialogs) {
    DataSets().clear();
}

TFacturieru::~TFacturieru() = default;

// Created on first use, so a print into PDF never constructs a QPrinter.
QPrinter& TFacturieru::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TFacturieru::Print() {
    run([this](const QString& title, const QSizeF& firstPageMm) -> std::unique_ptr<Job> {
        return std::make_unique<PrinterJob>(printer(), title, firstPageMm);
    });
}

void TFacturieru::Print(const QString& pdfFile) {
    // pdfFile is captured by reference; this is safe because run() calls the lambda before Print
    // returns. The writer's OutputError reaches callers as PrintError.
    run([&](const QString& title, const QSizeF& firstPageMm) -> std::unique_ptr<Job> {
        try {
            return std::make_unique<PdfJob>(pdfFile, title, firstPageMm);
        } catch (const report::OutputError& e) {
            throw PrintError(e.what());
        }
    });
}

void TFacturieru::run(
    const std::function<std::unique_ptr<Job>(const QString& title, const QSizeF& firstPageMm)>& startJob) {
    // Reset first, so a print that throws later leaves no pages or result from the one before.
    pages_.clear();
    result_ = LayoutResult{};
    if (ShowPrinterDialog) {
        // The choice is not consulted: printing goes on with the printer then selected.
        QPrintDialog dialog(&printer(), QApplication::activeWindow());
        dialog.setObjectName(QStringLiteral("TPrintDlg"));
        dialogs_.showModal(dialog);
    }

    // Only read-only queries enter the list, in component order; the template refers to a data set
    // by its index in this list.
    std::vector<DataSetRef>& dataSets = DataSets();
    dataSets.clear();
    if (DataModule)
        for (int i = 0; i < DataModule->componentCount(); ++i)
            if (db::TReadOnlyQuery* q = DataModule->readOnlyQuery(i))
                dataSets.push_back({QString::fromStdString(DataModule->componentName(i)), q});

    engine_ = std::make_unique<TFormulaEngine>();
    // Resets engine_ on every way out of run(), including a thrown TemplateError or PrintError.
    struct EngineRelease {
        std::unique_ptr<TFormulaEngine>& engine;
        ~EngineRelease() { engine.reset(); }
    } release{engine_};

    const Template tpl = prepareTemplate(XMLDataFile, dataSets, *engine_);
    title_ = tpl.title;
    // Without any document the job starts on a 210 x 297 mm sheet.
    const QSizeF firstPage = tpl.documents.empty() ? QSizeF(210.0, 297.0) : tpl.documents.front().pageMm;
    // Run before startJob, so an error here leaves no job opened and nothing printed.
    if (DataModule && DataModule->checkData) DataModule->checkData();
    std::unique_ptr<Job> job = startJob(tpl.title, firstPage);

    // Each page goes to the job as soon as the layout produces it; it is copied into pages_ only
    // with keepPages on.
    result_ = layoutTemplate(tpl, dataSets, *engine_, [&](const report::Page& page) {
        job->addPage(page);
        if (keepPages) pages_.push_back(page);
    });
    // The message comes before end(), so it is shown even when ending the job then fails.
    if (!result_.complete) dialogs_.message(QString::fromLatin1(kIncompleteMessage));
    try {
        job->end(result_.complete);
    } catch (const report::OutputError& e) {
        throw PrintError(e.what());
    }
}

}  // namespace templateprint
