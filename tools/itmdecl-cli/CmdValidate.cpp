// itmdecl-cli validate: the database's integrity, every organisation against the registration's
// rules, and codes held by more than one organisation.
#include <ostream>

#include "Commands.h"
#include "Options.h"

namespace cli {

int cmdValidate(const Args&, std::ostream&, std::ostream& err) {
    err << "validate: in lucru\n";
    return 2;
}

}  // namespace cli
