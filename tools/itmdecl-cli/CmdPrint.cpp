// itmdecl-cli print CODE --pdf FILE [--db PATH]
// itmdecl-cli print-all --pdf-dir DIR [--one-file FILE] [--db PATH]
// The printed declaration as PDF, through the very layouts the window previews.
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Errors.h"
#include "framework/report/PdfOutput.h"
#include "print/Listare.h"
#include "print/PdfExport.h"
#include "store/Tdm.h"

namespace cli {

namespace {

// Fonts need Qt's GUI application; the tool has no window, so it runs on the offscreen
// platform unless the caller chose one.
void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    // Qt's own notices (a missing XDG_RUNTIME_DIR, say) are not the tool's messages: only
    // Qt's errors reach standard error.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(message));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "itmdecl-cli";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(argc, argv));
}

// Removes "OPTION VALUE" (or OPTION=VALUE) from the arguments and returns VALUE, or nothing.
std::optional<std::string> takeOption(Args& args, const std::string& option) {
    std::optional<std::string> value;
    for (size_t i = 0; i < args.size();) {
        std::string v;
        if (args[i] == option) {
            if (i + 1 >= args.size()) throw UsageError{option + " cere o valoare"};
            v = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
        } else if (args[i].starts_with(option + "=")) {
            v = args[i].substr(option.size() + 1);
            args.erase(args.begin() + i);
        } else {
            ++i;
            continue;
        }
        if (value) throw UsageError{option + " este dat de doua ori"};
        if (v.empty()) throw UsageError{"valoarea data cu " + option + " este goala"};
        value = v;
    }
    return value;
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The data module over the database, or a message naming the database (nullptr).
std::unique_ptr<store::Tdm> openDatabase(const std::string& path, std::ostream& err) {
    try {
        return std::make_unique<store::Tdm>(path);
    } catch (const db::DatabaseError& e) {
        err << "Baza de date " << path << " nu poate fi deschisa: " << e.what() << "\n";
        return nullptr;
    }
}

}  // namespace

int cmdPrint(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    const std::optional<std::string> pdf = takeOption(args, "--pdf");
    if (!pdf) throw UsageError{"lipseste --pdf FISIER"};
    if (args.empty()) throw UsageError{"lipseste codul fiscal"};
    if (args.size() > 1) throw UsageError{"argument necunoscut: " + args[1]};
    const std::string code = args.front();
    refuseOutputOverInput(*pdf, {{dbPath, "baza de date"}});

    ensureGuiApplication();
    const std::unique_ptr<store::Tdm> tdm = openDatabase(dbPath, err);
    if (!tdm) return 2;
    store::Tdm& dm = *tdm;
    itmprint::Reports reports(dm);
    try {
        if (!itmprint::declaratiePdf(dm.qryFirme, reports, q(code), q(*pdf))) {
            err << "Codul fiscal " << code << " nu exista in baza de date.\n";
            return 1;
        }
    } catch (const report::OutputError& e) {
        err << e.what() << "\n";
        return 2;
    }
    out << "Declaratia " << code << " a fost scrisa in " << *pdf << ".\n";
    return 0;
}

int cmdPrintAll(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    const std::optional<std::string> dir = takeOption(args, "--pdf-dir");
    const std::optional<std::string> oneFile = takeOption(args, "--one-file");
    if (!args.empty()) throw UsageError{"argument necunoscut: " + args.front()};
    if (!dir && !oneFile) throw UsageError{"lipseste --pdf-dir DOSAR sau --one-file FISIER"};
    if (oneFile)
        refuseOutputOverInput(*oneFile, {{dbPath, "baza de date"}});
    else
        refuseFolderOverInput(*dir, {{dbPath, "baza de date"}},
                              [](std::string_view name) { return name.ends_with(".pdf"); });

    ensureGuiApplication();
    const std::unique_ptr<store::Tdm> tdm = openDatabase(dbPath, err);
    if (!tdm) return 2;
    store::Tdm& dm = *tdm;
    if (dm.qryFirme.isEmpty()) {
        err << "Nu exista nicio declaratie in baza de date.\n";
        return 1;
    }
    itmprint::Reports reports(dm);

    // A progress line on standard error, only for a person watching a terminal.
    itmprint::Progress progress;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal) {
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
            count = itmprint::declaratiiPdfUnFisier(dm.qryFirme, reports, q(*oneFile), progress);
        else
            count = itmprint::declaratiiPdfDir(dm.qryFirme, reports, q(*dir), progress);
    } catch (const report::OutputError& e) {
        if (terminal) err << "\n";
        err << e.what() << "\n";
        return 2;
    }
    if (oneFile)
        out << count << " declaratii scrise in " << *oneFile << ".\n";
    else
        out << count << " declaratii scrise in dosarul " << *dir << ".\n";
    return 0;
}

}  // namespace cli
