// Declarations written to PDF files: one organisation, every organisation one file each, or
// every organisation in one file. Used by itmdecl-cli and the benchmarks.
//
// Every PDF is written whole or not at all (report::PdfWriter); report::OutputError says why
// one could not be written. An organisation whose amounts are not whole numbers of 64 bits is
// refused with store::AmountError; the runs over every organisation check them all first and
// then write nothing.
#pragma once

#include <QString>
#include <functional>

namespace db {
class RecordSet;
}

namespace itmprint {

struct Reports;

// Filters qryFirme to the code as the main window does, writes its page to `path` and switches
// the filter off again. Returns false, writing nothing, when no organisation has the code.
bool declarationPdf(db::RecordSet& qryFirme, Reports& reports, const QString& cod, const QString& path);

// Called after each page with the pages done and the total.
using Progress = std::function<void(int done, int total)>;

// The file name of an organisation's PDF in a folder: CODE.pdf, with any character that does
// not belong in a file name replaced by '_'.
QString pdfFileName(const QString& cod);

// One PDF per organisation in `dir` (created when missing), in code order, named by
// pdfFileName; a second organisation with the same code gets CODE-2.pdf, and so on.
// Returns the number of files. The pages are laid out on the calling thread and written by a
// few worker threads. A file that cannot be written stops the run (OutputError); the files
// written before it stay, each whole. Progress counts the files written.
int declarationsPdfFolder(db::RecordSet& qryFirme, Reports& reports, const QString& dir,
                          const Progress& progress = {});

// Every organisation's page, in code order, into one PDF. Returns the number of pages.
int declarationsPdfOneFile(db::RecordSet& qryFirme, Reports& reports, const QString& path,
                           const Progress& progress = {});

}  // namespace itmprint
