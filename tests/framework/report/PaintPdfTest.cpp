// Painting the display list: on an image at any resolution, and into a PDF read back with
// poppler's tools (words where the list put them, fonts embedded, nothing left on failure).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QTranslator>
#include <filesystem>

#include "PdfText.h"
#include "TempDir.h"
#include "framework/report/Painter.h"
#include "framework/report/PdfOutput.h"
#include "framework/report/Preview.h"
#include "framework/report/TextLayout.h"
#include "framework/ui/QtDialogs.h"
#include "framework/ui/Translations.h"

namespace {

using report::Page;

// RectMm is x, y, width and height in millimetres; the box test's right edge at 20 + 50 = 70 shows
// this. The item is laid out at once by layoutText, so its lines carry positions.
report::TextItem text(QString s, report::RectMm r, double pt = 10, bool bold = false) {
    report::TextBlock b;
    b.rect = r;
    b.text = std::move(s);
    b.font.pointSize = pt;
    b.font.bold = bold;
    return report::layoutText(b);
}

// Dark means a gray level below half of 255.
bool isDark(QRgb c) {
    return qGray(c) < 128;
}

// The image width is the 210 mm page in pixels, rounded. At 300 dpi, 210 * 300 / 25.4 + 0.5 =
// 2480.8, which truncates to 2480. Probes 0.3 mm inside the 20..70 by 30..70 outline must be dark.
// Probes 0.5 mm outside and at the centre must stay white.
TEST(Painter, BoxOutlineLiesInsideItsRectangleAtAnyResolution) {
    for (double dpi : {100.0, 300.0}) {
        Page page;
        page.items.push_back(report::BoxItem{"box", {20, 30, 50, 40}, 0.6});
        const QImage img = report::renderImage(page, dpi);
        EXPECT_EQ(img.width(), int(210 * dpi / 25.4 + 0.5));
        auto px = [&](double xmm, double ymm) {
            // Coordinates are converted at the same dpi and truncated to whole pixels.
            return img.pixel(int(report::mmToDevice(xmm, dpi)), int(report::mmToDevice(ymm, dpi)));
        };
        EXPECT_TRUE(isDark(px(20.3, 50))) << dpi;   // left side, just inside
        EXPECT_TRUE(isDark(px(69.7, 50))) << dpi;   // right side, just inside
        EXPECT_TRUE(isDark(px(45, 30.3))) << dpi;   // top
        EXPECT_FALSE(isDark(px(19.5, 50))) << dpi;  // outside stays white
        EXPECT_FALSE(isDark(px(45, 29.5))) << dpi;
        EXPECT_FALSE(isDark(px(45, 50))) << dpi;  // inside is not filled
    }
}

// Both text items are empty, so only their backgrounds count. The line at y=52 runs under both
// 50..55 mm rectangles.
TEST(Painter, OpaqueTextCoversWhatLiesBeneathTransparentDoesNot) {
    Page page;
    page.items.push_back(report::LineItem{"under", 10, 52, 190, 52, 0.5});
    report::TextItem opaque = text("", {20, 50, 30, 5});
    report::TextItem transparent = text("", {100, 50, 30, 5});
    transparent.opaque = false;
    page.items.push_back(opaque);
    page.items.push_back(transparent);
    const QImage img = report::renderImage(page, 200);
    auto px = [&](double xmm, double ymm) {
        return img.pixel(int(report::mmToDevice(xmm, 200)), int(report::mmToDevice(ymm, 200)));
    };
    EXPECT_TRUE(isDark(px(15, 52)));
    EXPECT_FALSE(isDark(px(35, 52)));  // under the white rectangle
    EXPECT_TRUE(isDark(px(115, 52)));  // shows through the transparent one
}

// pdfWords splits on spaces, so the second page's one item reads back as three words, five words
// in all.
TEST(PdfOutput, WordsStandWhereTheListPutsThemWithEmbeddedFonts) {
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("out.pdf"));
    Page first, second;
    first.items.push_back(text("Inspectoratul", {30, 40, 60, 6}, 12, true));
    first.items.push_back(text("Judet", {120, 200.5, 20, 5}));
    second.items.push_back(text("Brașov ăâîșț ĂÂÎȘȚ", {50, 100, 120, 6}));
    report::writePdf({first, second}, path, "Proba");

