// itmdecl-cli print CODE --pdf FILE [--db PATH]
// itmdecl-cli print CODE --printer QUEUE [--db PATH]
// itmdecl-cli print-all --pdf-dir DIR [--one-file FILE] [--db PATH]
// The printed declaration as PDF or on a print queue, through the very layouts the window
// previews.
#include <unistd.h>

#include <QString>
#include <memory>
#include <optional>
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Errors.h"
#include "framework/report/PdfOutput.h"
#include "framework/report/PrintQueue.h"
#include "print/PdfExport.h"
#include "print/Printout.h"
#include "print/QueueOutput.h"
#include "store/Amounts.h"
#include "store/Tdm.h"

namespace cli {

namespace {

// Turns a command-line string into the QString the print functions take, through
// QString::fromStdString.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// Exit status: 0 once written or queued, 1 when the code is missing from the database or an amount
// cannot be used, 2 on a PDF or print-queue failure, kCannotOpenStatus when the database does not
// open.
int cmdPrint(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    const std::optional<std::string> pdf = takeOption(args, valueOption("--pdf"));
    const std::optional<std::string> printer = takeOption(args, valueOption("--printer"));
    // Exactly one of --pdf and --printer must be given, so the two checks below leave one
    // destination.
    if (!pdf && !printer) throw UsageError{"lipseste --pdf FISIER sau --printer IMPRIMANTA"};
    if (pdf && printer) throw UsageError{"--pdf si --printer nu pot fi date impreuna"};
    if (args.empty()) throw UsageError{"lipseste codul fiscal"};
    if (args.size() > 1) throw UsageError{"argument necunoscut: " + args[1]};
    const std::string code = args.front();
    // Only a PDF file can land on the database path; a queue name is never checked against it.
    if (pdf) refuseOutputOverInput(*pdf, {{dbPath, "baza de date"}});

    ensureGuiApplication();
    const std::unique_ptr<store::Tdm> tdm = openDatabase(dbPath, err);
    if (!tdm) return kCannotOpenStatus;
    store::Tdm& dm = *tdm;
    itmprint::Reports reports(dm);
    try {
        // A false result means no organisation has this code: nothing was written or queued.
        const bool found = pdf ? itmprint::declarationPdf(dm.qryFirme, reports, q(code), q(*pdf))
                               : itmprint::declarationToQueue(dm.qryFirme, reports, q(code), q(*printer));
        if (!found) {
            err << "Codul fiscal " << code << " nu exista in baza de date.\n";
            return 1;
        }
    } catch (const report::OutputError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const report::QueueError& e) {
        err << e.what() << "\n";
        return 2;
    } catch (const store::AmountError& e) {
        // Amount errors exit 1, not 2, and the message says which output was not produced.
        err << e.what() << (pdf ? "\nDeclaratia nu a fost scrisa.\n" : "\nDeclaratia nu a fost tiparita.\n");
        return 1;
    }
    if (pdf)
        out << "Declaratia " << code << " a fost scrisa in " << *pdf << ".\n";
    else
        out << "Declaratia " << code << " a fost trimisa la imprimanta " << *printer << ".\n";
    return 0;
}

// Exit status: 0 after writing, 1 on an empty database or an amount error, 2 on a PDF failure,
// kCannotOpenStatus when the database does not open.
int cmdPrintAll(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    const std::optional<std::string> dir = takeOption(args, valueOption("--pdf-dir"));
    const std::optional<std::string> oneFile = takeOption(args, valueOption("--one-file"));
    if (!args.empty()) throw UsageError{"argument necunoscut: " + args.front()};
    if (!dir && !oneFile) throw UsageError{"lipseste --pdf-dir DOSAR sau --one-file FISIER"};
    // When both options are given, --one-file wins: only that file is checked here and written
    // below, and --pdf-dir is ignored.
    if (oneFile)
        refuseOutputOverInput(*oneFile, {{dbPath, "baza de date"}});
    else
        refuseFolderOverInput(*dir, {{dbPath, "baza de date"}},
                              [](std::string_view name) { return name.ends_with(".pdf"); });

    ensureGuiApplication();
    const std::unique_ptr<store::Tdm> tdm = openDatabase(dbPath, err);
    if (!tdm) return kCannotOpenStatus;
    store::Tdm& dm = *tdm;
    // An empty table is refused before the layouts are built, and nothing is created.
    if (dm.qryFirme.isEmpty()) {
        err << "Nu exista nicio declaratie in baza de date.\n";
        return 1;
    }
    itmprint::Reports reports(dm);

    // A progress line on standard error, only for a person watching a terminal.
    itmprint::Progress progress;
    // The progress stays empty when standard error is not a terminal, so redirected error output
    // holds only messages.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal) {
        // With 25 declarations it writes 10/25, 20/25 and 25/25, each over the last by a carriage
        // return, then ends the line.
        progress = [&err](int done, int total) {
            if (done == total || done % 10 == 0) {
                err << "\rDeclaratii: " << done << "/" << total << std::flush;
                if (done == total) err << "\n";
            }
        };
    }
    int count = 0;
    try {
        if (oneFile)
            count = itmprint::declarationsPdfOneFile(dm.qryFirme, reports, q(*oneFile), progress);
        else
            count = itmprint::declarationsPdfFolder(dm.qryFirme, reports, q(*dir), progress);
    } catch (const report::OutputError& e) {
        // A progress line may still be open on the terminal, so it is ended first and the error
        // gets its own line.
        if (terminal) err << "\n";
        err << e.what() << "\n";
        return 2;
    } catch (const store::AmountError& e) {
        err << e.what() << "\nNu a fost scrisa nicio declaratie.\n";
        return 1;
    }
    // The count is the value returned by the PDF function that was chosen above.
    if (oneFile)
        out << count << " declaratii scrise in " << *oneFile << ".\n";
    else
        out << count << " declaratii scrise in dosarul " << *dir << ".\n";
    return 0;
}

}  // namespace cli
