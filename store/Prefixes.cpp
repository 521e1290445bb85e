/*
 * Maps the prefix and sufix column values to their texts and joins them around a name. An index
 * outside a table falls back to entry 0, the empty text.
 */
#include "store/Prefixes.h"

namespace store {

const std::array<std::string_view, 14> prefixe = {
    "",
    "S.C. ",
    "P.F. ",
    "P.F.A. ",
    "A.F. ",
    "O.N.G. / Asociatie ",
    "O.N.G. / Fundatie ",
    "Asociatie Locatari ",
    "Asociatie Proprietari ",
    "Cabinet Individual ",
    "S.C.A. ",
    "Asociatie Agricola ",
    "Asociatie Cooperatista ",
    "Banca ",
};

const std::array<std::string_view, 6> sufixe = {"", " S.R.L.", " S.A.", " S.N.C.", " S.C.S.", " S.C.A."};

std::string_view prefixText(std::int64_t index) {
    return (index >= 0 && index < static_cast<std::int64_t>(prefixe.size())) ? prefixe[index] : prefixe[0];
}

std::string_view sufixText(std::int64_t index) {
    return (index >= 0 && index < static_cast<std::int64_t>(sufixe.size())) ? sufixe[index] : sufixe[0];
}

// E.g. prefix 1, "ALFA", sufix 1 gives "S.C. ALFA S.R.L."; prefix 99 gives "ALFA S.R.L.".
std::string denumireCompleta(std::int64_t prefix, std::string_view denumire, std::int64_t sufix) {
    std::string out(prefixText(prefix));
    out += denumire;
    out += sufixText(sufix);
    return out;
}

}  // namespace store
