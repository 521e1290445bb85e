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
    try {
        store::createDatabase(path);
    } catch (const db::DatabaseError& e) {
        // createDatabase refuses an existing file without touching it: that is exit status 1.
        err << e.what() << "\n";
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) ? 1 : 2;
    }
    out << "Baza de date " << path << " a fost creata.\n";
    return 0;
}

}  // namespace cli
