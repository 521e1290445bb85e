// Writing display-list pages to a PDF file, all or nothing: the pages go to a temporary file
// beside the target, which replaces the target only when everything was written. Fonts are
// embedded (Qt embeds subsets of the TrueType fonts it draws with).
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/report/DisplayList.h"

namespace report {

// A PDF that could not be written; the message is the user's, in Romanian.
class OutputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A PDF written page by page (memory stays flat for long documents).
// Throws OutputError when the file cannot be created or written; a writer destroyed without
// commit() leaves nothing behind and the target untouched.
class PdfWriter {
  public:
    explicit PdfWriter(const QString& path, const QString& title = {});
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void addPage(const Page& page);
    int pageCount() const { return pages_; }
    // Finishes the document and puts it in place. A document without pages is refused.
    void commit();

    static constexpr int kResolution = 1200;  // device units per inch inside the PDF

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString path_;
    int pages_ = 0;
};

// The pages in one PDF file (see PdfWriter).
void writePdf(const std::vector<Page>& pages, const QString& path, const QString& title = {});

}  // namespace report
