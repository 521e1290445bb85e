// The printer's walk and job: which documents print, the title, an empty job, the print dialog,
// a walk that stops part way, the data sets it takes from the data module, the printer and PDF.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>

#include "TemplateFixture.h"
#include "framework/db/Errors.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "templateprint/TFacturieru.h"
#include "templateprint/TemplateError.h"

namespace {

using templateprint::TFacturieru;

// Each test gets its own scripted dialogs and a printer bound to them, so every modal or message
// the printer raises must match what the test has scripted beforehand.
class Facturieru : public testsupport::TemplateFixture {
  protected:
    // Declared before printer because members are initialised in declaration order, and the
    // printer is constructed with a reference to this object.
    ui::ScriptedDialogs dialogs;
    TFacturieru printer{dialogs};
    // Binds the fixture's module, which dataModule() builds on first use; StartsEmpty constructs
    // its own printer to show that a fresh one has none.
    void SetUp() override {
        printer.DataModule = &dataModule();
    }
    QString pdf() const { return QString::fromStdString(db.dir.file("out.pdf")); }
    // An unopenable file yields an empty array, so a PDF that was never written counts as zero
    // pages instead of aborting the test.
    static QByteArray pdfBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts page objects by their marker as written into the file; a missing file gives 0.
    static int pdfPages(const QString& path) { return int(pdfBytes(path).count("/Type /Page\n")); }
};

TEST_F(Facturieru, StartsEmpty) {
    // Seeds the shared static list with a stray entry first, so the last check proves that
    // construction clears it rather than that it merely started empty.
    TFacturieru::DataSets().push_back({QStringLiteral("x"), nullptr});
    TFacturieru f(dialogs);
    EXPECT_FALSE(f.ShowPrinterDialog);
    EXPECT_TRUE(f.XMLDataFile.isEmpty());
    EXPECT_EQ(f.DataModule, nullptr);
    EXPECT_TRUE(TFacturieru::DataSets().empty()) << "the constructor empties the shared list";
}

TEST_F(Facturieru, WalksOnlyTheDocumentsWhoseImplicitIsTrue) {
    // Only d2 (implicit="false") and d3 (no attribute) are skipped; "TRUE" and "1" both count as
    // true, so three pages print in document order.
    printer.XMLDataFile = QString::fromStdString(writeFile("s.xml", R"(<sablon numeDocument="Titlul lucrarii">
        <d1 implicit="true"><a><e tip="static" x="100" y="100" text="UNU"/></a></d1>
        <d2 implicit="false"><a><e tip="static" x="100" y="100" text="DOI"/></a></d2>
        <d3><a><e tip="static" x="100" y="100" text="TREI"/></a></d3>
        <d4 implicit="TRUE"><a><e tip="static" x="100" y="100" text="PATRU"/></a></d4>
        <d5 implicit="1"><a><e tip="static" x="100" y="100" text="CINCI"/></a></d5>
      </sablon>)"));
    printer.Print(pdf());
    ASSERT_TRUE(printer.lastResult().complete);
    ASSERT_EQ(printer.printedPages().size(), 3u);
    EXPECT_EQ(texts(printer.printedPages()[0]), std::vector<std::string>{"UNU"});
    EXPECT_EQ(texts(printer.printedPages()[1]), std::vector<std::string>{"PATRU"});
    EXPECT_EQ(texts(printer.printedPages()[2]), std::vector<std::string>{"CINCI"});
    EXPECT_EQ(printer.lastTitle(), "Titlul lucrarii");
    EXPECT_EQ(pdfPages(pdf()), 3);
    // With ShowPrinterDialog off and a walk that completes, no dialog or message appears.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Facturieru, NoTrueDocumentIsAnEmptyJobWithoutMessage) {
    // d2 has no implicit attribute and holds a nonsensical element; the job still completes, so a
    // skipped document's contents are not walked.
    printer.XMLDataFile = QString::fromStdString(writeFile("s.xml", R"(<sablon>
        <d1 implicit="false"><a><e tip="static" x="100" y="100" text="UNU"/></a></d1>
        <d2><a><e tip="fara sens"/></a></d2></sablon>)"));
    printer.Print(pdf());
    EXPECT_TRUE(printer.lastResult().complete);
    EXPECT_TRUE(printer.printedPages().empty());
    EXPECT_EQ(printer.lastTitle(), "") << "a root without numeDocument leaves the title empty";
    // Even with no pages drawn, the printer produces one blank sheet.
    EXPECT_EQ(pdfPages(pdf()), 1) << "the ended job is one blank sheet";
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Facturieru, TheCancelledPrintDialogStillPrints) {
    printer.XMLDataFile = QString::fromStdString(
        writeFile("s.xml", testsupport::document(R"(<a><e tip="static" x="100" y="100" text="UNU"/></a>)")));
    printer.ShowPrinterDialog = true;
    // Scripts the print dialog to be rejected; the checks below show that rejection does not
    // cancel the printing.
    dialogs.expectModal(QDialog::Rejected, QStringLiteral("TPrintDlg"));
    printer.Print(pdf());
    dialogs.verify();
    EXPECT_EQ(printer.printedPages().size(), 1u);
    EXPECT_EQ(pdfPages(pdf()), 1);
}

TEST_F(Facturieru, AWalkThatStopsShowsTheMessageAndStillEndsTheJob) {
    // Three firms make the formula divide by 2 - nrRand: row 1 gives 10, and row 2 has a zero
    // divisor, which stops the walk before d3 is reached.
    addFirme(3);
    printer.XMLDataFile = QString::fromStdString(writeFile("s.xml", R"x(<sablon>
        <d1 implicit="true"><a><e tip="static" x="100" y="100" text="UNU"/></a></d1>
        <d2 implicit="true"><r date="qryFirme">
          <e tip="repetitiv" x="100" y="100" formula="10 \ (2 - nrRand)"/></r></d2>
        <d3 implicit="true"><a><e tip="static" x="100" y="100" text="TREI"/></a></d3>
      </sablon>)x"));
    const QString onPrinter = QString::fromStdString(db.dir.file("printer.pdf"));
    // Print() with no path sends the job to printer(); pointing that at a PDF file lets the test
    // count what it received.
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(onPrinter);
    dialogs.expectMessage(QStringLiteral("Documentul nu este tiparit in intregime"));
    printer.Print();
    dialogs.verify();
    const auto& r = printer.lastResult();
    EXPECT_FALSE(r.complete);
    // The failure text names the fourth line of the template text, where the failing formula sits.
    EXPECT_TRUE(r.failure.contains(QStringLiteral("linia 4"))) << r.failure.toStdString();
    ASSERT_EQ(printer.printedPages().size(), 2u) << "the page in progress is printed";
    EXPECT_EQ(texts(printer.printedPages()[1]), std::vector<std::string>{"10"});
    EXPECT_EQ(pdfPages(onPrinter), 2) << "the printer receives what was produced";

    // Into a PDF file: all or nothing, so an earlier file stays as it was and nothing is added.
    QFile earlier(pdf());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // Snapshot of the directory's files, so the later comparison shows that no partial or
    // temporary file is left beside the target.
    const QStringList before = QDir(QString::fromStdString(db.dir.path().string())).entryList(QDir::Files);
    dialogs.expectMessage(QStringLiteral("Documentul nu este tiparit in intregime"));
    printer.Print(pdf());
    dialogs.verify();
    EXPECT_FALSE(printer.lastResult().complete);
    EXPECT_EQ(pdfBytes(pdf()), "earlier");
    EXPECT_EQ(QDir(QString::fromStdString(db.dir.path().string())).entryList(QDir::Files), before);
}

TEST_F(Facturieru, OnlyTheModulesReadOnlyQueriesSupplyData) {
    templateprint::TDataModule& m = dataModule();
    // A plain RecordSet under rsFirme is not a read-only query, so the template that refers to it
    // is refused with TemplateError.
    m.add("rsFirme", std::make_unique<db::RecordSet>(*m.connection(), "select * from firme"));
    printer.XMLDataFile = QString::fromStdString(writeFile(
        "s.xml", testsupport::document(R"(<a date="rsFirme"><e tip="static" x="1" y="1" camp="cui"/></a>)")));
    EXPECT_THROW(printer.Print(pdf()), templateprint::TemplateError);
    const auto& sets = TFacturieru::DataSets();
    // After the refusal the shared list holds exactly the module's two read-only queries, in the
    // order the fixture's module adds them.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "qryFirme");
    EXPECT_EQ(sets[1].name, "qryJudete");
    EXPECT_FALSE(QFile::exists(pdf())) << "a refused template opens no job";
}

TEST_F(Facturieru, ReadOnlyQueriesRefuseEveryChange) {
    addFirma("19", 0, "ALFA", 0, "12", 1);
    db::TReadOnlyQuery& q = *dataModule().findReadOnlyQuery("qryFirme");
    q.open();
    // Each change attempt throws and leaves the data set browsing, with its row count and the
    // field value unchanged.
    EXPECT_THROW(q.edit(), db::DatabaseError);
    EXPECT_THROW(q.append(), db::DatabaseError);
    EXPECT_THROW(q.deleteRecord(), db::DatabaseError);
    EXPECT_EQ(q.recordSet().state(), db::DataSetState::Browse);
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(db.count(), 1);
    EXPECT_EQ(q.fieldByName("cui").asString(), "19");
}

TEST_F(Facturieru, PrintsOnThePrinterItIsGiven) {
    printer.XMLDataFile = QString::fromStdString(
        writeFile("s.xml", testsupport::document(R"(<a><e tip="static" x="100" y="100" text="UNU"/></a>)")));
    const QString out = QString::fromStdString(db.dir.file("printer.pdf"));
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(out);
    printer.Print();
    EXPECT_EQ(printer.printedPages().size(), 1u);
    EXPECT_EQ(pdfPages(out), 1);
    // The job name comes from numeDocument, which document() sets to "Proba".
    EXPECT_EQ(printer.printer().docName(), "Proba");

    // A printer that cannot start the job: the caller hears of it, no message is shown.
    printer.printer().setOutputFileName(QString::fromStdString(db.dir.file("lipsa/printer.pdf")));
    EXPECT_THROW(printer.Print(), templateprint::PrintError);
    EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
