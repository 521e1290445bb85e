// Number pictures of FORMAT and FORMATF. Output uses '.' for decimals and ',' for thousands,
// whatever the process locale.
#pragma once

#include <string>
#include <string_view>

namespace formula {

// FORMAT: 0 a digit always shown, # a digit shown when significant, '.' the decimal point,
// ',' thousands grouping, E+ E- e+ e- an exponent, quoted text copied, and up to three
// sections "positive;negative;zero". An empty pattern gives the general format.
std::string formatFloat(std::string_view pattern, double value);

// FORMATF: a printf-style format with one floating-point argument: %[-][width][.prec] and one
// of f, e, g, n (f with thousands grouping), m (as n); %% is a percent sign. Other text is
// copied. Raises "Format '...' invalid or incompatible with argument" otherwise.
std::string formatPrintf(std::string_view format, double value);

}  // namespace formula
