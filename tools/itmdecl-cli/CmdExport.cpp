// itmdecl-cli export CODE --to DIR and export-all --to DIR: the drive chooser's save
// without the window. DIR stands for the drive root: the line goes into DIR/itmdi.txt
// and the whole updated file into DIR/Rez/itmdi.txt, by the same code the window runs.
#include <ostream>
#include <vector>

#include "Commands.h"
#include "Options.h"
#include "export/ExportFile.h"
#include "export/ExportLine.h"
#include "framework/db/Value.h"
#include "store/DuplicateCodes.h"
#include "store/Tdm.h"

namespace cli {

namespace {

// The "--to DIR" every export needs; DIR with a trailing "/".
std::string takeToOption(Args& args, const char* command) {
    static const ValueOption to{"--to", "--to cere dosarul in care se scrie itmdi.txt",
                                "--to este dat de doua ori; dati un singur dosar", "dosarul dat cu --to este gol"};
    std::optional<std::string> dir = takeOption(args, to);
    if (!dir) throw UsageError{std::string(command) + " cere dosarul de scriere: --to DOSAR"};
    if (!dir->ends_with('/')) *dir += '/';
    return *dir;
}

// The export file and its copy must not be the database.
void refuseExportOverDatabase(const std::string& dir, const std::string& db) {
    for (const std::string& file : {dir + itmexport::kExportFileName,
                                    dir + itmexport::kCopyFolderName + "/" + itmexport::kExportFileName})
        refuseOutputOverInput(file, {{db, "baza de date"}});
}

// Writes the entries as the drive chooser's save does; exit status 0 or 2.
int save(const std::string& dir, std::span<const itmexport::ExportEntry> entries, std::ostream& out,
         std::ostream& err) {
    const itmexport::SaveResult r = itmexport::saveExportFile(dir, entries);
    if (!r.saved) {
        err << itmexport::kSaveFailedMessage << "\n";
        if (!r.detail.empty()) err << r.detail << "\n";
        return 2;
    }
    out << (entries.size() == 1 ? "A fost scrisa 1 linie"
                                : "Au fost scrise " + std::to_string(entries.size()) + " linii")
        << " in " << dir << itmexport::kExportFileName << " si in copia din " << itmexport::kCopyFolderName
        << ".\n";
    return 0;
}

// A refusal as the command says it: the organisation's code first, unless the message names it.
std::string refusal(const std::string& code, const itmexport::ExportRefused& e) {
    const std::string what = e.what();
    return what.find("codul fiscal " + code) != std::string::npos ? what : "Firma " + code + ": " + what;
}

// A code held by more than one organisation has no sound line: refuse before writing (exit 1).
int refuseDuplicates(const std::vector<store::DuplicateCode>& duplicates, std::ostream& err) {
    err << store::duplicateCodesMessage(duplicates) << "Fisierul " << itmexport::kExportFileName
        << " tine o singura linie pentru fiecare cod fiscal: corectati codul in baza de date. Nu a fost "
           "scris nimic.\n";
    return 1;
}

}  // namespace

int cmdExport(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string db = takeDbOption(args);
    const std::string dir = takeToOption(args, "export");
    refuseExportOverDatabase(dir, db);
    if (args.size() != 1 || args[0].starts_with("--"))
        throw UsageError{args.empty() ? "export cere codul fiscal al firmei"
                                      : "argument necunoscut: " + args[0]};
    const std::string& code = args[0];

    const std::unique_ptr<store::Tdm> module = openDatabase(db, err);
    if (!module) return kCannotOpenStatus;
    store::Tdm& dm = *module;
    if (!dm.qryFirme.locate("cui", db::Value(code), {false, false})) {
        err << "Firma cu codul fiscal " << code << " nu exista in baza de date.\n";
        return 1;
    }
    std::vector<store::DuplicateCode> duplicates = store::duplicateCodes(dm.qryFirme);
    std::erase_if(duplicates, [&](const store::DuplicateCode& d) { return d.code != code; });
    if (!duplicates.empty()) return refuseDuplicates(duplicates, err);
    itmexport::ExportEntry entry;
    try {
        entry = itmexport::exportEntry(dm.qryFirme);
    } catch (const itmexport::ExportRefused& e) {
        err << refusal(code, e) << "\n";
        return 1;
    }
    return save(dir, std::span<const itmexport::ExportEntry>(&entry, 1), out, err);
}

int cmdExportAll(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string db = takeDbOption(args);
    const std::string dir = takeToOption(args, "export-all");
    if (!args.empty()) throw UsageError{"argument necunoscut: " + args[0]};
    refuseExportOverDatabase(dir, db);

    const std::unique_ptr<store::Tdm> module = openDatabase(db, err);
    if (!module) return kCannotOpenStatus;
    db::RecordSet& rs = module->qryFirme;
    const itmexport::ExportColumns columns(rs);
    const int cui = rs.fieldByName("cui").index();
    if (const auto duplicates = store::duplicateCodes(rs); !duplicates.empty())
        return refuseDuplicates(duplicates, err);
    // qryFirme is ordered by code: one line per organisation in that order, refused as a
    // whole when any value cannot be written.
    std::vector<itmexport::ExportEntry> entries;
    entries.reserve(static_cast<size_t>(rs.recordCount()));
    rs.first();
    for (int n = rs.recordCount(); n > 0; --n, rs.next()) {
        try {
            entries.push_back(itmexport::exportEntry(rs, columns));
        } catch (const itmexport::ExportRefused& e) {
            err << refusal(db::valueToText(rs.currentValue(cui)), e) << "\nNu a fost scris nimic.\n";
            return 1;
        }
    }
    // Nothing to do is reported as print-all does: on standard error, exit status 1.
    if (entries.empty()) {
        err << "Nu exista nicio firma in baza de date; nu a fost scris nimic.\n";
        return 1;
    }
    return save(dir, entries, out, err);
}

}  // namespace cli
