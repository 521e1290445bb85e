// Writing declarations to PDF files.
#include "print/PdfExport.h"

#include <QDir>
#include <QSet>
#include <QThread>
#include <algorithm>

#include "framework/db/RecordSet.h"
#include "framework/report/PdfOutput.h"
#include "framework/report/PdfWriterPool.h"
#include "print/Printout.h"
#include "store/Amounts.h"

namespace itmprint {

// The CodeFilter leaves qryFirme showing only the rows with this code, and its destructor switches
// the filter off after the write or when writePdf raises. An empty set here therefore means no
// organisation has the code.
bool declarationPdf(db::RecordSet& qryFirme, Reports& reports, const QString& cod, const QString& path) {
    const CodeFilter filter(qryFirme, cod);
    if (qryFirme.isEmpty()) return false;
    report::writePdf({declarationPage(qryFirme, reports)}, path, declarationTitle(cod));
    return true;
}

// Keeps only ASCII digits, letters, '-', '_' and '.'; every other character, accented letters
// included, becomes '_'. For example "RO 12/3" gives "RO_12_3.pdf", "" gives "_.pdf" and ".x"
// gives "_.x.pdf", so no name is empty or hidden.
QString pdfFileName(const QString& cod) {
    QString name;
    for (const QChar c : cod) {
        const bool safe = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('.');
        name += safe ? c : QLatin1Char('_');
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1Char('_'));
    return name + QStringLiteral(".pdf");
}

namespace {

// Walks every row of qryFirme, unfiltered, in its order.
template <class F>
int eachRow(db::RecordSet& qryFirme, const Progress& progress, F&& f) {
    // Switching the filter off makes every row visible. The count is read once and next() is only
    // called from the second row on, so row i is the i-th row.
    qryFirme.setFiltered(false);
    const int total = qryFirme.recordCount();
    qryFirme.first();
    for (int i = 0; i < total; ++i) {
        if (i > 0) qryFirme.next();
        f();
        if (progress) progress(i + 1, total);
    }
    return total;
}

}  // namespace

int declarationsPdfFolder(db::RecordSet& qryFirme, Reports& reports, const QString& dir,
                          const Progress& progress) {
    store::checkAmountsOfEveryRow(qryFirme);  // nothing is written when one organisation is refused
    if (!QDir().mkpath(dir))
        throw report::OutputError(QStringLiteral("Dosarul %1 nu poate fi creat.").arg(dir).toStdString());
    const QDir folder(dir);
    QSet<QString> used;
    // idealThreadCount can report less than 1, so the clamp keeps the pool between 1 and 4
    // writers.
    report::PdfWriterPool writers(std::clamp(QThread::idealThreadCount(), 1, 4));
    int reported = 0;
    // Reports only when the written count has grown, so progress never repeats or goes back while
    // pages are still being queued.
    auto tell = [&](int total) {
        const int done = writers.written();
        if (progress && done > reported) progress(reported = done, total);
    };
    const int total = eachRow(qryFirme, {}, [&] {
        const QString cod = QString::fromStdString(qryFirme.fieldByName("cui").asString());
        QString name = pdfFileName(cod);
        // chopped(4) drops ".pdf", so a second "A.pdf" becomes "A-2.pdf" and a third "A-3.pdf".
        for (int n = 2; used.contains(name); ++n)
            name = pdfFileName(cod).chopped(4) + QStringLiteral("-%1.pdf").arg(n);
        used.insert(name);
        writers.add(declarationPage(qryFirme, reports), folder.filePath(name), declarationTitle(cod));
        tell(qryFirme.recordCount());
    });
    // After finish every queued file is written, so this last call reports done equal to total.
    writers.finish();
    tell(total);
    return total;
}

int declarationsPdfOneFile(db::RecordSet& qryFirme, Reports& reports, const QString& path,
                           const Progress& progress) {
    store::checkAmountsOfEveryRow(qryFirme);
    report::PdfWriter writer(path, QStringLiteral("Declaratii I.T.M."));
    const int n = eachRow(qryFirme, progress, [&] { writer.addPage(declarationPage(qryFirme, reports)); });
    // Commit comes after every page, so a page that raises leaves it unreached.
    writer.commit();
    return n;
}

}  // namespace itmprint
