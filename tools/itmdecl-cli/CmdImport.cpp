// itmdecl-cli validate-file FILE and import FILE... [--replace]: export files read back. Both
// check every line by the same code (export/ExportFileCheck.h); import writes nothing unless
// every line of every file passes, and then writes everything in one transaction.
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "Commands.h"
#include "Options.h"
#include "export/ExportFileCheck.h"
#include "framework/db/Connection.h"
#include "framework/db/DatabaseLock.h"
#include "framework/db/Query.h"
#include "store/Columns.h"
#include "store/Safekeeping.h"

namespace cli {

namespace {

constexpr const char* kNothingImported = "Nu a fost importat nimic.";

// Reads the file and checks it with the others. False, after a message naming the file, when it
// cannot be read (exit status 2).
bool readAndCheck(const std::string& path, itmexport::ExportFilesCheck& check, std::string& bytes,
                  std::size_t& lines, std::ostream& err) {
    itmexport::ExportFileRead read = itmexport::readExportFile(path);
    lines = 0;
    switch (read.status) {
        case itmexport::ExportFileRead::CannotRead:
            err << "Fisierul " << printable(path) << " nu poate fi citit: " << read.reason << ".\n";
            return false;
        case itmexport::ExportFileRead::TooLarge:
            check.tooLarge(path, read.size);
            break;
        case itmexport::ExportFileRead::Read:
            lines = check.check(path, read.bytes);
            bytes = std::move(read.bytes);
            break;
    }
    return true;
}

// One line a finding, then how many were left out, if any.
void listFindings(const itmexport::ExportFilesCheck& check, std::ostream& err) {
    for (const itmexport::FileFinding& f : check.findings())
        err << printable(itmexport::describeFinding(f)) << "\n";
    if (const std::size_t rest = check.findingCount() - check.findings().size(); rest > 0)
        err << "... si inca " << itmexport::countOf(rest, "greseala neafisata", "greseli neafisate") << ".\n";
}

// The database an import writes into: the connection and the statements that add and replace an
// organisation, prepared once. Preparing them also finds a table or a column that is missing.
struct Target {
    explicit Target(const std::string& path)
        : con(path), insert(con, store::insertFirmeSql()), update(con, store::modifyFirmeSql()) {
        for (std::size_t i = 0; i < updateIndex.size(); ++i)
            updateIndex[i] = parameter(update, ":" + std::string(store::firmeColumns[i]));
        oldId = parameter(update, ":OLD_id");
    }

    static int parameter(const db::Query& q, const std::string& name) {
        for (int p = 1; p <= q.parameterCount(); ++p)
            if (q.parameterName(p) == name) return p;
        throw db::DatabaseError("Instructiunea de salvare nu are parametrul " + name);
    }

    db::Connection con;
    db::Query insert;  // parameters in column order
    db::Query update;
    std::array<int, store::kFirmeColumns> updateIndex{};
    int oldId = 0;
};

// The ids of the stored organisations by code (more than one where a code is held twice).
std::unordered_map<std::string, std::vector<std::int64_t>> storedCodes(db::Connection& con) {
    std::unordered_map<std::string, std::vector<std::int64_t>> codes;
    db::Query q(con, "select id, cui from firme");
    while (q.step()) {
        const db::Value id = q.column(0);
        codes[db::valueToText(q.column(1))].push_back(
            std::holds_alternative<std::int64_t>(id) ? std::get<std::int64_t>(id) : 0);
    }
    return codes;
}

// A value of the line as the column stores it: the integer columns and the amounts as integers
// (the check let through only whole numbers of 64 bits), an empty number as NULL (as the export
// wrote it), everything else as text.
db::Value typed(const itmexport::ExportValues& values, std::size_t i) {
    const itmexport::ValueKind kind = itmexport::valueKind(static_cast<int>(i));
    if (kind == itmexport::ValueKind::Integer || kind == itmexport::ValueKind::Amount) {
        if (values[i].empty()) return {};
        return *db::parseInteger(values[i]);
    }
    return values[i];
}

}  // namespace

int cmdValidateFile(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) throw UsageError{"validate-file cere fisierul itmdi.txt de verificat"};
    for (const std::string& a : args)
        if (a.starts_with("--")) throw UsageError{"argument necunoscut: " + a};
    if (args.size() > 1) throw UsageError{"validate-file verifica un singur fisier"};
    const std::string& path = args[0];

    itmexport::ExportFilesCheck check;
    std::string bytes;
    std::size_t lines = 0;
    if (!readAndCheck(path, check, bytes, lines, err)) return 2;
    if (!check.passed()) {
        listFindings(check, err);
        err << "Fisierul " << printable(path) << " nu este un fisier itmdi.txt corect: "
            << itmexport::countOf(check.findingCount(), "greseala", "greseli") << ".\n";
        return 1;
    }
    out << "Fisierul " << printable(path) << " este corect: " << itmexport::countOf(lines, "linie", "linii")
        << ", cate o firma pe linie.\n";
    return 0;
}

