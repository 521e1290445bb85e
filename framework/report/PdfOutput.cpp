// PDF output through QPdfWriter into a QSaveFile.
#include "framework/report/PdfOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "framework/report/Painter.h"

namespace report {

namespace {

QString cannotWrite(const QString& path, const QString& why) {
    return QStringLiteral("Fisierul PDF %1 nu poate fi scris: %2").arg(path, why);
}

}  // namespace

// Members are destroyed in reverse order: the painter first, then the writer, then the file it
// writes into.
struct PdfWriter::Impl {
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    explicit Impl(const QString& path) : file(path) {}
};

PdfWriter::PdfWriter(const QString& path, const QString& title)
    : impl_(std::make_unique<Impl>(path)), path_(path) {
    if (!impl_->file.open(QIODevice::WriteOnly))
        throw OutputError(cannotWrite(path, impl_->file.errorString()).toStdString());
    // The writer goes into the save file's temporary file, so the target changes only at commit.
    impl_->writer = std::make_unique<QPdfWriter>(&impl_->file);
    impl_->writer->setResolution(kResolution);
    impl_->writer->setCreator(QStringLiteral("itmdecl"));
    if (!title.isEmpty()) impl_->writer->setTitle(title);
}

PdfWriter::~PdfWriter() {
    // Ends an unfinished painting, then discards the temporary file, so an uncommitted writer
    // leaves the target as it was.
    if (impl_ && impl_->painter.isActive()) impl_->painter.end();
    if (impl_) impl_->file.cancelWriting();
}

void PdfWriter::addPage(const Page& page) {
    QPdfWriter& w = *impl_->writer;
    const QPageLayout layout(QPageSize(page.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                             QMarginsF());
    // The first page's layout must be set before begin(), which opens that page; later pages set
    // theirs before newPage(), so each page keeps its own sheet size.
    if (pages_ == 0) {
        w.setPageLayout(layout);
        if (!impl_->painter.begin(&w))
            throw OutputError(cannotWrite(path_, QStringLiteral("eroare la scriere")).toStdString());
    } else {
        w.setPageLayout(layout);
        if (!w.newPage())
            throw OutputError(cannotWrite(path_, QStringLiteral("eroare la scriere")).toStdString());
    }
    paintPage(impl_->painter, page, kResolution, kResolution);
    ++pages_;
}

void PdfWriter::commit() {
    if (pages_ == 0)
        throw OutputError(cannotWrite(path_, QStringLiteral("documentul nu are nicio pagina")).toStdString());
    // Ending the painter finishes the PDF; only then can the file's error state and commit() show
    // whether everything was written.
    impl_->painter.end();
    if (impl_->file.error() != QFileDevice::NoError || !impl_->file.commit())
        throw OutputError(cannotWrite(path_, impl_->file.errorString()).toStdString());
}

void writePdf(const std::vector<Page>& pages, const QString& path, const QString& title) {
    // Any throw leaves w's destructor to discard the partial file.
    PdfWriter w(path, title);
    for (const Page& p : pages)
        w.addPage(p);
    w.commit();
}

}  // namespace report
