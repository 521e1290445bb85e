// itmdecl-cli backup --to FILE and restore FILE: a checked copy of the database, and the
// database replaced whole by such a copy, the one it replaces kept among the automatic copies.
#include <filesystem>
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Connection.h"
#include "framework/db/DatabaseLock.h"
#include "store/Safekeeping.h"

namespace cli {

int cmdBackup(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string db = takeDbOption(args);
    const std::optional<std::string> to = takeOption(
        args, {"--to", "--to cere fisierul copiei", "--to este dat de doua ori; dati un singur fisier",
               "fisierul dat cu --to este gol"});
    if (!args.empty()) throw UsageError{"argument necunoscut: " + printable(args.front())};
    if (!to) throw UsageError{"backup cere fisierul copiei: --to FISIER"};
    refuseOutputOverInput(*to, {{db, "baza de date"}});

    // Read-only and without the lock: a copy may be made while the window works.
    const auto source = openDatabase<db::Connection>(db, err, [](const std::string& path) {
        return std::make_unique<db::Connection>(path, db::Connection::OpenMode::ReadOnly);
    });
    if (!source) return kCannotOpenStatus;
    try {
        store::copyDatabase(*source, *to);
    } catch (const store::CopyFailed& e) {
        err << printable(e.what()) << "\n";
        return 2;
    }
    out << "Copia bazei de date " << db << " a fost scrisa si verificata: " << *to << ".\n";
    return 0;
}

int cmdRestore(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string db = takeDbOption(args);
    if (args.size() != 1 || args.front().starts_with("--"))
        throw UsageError{args.empty() ? "restore cere fisierul copiei de restaurat"
                                      : "argument necunoscut: " + printable(args.back())};
    const std::string file = args.front();
    refuseOutputOverInput(db, {{file, "copia de restaurat"}});

    // The file must be a sound declaration database before anything changes.
    try {
        store::checkDeclarationFile(file);
    } catch (const store::CopyFailed& e) {
        err << printable(e.what()) << "\n";
        return 2;
    } catch (const db::DatabaseError& e) {
        err << "Copia " << printable(file) << " nu poate fi restaurata:\n" << printable(e.what()) << "\n"
            << "Baza de date nu a fost schimbata.\n";
        return 1;
    }
    try {
        // Not while the window, or another command that writes, has the database.
        const db::DatabaseLock lock(db);
        std::string kept;
        if (std::filesystem::exists(db)) {
            db::Connection current(db, db::Connection::OpenMode::ReadOnly);
            kept = store::makeAutomaticCopy(current, db);
        }
        db::Connection source(file, db::Connection::OpenMode::ReadOnly);
        store::copyDatabase(source, db);
        out << "Baza de date " << db << " a fost inlocuita cu copia " << file << ".\n";
        if (!kept.empty()) out << "Baza de date de dinainte a fost pastrata in " << kept << ".\n";
    } catch (const db::DatabaseError& e) {
        err << printable(e.what()) << "\nBaza de date nu a fost schimbata.\n";
        return 2;
    }
    return 0;
}

}  // namespace cli