int cmdImport(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    bool replace = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--replace") {
            if (replace) throw UsageError{"--replace este dat de doua ori"};
            replace = true;
        } else if (a.starts_with("--")) {
            throw UsageError{"argument necunoscut: " + a};
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) throw UsageError{"import cere cel putin un fisier itmdi.txt"};
    for (const std::string& file : files)
        refuseOutputOverInput(dbPath, {{file, "fisierul de importat"}});

    // Every line of every file is checked before the database is touched.
    itmexport::ExportFilesCheck check;
    std::vector<std::string> contents(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::size_t lines = 0;
        if (!readAndCheck(files[i], check, contents[i], lines, err)) {
            err << kNothingImported << "\n";
            return 2;
        }
    }
    if (!check.passed()) {
        listFindings(check, err);
        err << kNothingImported << " " << itmexport::countOf(check.findingCount(), "greseala", "greseli")
            << " in " << (files.size() == 1 ? "fisier" : "fisiere") << ".\n";
        return 1;
    }

    std::optional<db::DatabaseLock> lock;
    try {
        lock.emplace(dbPath);
    } catch (const db::DatabaseInUse& e) {
        err << e.what() << "\n" << kNothingImported << "\n";
        return 2;
    }
    const std::unique_ptr<Target> target =
        openDatabase<Target>(dbPath, err, [](const std::string& p) { return std::make_unique<Target>(p); });
    if (!target) {
        err << kNothingImported << "\n";
        return kCannotOpenStatus;
    }

    // A copy of the database as it stands, among the automatic ones, before anything goes in; one
    // that cannot be made is said and the import goes on, as the window's save does.
    try {
        store::makeAutomaticCopy(target->con, dbPath);
    } catch (const db::DatabaseError& e) {
        err << "Copia automata a bazei de date nu a putut fi facuta; importul continua.\n" << printable(e.what()) << "\n";
    }

    std::size_t added = 0, replaced = 0;
    std::vector<std::string> kept;                               // codes already stored, left as they are
    std::vector<std::pair<std::string, std::size_t>> ambiguous;  // --replace on a code stored twice
    try {
        const auto stored = storedCodes(target->con);
        target->con.exec("BEGIN IMMEDIATE");
        for (const std::string& bytes : contents) {
            itmexport::forEachExportRow(bytes, [&](std::size_t, const itmexport::ExportValues& values) {
                const auto at = stored.find(values[0]);
                if (at == stored.end()) {
                    db::Query& q = target->insert;
                    q.reset();
                    for (std::size_t i = 0; i < values.size(); ++i)
                        q.bind(static_cast<int>(i) + 1, typed(values, i));
                    q.run();
                    ++added;
                } else if (!replace) {
                    kept.push_back(values[0]);
                } else if (at->second.size() > 1) {
                    ambiguous.emplace_back(values[0], at->second.size());
                } else {
                    db::Query& q = target->update;
                    q.reset();
                    for (std::size_t i = 0; i < values.size(); ++i)
                        q.bind(target->updateIndex[i], typed(values, i));
                    q.bind(target->oldId, at->second.front());
                    q.run();
                    ++replaced;
                }
            });
        }
        if (!ambiguous.empty()) {
            target->con.exec("ROLLBACK");
            for (const auto& [code, count] : ambiguous)
                err << "Codul fiscal " << printable(code) << " apare la "
                    << itmexport::countOf(count, "firma", "firme")
                    << " in baza de date: --replace nu poate alege pe care sa o inlocuiasca. "
                       "Corectati codul in baza de date.\n";
            err << kNothingImported << "\n";
            return 1;
        }
        target->con.exec("COMMIT");
    } catch (const db::DatabaseError& e) {
        try {
            target->con.exec("ROLLBACK");
        } catch (const db::DatabaseError&) {
            // No transaction was open: nothing was written.
        }
        err << "Firmele nu au putut fi scrise in baza de date " << printable(dbPath) << ": " << e.what()
            << "\n"
            << kNothingImported << "\n";
        return 2;
    }

    for (const std::string& code : kept)
        out << "Firma cu codul fiscal " << printable(code) << " exista deja; nu a fost modificata.\n";
    out << "Import incheiat: " << itmexport::countOf(added, "firma adaugata", "firme adaugate");
    if (replace)
        out << ", " << itmexport::countOf(replaced, "firma inlocuita", "firme inlocuite");
    else
        out << ", "
            << itmexport::countOf(kept.size(), "firma existenta lasata neschimbata",
                                  "firme existente lasate neschimbate");
    out << ".\n";
    return 0;
}

}  // namespace cli
