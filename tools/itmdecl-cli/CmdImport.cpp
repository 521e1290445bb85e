// itmdecl-cli validate-file FILE and import FILE... [--replace]: export files read back.
#include <ostream>

#include "Commands.h"
#include "Options.h"

namespace cli {

int cmdValidateFile(const Args&, std::ostream&, std::ostream& err) {
    err << "validate-file: in lucru\n";
    return 2;
}

int cmdImport(const Args&, std::ostream&, std::ostream& err) {
    err << "import: in lucru\n";
    return 2;
}

}  // namespace cli
