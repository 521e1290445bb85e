// The tokens the scanner hands to the compiler. An operator token is the same byte as its
// instruction; the other codes are the scanner's own and never appear in a program.
#pragma once

namespace formula {

enum FormulaToken : int {
    TK_END = -1,      // end of the text
    TK_ERROR = 0,     // a scan error (errorCode set), or the keyword RETURN (errorCode clear)
    TK_DOLLAR = 36,   // '$' dynamic variable
    TK_MEMBER = 235,  // member name (tokenText)
    TK_DEC = 236,     // '--'
    TK_INC = 237,     // '++'
    TK_SERIES = 238,
    TK_TILL = 239,
    TK_ASSIGN = 240,  // ':='
    TK_LOOP = 243,
    TK_CONDITION = 244,
    TK_BUILTIN = 245,  // tokenValue = index in builtins
    TK_TEXT = 246,     // tokenText = the text
    TK_XOR = 247,
    TK_USERFUNC = 248,  // tokenValue = index in the user functions
    TK_LE = 249,        // '<='
    TK_GE = 250,        // '>='
    TK_NE = 252,        // '<>'
    TK_VAR = 253,       // tokenValue = index of the variable
    TK_NUMBER = 254,    // tokenValue = the number, tokenText its digits
};

}  // namespace formula
