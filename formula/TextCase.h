// Letter case for the formula engine, independent of the process locale. Texts are UTF-8;
// UPPERCASE and LOWERCASE map the Latin letters (ASCII, Latin-1, Latin Extended-A and the
// Romanian comma-below letters) and leave every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace formula {

std::string upperCaseAscii(std::string s);
std::string upperCaseText(std::string_view s);
std::string lowerCaseText(std::string_view s);

}  // namespace formula
