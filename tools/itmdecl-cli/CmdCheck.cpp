// itmdecl-cli check CODE: the fiscal code check the window runs on Enter.
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Errors.h"
#include "store/CodFiscal.h"

namespace cli {

int cmdCheck(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) throw UsageError{"check cere exact un cod fiscal"};
    try {
        const bool valid = store::codFiscalValid(args[0]);
        out << (valid ? "valid" : "invalid") << "\n";
        return valid ? 0 : 1;
    } catch (const db::ConvertError& e) {
        err << printable(e.what()) << "\n";
        return 2;
    }
}

}  // namespace cli
