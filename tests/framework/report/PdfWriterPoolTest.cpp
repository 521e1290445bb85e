// Pages written to files of their own on worker threads: each file holds its own page, and the
// first file that cannot be written stops the run with its error, the others staying whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "PdfText.h"
#include "TempDir.h"
#include "framework/report/PdfOutput.h"
#include "framework/report/PdfWriterPool.h"
#include "framework/report/TextLayout.h"

namespace {

report::Page pageSaying(const QString& word) {
    report::TextBlock b;
    b.rect = {20, 20, 60, 6};
    b.text = word;
    report::Page page;
    page.items.push_back(report::layoutText(b));
    return page;
}

TEST(PdfWriterPool, EachPageGoesToItsOwnFile) {
    testsupport::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path().string()));
    const int files = 12;  // more than the queue holds, so add() waits for the workers
    report::PdfWriterPool pool(3);
    for (int i = 0; i < files; ++i)
        pool.add(pageSaying(QStringLiteral("Pagina%1").arg(i)),
                 folder.filePath(QStringLiteral("%1.pdf").arg(i)), QStringLiteral("Proba"));
    pool.finish();
    EXPECT_EQ(pool.written(), files);
    for (int i = 0; i < files; ++i) {
        const auto words = testsupport::pdfWords(folder.filePath(QStringLiteral("%1.pdf").arg(i)));
        ASSERT_EQ(words.size(), 1u) << i;
        EXPECT_EQ(words[0].text, QStringLiteral("Pagina%1").arg(i));
    }
}

TEST(PdfWriterPool, TheFirstFileThatCannotBeWrittenStopsTheRun) {
    testsupport::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path().string()));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("b.pdf")));  // a folder stands where the file goes
    // One worker writes in order: what was queued after the failing file is dropped, and what
    // is queued once it failed is refused.
    report::PdfWriterPool pool(1);
    bool raised = false;
    try {
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf"})
            pool.add(pageSaying(QStringLiteral("x")), folder.filePath(QLatin1String(name)), {});
        pool.finish();
    } catch (const report::OutputError& e) {
        raised = true;
        EXPECT_TRUE(QString(e.what()).contains(QStringLiteral("b.pdf"))) << e.what();
    }
    EXPECT_TRUE(raised);
    EXPECT_THROW(pool.finish(), report::OutputError) << "the error stays with the pool";
    EXPECT_EQ(pool.written(), 1);
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("a.pdf")}) << "no temporary left";
    EXPECT_EQ(testsupport::pdfWords(folder.filePath(QStringLiteral("a.pdf"))).size(), 1u);
}

}  // namespace
