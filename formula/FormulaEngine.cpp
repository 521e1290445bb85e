// TFormulaEngine's construction, its error texts and its random numbers.
#include "formula/FormulaEngine.h"

#include <chrono>

namespace formula {

namespace {

// Indexed by TFormulaError, so the order must follow the enum from ER_Ok to ER_NOTENOUGH.
const char* const errorMessages[] = {
    "Ok",           "Illegal character", "Unknown identifier",    "\")\" expected", "\"(\" expected",
    "Syntax error", "Variable not used", "Not enough parameters",
};

// The keyword forms of the language are textual constants expanded by the scanner.
const TConstItem initialConstants[] = {
    {"FALSE", "0"},      {"TRUE", "1"},        {"DIV", "\\"},
    {"MOD", "%"},        {"AND", "&"},         {"OR", "|"},
    {"NOT", "!"},        {"BEGIN", "BLOCK("},  {"END", ")"},
    {"ENDD", "))"},      {"VAR", "DEFINES("},  {"IF", "CONDITION("},
    {"THEN", ",BLOCK("}, {"ELSE", "),BLOCK("}, {"ENDIF", "),0)"},
    {"WHILE", "LOOP("},  {"DO", ",BLOCK("},    {"WEND", "))"},
    {"FOR", "SERIES("},  {"NEXT", "))"},       {"REPEAT", "TILL(BLOCK("},
    {"UNTIL", "),"},
};

}  // namespace

// The working source starts as a lone NUL, the appended terminator; the keyword constants are
// registered before any formula is compiled, and the generator gets a clock seed.
TFormulaEngine::TFormulaEngine() : calc(this, 256), source(1, '\0') {
    // AddUserConstant raises on a repeated name, so the table's names must stay unique.
    for (const TConstItem& c : initialConstants)
        AddUserConstant(c.name, c.value);
    Randomize();
}

std::string TFormulaEngine::ErrString() const {
    // Codes past ER_NOTENOUGH fall back to "Unknown error" instead of indexing beyond the table.
    std::string s = errorCode <= ER_NOTENOUGH ? errorMessages[errorCode] : "Unknown error";
    // charSize takes the whole UTF-8 character at pos, so a multi-byte character is quoted intact.
    if (errorCode == ER_ILLEGAL) s += " '" + source.substr(at(pos), charSize(source, at(pos))) + "'";
    if (errorCode == ER_UNKNOWN) s += " '" + tokenText + "'";
    return s;
}

double TFormulaEngine::Random() {
    // The top 53 bits of the 64-bit output, scaled by 2^-53, give a value in [0, 1) that never
    // reaches 1.
    return double(rng() >> 11) * (1.0 / 9007199254740992.0);  // 53 random bits
}

void TFormulaEngine::Randomize() {
    // Two engines seeded within one clock tick produce the same sequence.
    rng.seed(std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace formula
