// Small helpers shared by the commands: the --db option and the usage errors.
#pragma once

#include <optional>
#include <string>

#include "Commands.h"

namespace cli {

// Removes "--db PATH" from the arguments and returns PATH, or the default
// data/date.itm of the working directory. Throws UsageError for "--db" alone.
std::string takeDbOption(Args& args);

struct UsageError {
    std::string message;
};

}  // namespace cli
