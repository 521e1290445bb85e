// itmdecl-cli backup --to FILE and restore FILE: a checked copy of the database, and the
// database replaced whole by such a copy.
#include <ostream>

#include "Commands.h"
#include "Options.h"

namespace cli {

int cmdBackup(const Args&, std::ostream&, std::ostream& err) {
    err << "backup: in lucru\n";
    return 2;
}

int cmdRestore(const Args&, std::ostream&, std::ostream& err) {
    err << "restore: in lucru\n";
    return 2;
}

}  // namespace cli
