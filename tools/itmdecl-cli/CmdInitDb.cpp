// itmdecl-cli init-db [--db PATH]: creates the declaration database with both
// tables and the counties. An existing file is never touched.
#include <filesystem>
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Errors.h"
#include "store/NewDatabase.h"

namespace cli {

int cmdInitDb(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string path = takeDbOption(args);
    if (!args.empty()) throw UsageError{"argument necunoscut: " + args.front()};
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        err << "Baza de date " << path << " exista deja; nu a fost modificata.\n";
        return 1;
    }
    try {
        store::createDatabase(path);
    } catch (const db::DatabaseError& e) {
        err << e.what() << "\n";
        return std::filesystem::exists(path) ? 1 : 2;
    }
    out << "Baza de date " << path << " a fost creata.\n";
    return 0;
}

}  // namespace cli
