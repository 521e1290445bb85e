// itmdecl-cli list [--csv]: the organisations in code order with what they owe.
#include <ostream>

#include "Commands.h"
#include "Options.h"

namespace cli {

int cmdList(const Args&, std::ostream&, std::ostream& err) {
    err << "list: in lucru\n";
    return 2;
}

}  // namespace cli