    const auto words = testsupport::pdfWords(path);
    ASSERT_EQ(words.size(), 5u);
    const report::TextItem& insp = std::get<report::TextItem>(first.items[0]);
    const auto& w0 = words[0];
    EXPECT_EQ(w0.text, "Inspectoratul");
    EXPECT_EQ(w0.page, 1);
    // Horizontal extents are compared with the laid-out line within 0.3 mm.
    EXPECT_NEAR(w0.xMin, insp.lines[0].x, 0.3);
    EXPECT_NEAR(w0.xMax, insp.lines[0].x + insp.lines[0].width, 0.3);
    // poppler's box spans ascent to descent around the baseline.
    const auto m = report::fontMetricsMm(insp.font);
    EXPECT_NEAR(w0.yMin, insp.lines[0].baseline - m.ascent, 0.3);
    EXPECT_NEAR(w0.yMax, insp.lines[0].baseline + m.descent, 0.3);
    EXPECT_EQ(words[1].text, "Judet");
    EXPECT_NEAR(words[1].xMin, 120, 0.3);
    EXPECT_EQ(words[2].text, "Brașov");
    EXPECT_EQ(words[2].page, 2);
    EXPECT_EQ(words[3].text, "ăâîșț");
    EXPECT_EQ(words[4].text, "ĂÂÎȘȚ");

    const QString fonts = testsupport::pdfFonts(path);
    EXPECT_TRUE(fonts.contains("LiberationSans-Bold")) << fonts.toStdString();
    // The trailing space matches the regular face only, not "LiberationSans-Bold".
    EXPECT_TRUE(fonts.contains("LiberationSans ")) << fonts.toStdString();
    // The first two lines of pdffonts output are its header and rule. Each remaining font row must
    // show "yes" in the embedded column.
    for (const QString& line : fonts.split('\n').mid(2))
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();  // emb
        }
}

TEST(PdfOutput, NothingIsLeftBehindWhenTheFileCannotBeWritten) {
    testsupport::TempDir dir;
    Page page;
    page.items.push_back(text("x", {10, 10, 10, 5}));

    // A folder that does not exist.
    const QString missing = QString::fromStdString(dir.file("nu/exista.pdf"));
    try {
        report::writePdf({page}, missing);
        FAIL() << "no error";
    } catch (const report::OutputError& e) {
        EXPECT_TRUE(QString(e.what()).startsWith("Fisierul PDF " + missing + " nu poate fi scris"))
            << e.what();
    }

    // A writer dropped before commit leaves the old file whole and no temporary beside it.
    const QString target = QString::fromStdString(dir.file("vechi.pdf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vechi");
    }
    {
        // The writer is destroyed without being committed.
        report::PdfWriter w(target);
        w.addPage(page);
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "vechi");
    // The single directory entry also shows that the first failed write created no "nu" folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // No pages: refused, nothing written.
    const QString empty = QString::fromStdString(dir.file("gol.pdf"));
    EXPECT_THROW(report::writePdf({}, empty), report::OutputError);
    EXPECT_FALSE(QFile::exists(empty));
}

// What the preview prints: the same pages on a printer (here one that writes a PDF).
TEST(Preview, PrintsThePagesOnThePrinterAndOpensModally) {
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("imprimanta.pdf"));
    Page page;
    page.items.push_back(text("Tiparit", {40, 60, 40, 6}));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The printer is scoped so it is destroyed before its PDF is read back.
        report::printPages({page, page}, printer);
    }
    const auto words = testsupport::pdfWords(path);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].page, 2);
    // An x of 40 equals the text rectangle's own x, so no printer margin shifted the page.
    EXPECT_NEAR(words[0].xMin, 40, 0.3);  // full page: no printer margin added

    bool shown = false;
    // The zero-delay timer fires inside execPreview's modal loop. If an ASSERT fails, it leaves
    // only the lambda: shown stays false and the check after the call fails. reject() is what lets
    // execPreview return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "Proba");
        QStringList texts;
        for (QAction* a : dialog->findChildren<QAction*>())
            texts += a->text();
        EXPECT_TRUE(texts.contains("Tiparire")) << texts.join(", ").toStdString();
        dialog->reject();
    });
    ui::QtDialogs boxes;  // the program's own: the preview really opens, modally
    // The translation is installed before the preview opens, so its actions are in Romanian. It is
    // removed and deleted afterwards, so later tests run without it.
    QTranslator* romanian = ui::installTranslations(*QCoreApplication::instance());  // as the program does
    ASSERT_NE(romanian, nullptr);
    report::execPreview({page}, nullptr, "Proba", boxes);
    QCoreApplication::removeTranslator(romanian);
    delete romanian;
    EXPECT_TRUE(shown);
}

}  // namespace
