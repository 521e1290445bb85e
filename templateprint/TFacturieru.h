// TFacturieru: prints a document whose layout an XML template describes, with data from the
// read-only queries of a data module and formulas computed by a TFormulaEngine. It opens the
// print job, walks the template's documents, sections and elements and draws them through the
// report painter on a QPrinter, or into a PDF file.
//
// Order of a print: the print dialog when asked (its answer is not consulted); the data sets
// collected from the data module; the template read and checked (TemplateError with the file
// and the line: nothing is printed then, no job is opened); the data module's checkData (its
// error likewise stops the print before the job); the job begun with the template's
// title; the walk; "Documentul nu este tiparit in intregime" when the walk fails; the job ended
// in every case, so the printer receives what was produced until then. A PDF file instead is
// written whole or not at all: after a walk that stops it is not written.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "formula/FormulaEngine.h"
#include "framework/report/DisplayList.h"
#include "templateprint/TDataModule.h"
#include "templateprint/Template.h"
#include "templateprint/TemplateLayout.h"

class QPrinter;

namespace ui {
class Dialogs;
}

namespace templateprint {

// The job could not be started or written (no printer, a PDF that cannot be written).
class PrintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TFacturieru : public QObject {
  public:
    // The message a walk that stopped part way shows.
    static constexpr const char* kIncompleteMessage = "Documentul nu este tiparit in intregime";

    // The print shows its boxes (the print dialog, the incomplete message) through `dialogs`,
    // which must outlive it.
    explicit TFacturieru(ui::Dialogs& dialogs, QObject* owner = nullptr);
    ~TFacturieru() override;

    bool ShowPrinterDialog = false;
    QString XMLDataFile;
    TDataModule* DataModule = nullptr;  // not owned

    // Prints XMLDataFile on printer(). Throws TemplateError, PrintError, db::DatabaseError.
    void Print();
    // Prints XMLDataFile into a PDF file instead, written whole or not at all: a refused template
    // or a walk that stops part way leaves no file, and an existing one as it was.
    void Print(const QString& pdfFile);

    // The printer Print() uses (created on first use, in high resolution).
    QPrinter& printer();

    // The data sets of the last print, shared by every instance: the constructor empties the
    // list and every Print refills it from its data module.
    static std::vector<DataSetRef>& DataSets();

    // What the last print produced: its pages and how its walk ended.
    const std::vector<report::Page>& printedPages() const { return pages_; }
    const LayoutResult& lastResult() const { return result_; }
    const QString& lastTitle() const { return title_; }
    // Keep the pages of a print for printedPages() (on by default; off for very long jobs).
    bool keepPages = true;

  private:
    class Job;
    class PrinterJob;
    class PdfJob;
    void run(
        const std::function<std::unique_ptr<Job>(const QString& title, const QSizeF& firstPageMm)>& startJob);

    std::unique_ptr<QPrinter> printer_;
    ui::Dialogs& dialogs_;
    std::unique_ptr<TFormulaEngine> engine_;
    std::vector<report::Page> pages_;
    LayoutResult result_;
    QString title_;
};

}  // namespace templateprint
