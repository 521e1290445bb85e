// The scanner of TFormulaEngine: cuts the formula into tokens, skips blanks and comments,
// reads literals, resolves identifiers (keywords, constants, functions, variables) and
// expands constants as text macros inside the working copy of the formula.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "formula/FormulaEngine.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaTokens.h"
#include "formula/TextCase.h"

namespace formula {

namespace {

constexpr int rescanSameFlags = -2;
constexpr int rescanPlain = -3;

// Peeks nest when '+', '-' or ',' look at the next token; long runs of them would otherwise
// exhaust the machine stack.
constexpr int maxScanDepth = 64;
// Constants that expand into each other without end are not supported; these bounds turn
// them into a syntax error instead of a hang: a few expansions per character of the formula.
constexpr long substitutionsPerChar = 4;
constexpr long minSubstitutions = 1000;
constexpr std::size_t maxSourceLength = std::size_t(16) << 20;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

}  // namespace

void TFormulaEngine::AddUserConstant(const std::string& name, const std::string& value) {
    std::string key = upperCaseAscii(name);
    for (const TConstItem& c : constants)
        if (c.name == key) throw FormulaException("Constant already defined");
    constants.push_back({key, value});
}

char TFormulaEngine::peekChar(int ahead) const {
    // Never looks past the NUL that ends the working copy.
    const std::size_t here = at(pos);
    for (int i = 0; i < ahead; ++i)
        if (source[here + std::size_t(i)] == '\0') return '\0';
    return source[here + std::size_t(ahead)];
}

int TFormulaEngine::scanError(TFormulaError code) {
    errorCode = code;
    return TK_ERROR;
}

// Replaces the identifier of `length` bytes at position start by the value. The value ends
// where the identifier ended, so the rest of the formula stays in place; only the bytes from
// the earliest position a pending peek may rewind to (keepFrom) up to the identifier move.
void TFormulaEngine::substitute(int start, int length, const std::string& value) {
    const int keep = std::min(keepFrom, start);
    std::size_t from = at(keep);
    const std::size_t kept = at(start) - from;
    const std::ptrdiff_t delta = std::ptrdiff_t(value.size()) - length;
    if (std::ptrdiff_t(from) < delta) {
        // Room in front, doubling the buffer so that growing stays linear overall.
        const std::size_t grow = std::max(std::size_t(delta), source.size());
        source.insert(0, grow, '\0');
        base += std::ptrdiff_t(grow);
        from += grow;
    }
    char* const to = source.data() + std::ptrdiff_t(from) - delta;
    std::memmove(to, source.data() + from, kept);
    std::memcpy(to + kept, value.data(), value.size());
    base -= delta;
}

int TFormulaEngine::Parser(bool peek, bool acceptUnknown, bool memberMode) {
    if (scanDepth >= maxScanDepth) return scanError(ER_SYNTAX);
    const ScanMark saved = mark();
    const int savedKeep = keepFrom;
    if (peek && pos < keepFrom) keepFrom = pos;
    ++scanDepth;
    int tok = scan(acceptUnknown, memberMode);
    --scanDepth;
    keepFrom = savedKeep;
    if (peek) rewind(saved);
    return tok;
}

void TFormulaEngine::skipBlanks() {
    for (;;) {
        char c = ch();
        if (c == '\n') {
            ++line;
            col = 1;
            colShift = 0;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            return;
        }
        advance();
    }
}

int TFormulaEngine::scan(bool acceptUnknown, bool memberMode) {
    errorCode = ER_Ok;
    for (;;) {
        const int tok = scanOnce(acceptUnknown, memberMode);
        if (tok == rescanSameFlags) continue;  // after a line comment
        if (tok == rescanPlain) {              // after a constant substitution
            acceptUnknown = false;
            memberMode = false;
            continue;
        }
        return tok;
    }
}

int TFormulaEngine::scanOnce(bool acceptUnknown, bool memberMode) {
    {
        skipBlanks();
        if (ch() == '{') {
            // One block comment; a second one directly after it is an illegal character.
            while (ch() != '}' && ch() != '\0') {
                if (ch() == '\n') {
                    ++line;
                    col = 1;
                }
                advance();
            }
            if (ch() == '}') advance();
            skipBlanks();
        }
        if (ch() == '/' && peekChar(1) == '/') {
            while (ch() != '\n' && ch() != '\0') {
                if (isContinuationByte(ch())) ++continuationBytes;
                ++pos;  // columns are not counted here
            }
            if (ch() == '\n') {
                ++line;
                ++pos;
                col = 1;
                colShift = 0;
            }
            return rescanSameFlags;
        }

        const char c = ch();
        if (c == '\0') return TK_END;

        // A malformed literal is not consumed, so that scanning it again (as the compiler does
        // after an error where an operand was expected) repeats the same error.
        const ScanMark start = mark();
        auto malformed = [&]() {
            rewind(start);
            return scanError(ER_SYNTAX);
        };
        if (c == '\'' || c == '"' || c == '#') {
            // A text literal: quoted pieces and #n character codes with nothing between them.
            std::string text;
            for (;;) {
                const char q = ch();
                if (q == '\'' || q == '"') {
                    advance();
                    bool any = false;
                    for (;;) {
                        const char d = ch();
                        if (d == '\0') return malformed();  // no closing quote
                        if (d == q) {
                            if (any && peekChar(1) == q) {
                                text += q;
                                advance();
                                advance();
                                continue;
                            }
                            advance();
                            break;
                        }
                        text += d;
                        any = true;
                        advance();
                    }
                } else if (q == '#') {
                    advance();
                    if (!isDigit(ch())) return malformed();
                    int code = 0;
                    while (isDigit(ch())) {
                        code = code * 10 + (ch() - '0');
                        if (code > 255) return malformed();
                        advance();
                    }
                    text += encodeChar(char32_t(code));
                } else {
                    break;
                }
            }
            tokenText = std::move(text);
            return TK_TEXT;
        }

        if (isLetter(c)) {
            std::string ident;
            while (isLetter(ch()) || isDigit(ch())) {
                ident += CaseSensitive ? ch() : upperAscii(ch());
                advance();
            }
            tokenText = ident;
            const std::string up = CaseSensitive ? upperCaseAscii(ident) : ident;
            if (up == "XOR") return TK_XOR;
            if (up == "PI") {
                tokenValue = 3.141592653589793;
                return TK_NUMBER;
            }
            if (up == "CONDITION") return TK_CONDITION;
            if (up == "LOOP") return TK_LOOP;
            if (up == "TILL") return TK_TILL;
            if (up == "SERIES") return TK_SERIES;
            if (up == "RETURN") return TK_ERROR;  // with errorCode clear
            for (const TConstItem& k : constants) {
                if (k.name != up) continue;
                const int length = int(ident.size());
                if (++substitutions > minSubstitutions + substitutionsPerChar * long(sourceLength) ||
                    std::size_t(std::ptrdiff_t(source.size()) - base) + k.value.size() >
                        maxSourceLength + length)
                    return malformed();
                substitute(start.pos, length, k.value);
                const int shift = length - int(charCount(k.value));
                pos -= length;
                col -= length;
                posShift += shift;
                colShift += shift;
                return rescanPlain;
            }
            if (memberMode) return TK_MEMBER;
            if (int b = findBuiltin(up); b >= 0) {
                tokenValue = b;
                return TK_BUILTIN;
            }
            for (std::size_t i = 0; i < userFunctions.size(); ++i) {
                if (userFunctions[i]->name == up) {
                    tokenValue = double(i);
                    return TK_USERFUNC;
                }
            }
            if (const int i = findVarKey(ident); i >= 0 && i < varCount) {
                varUsed[std::size_t(i)] = true;
                tokenValue = i;
                return TK_VAR;
            }
            if (UnQuotedString || acceptUnknown) return TK_TEXT;
            --pos;
            --col;
            return scanError(ER_UNKNOWN);
        }

        if (c == '$') {
            if (!isDigit(peekChar(1))) {
                advance();
                return TK_DOLLAR;
            }
            advance();
            std::uint64_t value = 0;
            std::string digits;
            while (isHexDigit(ch())) {
                digits += ch();
                advance();
            }
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
            if (ec != std::errc()) return malformed();
            tokenText = "$" + digits;
            tokenValue = double(value);
            return TK_NUMBER;
        }

        if (isDigit(c)) {
            std::string digits;
            while (isDigit(ch())) {
                digits += ch();
                advance();
            }
            if (ch() == '.') {
                digits += '.';
                advance();
                while (isDigit(ch())) {
                    digits += ch();
                    advance();
                }
                // An exponent only after a fraction part, and only when digits follow.
                const char e = ch();
                const char s = peekChar(1);
                if ((e == 'e' || e == 'E') &&
                    (isDigit(s) || ((s == '+' || s == '-') && isDigit(peekChar(2))))) {
                    digits += 'e';
                    advance();
                    if (ch() == '+' || ch() == '-') {
                        digits += ch();
                        advance();
                    }
                    while (isDigit(ch())) {
                        digits += ch();
                        advance();
                    }
                }
            }
            tokenText = digits;
            double value;
            if (!textToNumber(digits, value)) return malformed();
            tokenValue = value;
            return TK_NUMBER;
        }

        return scanOperator(c);
    }
}

// Whether the next token is the wanted one; consumed when it is, only looked at otherwise.
// (Scanning once and rewinding is the same as a peek followed by a second scan, without
// scanning runs such as "+++" over and over.)
bool TFormulaEngine::nextTokenIs(int wanted) {
    const ScanMark saved = mark();
    const int savedKeep = keepFrom;
    if (pos < keepFrom) keepFrom = pos;
    const bool found = Parser() == wanted;
    keepFrom = savedKeep;
    if (!found) rewind(saved);
    return found;
}

int TFormulaEngine::scanOperator(char c) {
    switch (c) {
        case '!':
        case '%':
        case '&':
        case '(':
        case ')':
        case '*':
        case '.':
        case '/':
        case '=':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            advance();
            return c;
        case ';':
        case ',':
            // A separator directly before a closing parenthesis is ignored.
            advance();
            return nextTokenIs(')') ? ')' : ',';
        case '+':
            advance();
            return nextTokenIs('+') ? int(TK_INC) : '+';
        case '-':
            advance();
            return nextTokenIs('-') ? int(TK_DEC) : '-';
        case ':':
            if (peekChar(1) == '=') {
                advance();
                advance();
                return TK_ASSIGN;
            }
            return scanError(ER_SYNTAX);
        case '>':
            advance();
            if (ch() == '=') {
                advance();
                return TK_GE;
            }
            return '>';
        case '<':
            advance();
            if (ch() == '=') {
                advance();
                return TK_LE;
            }
            if (ch() == '>') {
                advance();
                return TK_NE;
            }
            return '<';
        default:
            return scanError(ER_ILLEGAL);  // nothing consumed
    }
}

}  // namespace formula
