#include "Options.h"

#include "store/Tdm.h"

namespace cli {

std::string takeDbOption(Args& args) {
    std::string path = store::Tdm::kDatabasePath;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--db") {
            if (i + 1 >= args.size()) throw UsageError{"--db cere calea bazei de date"};
            path = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
            --i;
        } else if (args[i].starts_with("--db=")) {
            path = args[i].substr(5);
            args.erase(args.begin() + i);
            --i;
        }
    }
    return path;
}

}  // namespace cli
