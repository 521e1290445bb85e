// itmdecl-cli init-db [--db PATH]: creates the declaration database with both
// tables and the counties. An existing file is never touched.
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Errors.h"
#include "store/NewDatabase.h"

namespace cli {

int cmdInitDb(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string path = takeDbOption(args);
    if (!args.empty()) throw UsageError{"argument necunoscut: " + printable(args.front())};
    try {
        store::createDatabase(path);
    } catch (const store::DatabaseExists& e) {
        // Nothing was changed: a script may take exit status 1 as "the database is there".
        err << printable(e.what()) << "\n";
        return 1;
    } catch (const db::DatabaseError& e) {
        err << printable(e.what()) << "\n";
        return 2;
    }
    out << "Baza de date " << path << " a fost creata.\n";
    return 0;
}

}  // namespace cli
