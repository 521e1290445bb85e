// The compiler of TFormulaEngine: parses operand chains with an operator stack and appends
// the program bytes as it goes (FormulaOpcodes.h); also the registration of user functions.
#include <bit>
#include <cstdint>
#include <limits>

#include "formula/FormulaEngine.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaOpcodes.h"
#include "formula/FormulaTokens.h"
#include "formula/TextCase.h"

namespace formula {

namespace {

// Parentheses, calls and constructs nest this deep at most; deeper formulas are a syntax
// error rather than a crash of the machine stack.
constexpr int maxNesting = 256;

constexpr int markParen = '(';
constexpr int markComma = ',';

bool isBinary(int tok) {
    switch (tok) {
        case '%':
        case '&':
        case '*':
        case '+':
        case '-':
        case '/':
        case '<':
        case '=':
        case '>':
        case '@':
        case '\\':
        case '^':
        case '|':
        case OP_XOR:
        case OP_LE:
        case OP_GE:
        case OP_NE:
            return true;
        default:
            return false;
    }
}

// Priority of an operator arriving from the formula (smaller binds tighter).
int arrivingPriority(int op) {
    switch (op) {
        case OP_CALLMEMBER:
        case OP_CALLBUILTIN:
        case OP_CALLUSER:
            return 1;
        case '^':
            return 2;
        case '!':
        case OP_NEG:
            return 3;
        case '*':
        case '/':
        case '%':
        case '\\':
            return 4;
        case '+':
        case '-':
        case '@':
            return 5;
        case '&':
        case '|':
        case OP_XOR:
            return 6;
        case '=':
        case '<':
        case '>':
        case OP_LE:
        case OP_GE:
        case OP_NE:
            return 7;
        case '(':
        case ')':
            return 8;
        default:
            return 100;
    }
}

// Priority of an entry waiting on the operator stack; logical operators and comparisons
// swap their two levels, so consecutive logical operators group to the right.
int waitingPriority(int op) {
    switch (op) {
        case '&':
        case '|':
        case OP_XOR:
            return 7;
        case '=':
        case '<':
        case '>':
        case OP_LE:
        case OP_GE:
        case OP_NE:
            return 6;
        default:
            return arrivingPriority(op);
    }
}

// The built-ins the compiler calls by itself for the $name forms, found by name once.
struct DynamicCalls {
    int set = builtinIndex("SET"), val = builtinIndex("VAL"), inc = builtinIndex("INC"),
        dec = builtinIndex("DEC");
};
const DynamicCalls& dynamicCalls() {
    static const DynamicCalls calls;
    return calls;
}

void appendLE(std::string& out, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((bits >> (8 * i)) & 0xFF));
}

}  // namespace

// Records the first error since the last scan; returns the failure token.
int TFormulaEngine::fail(TFormulaError code) {
    if (errorCode == ER_Ok) errorCode = code;
    return TK_ERROR;
}

void TFormulaEngine::emitNumber(double x) {
    emitByte(OP_PUSHNUM);
    appendLE(code, std::bit_cast<std::uint64_t>(x), 8);
}

void TFormulaEngine::emitText(const std::string& s) {
    emitByte(OP_PUSHTEXT);
    appendLE(code, std::uint32_t(s.size()), 4);
    code += s;
}

void TFormulaEngine::emitCall(int index, int count) {
    emitByte(OP_CALLBUILTIN);
    emitByte(index);
    emitByte(count);
}

// Emits a jump with a placeholder target; returns where the target goes.
std::size_t TFormulaEngine::emitJump(int op) {
    emitByte(op);
    std::size_t at = code.size();
    appendLE(code, 0, 4);
    return at;
}

void TFormulaEngine::patchJump(std::size_t at, std::size_t target) {
    if (target > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw FormulaException("Formula too long");
    for (int i = 0; i < 4; ++i)
        code[at + std::size_t(i)] = char((target >> (8 * i)) & 0xFF);
}

// Emits the waiting operators down to the marker, which is dropped.
void TFormulaEngine::popEmitTo(int marker) {
    while (opStack.Top() != marker && opStack.Top() != 0)
        code += opStack.PopEx();
    opStack.Pop();
}

// Parses one operand chain; returns the token that ended it (consumed), or TK_ERROR.
// Binary operators wait on opStack by priority; the chain continues in this loop rather than
// by recursion, so long sums do not nest.
int TFormulaEngine::Form() {
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(formDepth);
    if (formDepth > maxNesting) return fail(ER_SYNTAX);

    for (;;) {
        int tok = Parser();
        // Prefixes: '+' is ignored, '-' and '!' wait as unary operators.
        for (;;) {
            if (tok == '+') {
            } else if (tok == '-') {
                opStack.Push(OP_NEG);
            } else if (tok == '!') {
                opStack.Push(OP_NOT);
            } else {
                break;
            }
            tok = Parser();
        }
        const int next = operand(tok);
        if (!isBinary(next)) return next;
        const int arriving = arrivingPriority(next);
        while (arriving >= waitingPriority(opStack.Top()))
            code += opStack.PopEx();
        opStack.Push(next);
    }
}

// Compiles the operand that starts with tok; returns the token after it, or TK_ERROR.
int TFormulaEngine::operand(int tok) {
    switch (tok) {
        case TK_NUMBER:
            emitNumber(tokenValue);
            return Parser();
        case TK_TEXT:
            emitText(tokenText);
            return Parser();
        case TK_VAR:
            emitByte(OP_PUSHVAR);
            emitByte(int(tokenValue));
            return Parser();
        case '(': {
            if (parenthesized(markParen) == TK_ERROR) return TK_ERROR;
            return Parser();
        }
        case TK_BUILTIN: {
            const int index = int(tokenValue);
            // The built-in rows are never changed; the const_cast only fits the row type.
            return parseCall(OP_CALLBUILTIN, index,
                             const_cast<PTableItem>(&builtinItems[std::size_t(index)]));
        }
        case TK_USERFUNC: {
            const int index = int(tokenValue);
            return parseCall(OP_CALLUSER, index, userFunctions[std::size_t(index)]);
        }
        case TK_CONDITION:
        case TK_LOOP:
        case TK_TILL:
        case TK_SERIES:
            return parseConstruct(tok);
        case TK_DOLLAR:
            return parseDynamic();
        case TK_ERROR: {
            // RETURN(x); a scan error lands here too and is kept, because the next scan
            // fails again (or, after an unknown identifier, names its last character).
            if (Parser() != '(') return fail(ER_LEFT);
            if (parenthesized(markParen) == TK_ERROR) return TK_ERROR;
            emitByte(OP_STOP);
            return Parser();
        }
        default:  // the end, or a token that cannot start an operand
            return TK_ERROR;
    }
}

// After an opening parenthesis: pushes the marker, parses a chain that must end in ')' and
// emits it. Returns ')' or TK_ERROR.
int TFormulaEngine::parenthesized(int marker) {
    opStack.Push(marker);
    int t = Form();
    if (t != ')') return fail(ER_RIGHT);
    popEmitTo(marker);
    return t;
}

// Compiles a call of a built-in or user function row, with any member chain after it;
// returns the token after the whole operand, or TK_ERROR.
int TFormulaEngine::parseCall(int kind, int index, PTableItem row) {
    opStack.Push(row->paramCount & 0xFF);
    opStack.Push(index);
    opStack.Push(kind);
    std::string path;
    if (row->isModule && Parser(true) == '.') {
        // The module's own function is not called; its name starts a member chain whose
        // first receiver is the number 0.
        Parser();
        opStack.PopEx();
        emitNumber(0);
        return memberAccess(row, index, path);
    }
    return callArgs(row, index, path);
}

// Compiles the arguments of the row whose call marker is on the stack, then the table path
// and the call; continues with a member chain after '.'. Returns the next token or TK_ERROR.
int TFormulaEngine::callArgs(PTableItem row, int index, std::string& path) {
    const int n = row->paramCount;
    if (!row->func) return fail(ER_SYNTAX);
    if (n == 0) {
        if (Parser(true) == '(') {
            Parser();
            if (Parser() != ')') return fail(ER_RIGHT);
        }
    } else if (n > 0) {
        if (Parser() != '(') return fail(ER_LEFT);
        opStack.Push(markParen);
        for (int i = 1; i <= n; ++i) {
            opStack.Push(markComma);
            const int t = Form();
            if (t == TK_ERROR) return fail(i < n ? ER_NOTENOUGH : ER_RIGHT);
            popEmitTo(markComma);
            if (i < n && t != ',') return fail(ER_NOTENOUGH);
            if (i == n && t != ')') return fail(ER_RIGHT);
        }
        popEmitTo(markParen);
    } else {
        if (Parser() != '(') return fail(ER_LEFT);
        opStack.Push(markParen);
        int count = 0;
        if (Parser(true) == ')') {
            Parser();
        } else {
            for (;;) {
                opStack.Push(markComma);
                const int t = Form();
                if (t == TK_ERROR) return fail(ER_SYNTAX);
                popEmitTo(markComma);
                ++count;
                if (t == ')') break;
                if (t != ',') return fail(ER_SYNTAX);
            }
        }
        popEmitTo(markParen);
        emitNumber(count);
    }
    code += path;
    code += opStack.PopEx();
    const int t = Parser();
    if (t == '.') return memberAccess(row, index, path);
    return t;
}

// After '.': compiles the member call that follows (a call with arguments, an assignment
// "m.x := v" calling SETX, or a call without arguments). Returns the next token or TK_ERROR.
int TFormulaEngine::memberAccess(PTableItem row, int index, std::string& path) {
    if (Parser(false, false, true) != TK_MEMBER) return fail(ER_SYNTAX);
    if (row->members.empty()) return fail(ER_UNKNOWN);
    std::string name = upperCaseAscii(tokenText);
    const std::string scanned = tokenText;
    const bool assignment = Parser(true) == TK_ASSIGN;
    tokenText = scanned;  // the peek may have scanned another identifier
    if (assignment) name = "SET" + name;
    int memberIndex = -1;
    for (std::size_t i = 0; i < row->members.size(); ++i) {
        if (row->members[i]->name == name) {
            memberIndex = int(i);
            break;
        }
    }
    if (memberIndex < 0) return fail(ER_UNKNOWN);
    PTableItem member = row->members[std::size_t(memberIndex)];
    opStack.Push(member->paramCount & 0xFF);
    opStack.Push(memberIndex);
    opStack.Push(OP_CALLMEMBER);
    path.push_back(char(path.empty() ? OP_USERMEMBERS : OP_MEMBERS));
    path.push_back(char(index));

    const int t = Parser(true);
    if (t == '(') return callArgs(member, memberIndex, path);
    if (!member->func) return fail(ER_SYNTAX);
    if (t == TK_ASSIGN) {
        Parser();
        if (member->paramCount != 1) return fail(ER_SYNTAX);
        opStack.Push(markParen);
        const int end = Form();
        if (end == TK_ERROR) return TK_ERROR;
        popEmitTo(markParen);
        code += path;
        code += opStack.PopEx();
        return end;
    }
    if (member->paramCount != 0) return fail(ER_SYNTAX);
    code += path;
    code += opStack.PopEx();
    return Parser();
}

// After '$': a variable named at run time, optionally indexed ($a[i, j]), read, assigned,
// incremented or decremented. Returns the next token or TK_ERROR.
int TFormulaEngine::parseDynamic() {
    int t = Parser(false, true, false);
    if (t == TK_VAR || t == TK_TEXT) {
        emitText(tokenText);
        if (Parser(true) == '[') {
            Parser();
            for (bool first = true;; first = false) {
                if (!first) {
                    emitText("_");
                    emitByte(OP_JOIN);
                }
                opStack.Push(markParen);
                const int s = Form();
                if (s == TK_ERROR) return TK_ERROR;
                popEmitTo(markParen);
                emitByte(OP_JOIN);
                if (s == ']') break;
                if (s != ',') return fail(ER_SYNTAX);
            }
        }
    } else if (t == '(') {
        if (parenthesized(markParen) == TK_ERROR) return TK_ERROR;
    } else {
        return fail(ER_SYNTAX);
    }
    const DynamicCalls& calls = dynamicCalls();
    t = Parser();
    if (t == TK_DEC) {
        emitCall(calls.dec, 1);
        return Parser();
    }
    if (t == TK_INC) {
        emitCall(calls.inc, 1);
        return Parser();
    }
    if (t == TK_ASSIGN) {
        opStack.Push(markParen);
        const int end = Form();
        if (end == TK_ERROR) return TK_ERROR;
        popEmitTo(markParen);
        emitCall(calls.set, 2);
        return end;
    }
    emitCall(calls.val, 1);
    return t;
}

// Compiles CONDITION, LOOP, TILL or SERIES with its jumps; returns the token after it or
// TK_ERROR. Each construct leaves one value: the chosen branch, or how often its body ran.
int TFormulaEngine::parseConstruct(int tok) {
    if (Parser() != '(') return fail(ER_LEFT);
    opStack.Push(markParen);
    // One part of the construct, ended by ',' (or by ')' for the last).
    auto part = [this](bool last) {
        opStack.Push(markComma);
        const int t = Form();
        if (t == TK_ERROR || t != (last ? ')' : ',')) {
            fail(last ? ER_RIGHT : ER_NOTENOUGH);
            return false;
        }
        popEmitTo(markComma);
        return true;
    };
    auto counterStep = [this]() {
        emitNumber(1);
        emitByte(OP_ADD);
    };
    switch (tok) {
        case TK_CONDITION: {  // c, JZ L1, a, JMP L2, L1: b, L2:
            if (!part(false)) return TK_ERROR;
            const std::size_t toElse = emitJump(OP_JUMPIFZERO);
            if (!part(false)) return TK_ERROR;
            const std::size_t toEnd = emitJump(OP_JUMP);
            patchJump(toElse, code.size());
            if (!part(true)) return TK_ERROR;
            patchJump(toEnd, code.size());
            break;
        }
        case TK_LOOP: {  // -1, L0: +1, c, JZ L9, s, POP, JMP L0, L9:
            emitNumber(-1);
            const std::size_t top = code.size();
            counterStep();
            if (!part(false)) return TK_ERROR;
            const std::size_t toExit = emitJump(OP_JUMPIFZERO);
            if (!part(true)) return TK_ERROR;
            emitByte(OP_POP);
            patchJump(emitJump(OP_JUMP), top);
            patchJump(toExit, code.size());
            break;
        }
        case TK_TILL: {  // 0, L0: +1, s, POP, c, JZ L0
            emitNumber(0);
            const std::size_t top = code.size();
            counterStep();
            if (!part(false)) return TK_ERROR;
            emitByte(OP_POP);
            if (!part(true)) return TK_ERROR;
            patchJump(emitJump(OP_JUMPIFZERO), top);
            break;
        }
        default: {  // SERIES: i, POP, -1, L0: +1, c, JZ L9, JMP L2, L1: n, POP, JMP L0,
                    //         L2: s, POP, JMP L1, L9:
            if (!part(false)) return TK_ERROR;
            emitByte(OP_POP);
            emitNumber(-1);
            const std::size_t top = code.size();
            counterStep();
            if (!part(false)) return TK_ERROR;
            const std::size_t toExit = emitJump(OP_JUMPIFZERO);
            const std::size_t toBody = emitJump(OP_JUMP);
            const std::size_t next = code.size();
            if (!part(false)) return TK_ERROR;
            emitByte(OP_POP);
            patchJump(emitJump(OP_JUMP), top);
            patchJump(toBody, code.size());
            if (!part(true)) return TK_ERROR;
            emitByte(OP_POP);
            patchJump(emitJump(OP_JUMP), next);
            patchJump(toExit, code.size());
            break;
        }
    }
    popEmitTo(markParen);
    return Parser();
}

bool TFormulaEngine::Test(const std::string& formula, int count, const StringArray& names) {
    if (count < 0 || count > 255 || std::size_t(count) > names.size())
        throw FormulaException("Wrong variable count");
    compiled.clear();
    fastPath.clear();
    if (count > 0) {
        varUsed.assign(std::size_t(count), false);
        varNames.assign(names.begin(), names.begin() + count);
        varValues.resize(std::size_t(count));
        varIndexValid = false;
    }
    source = formula;
    source.push_back('\0');
    base = 0;
    keepFrom = 1 << 30;
    continuationBytes = 0;
    pos = col = line = 1;
    posShift = colShift = 0;
    varCount = count;
    code.clear();
    errorCode = ER_Ok;
    substitutions = 0;
    sourceLength = formula.size();
    formDepth = scanDepth = 0;
    opStack.Clear();  // a failed compilation must not leave operators for the next one

    if (Form() == TK_END) {
        while (opStack.Top() != 0)
            code += opStack.PopEx();
        if (TestUsedVars) {
            for (int i = 0; i < varCount; ++i) {
                if (!varUsed[std::size_t(i)]) {
                    errorCode = ER_VARS;
                    return false;
                }
            }
        }
        if (code.empty()) {
            errorCode = ER_SYNTAX;
            return false;
        }
        return true;
    }
    if (errorCode == ER_Ok) errorCode = ER_SYNTAX;
    return false;
}

std::string TFormulaEngine::Compile(const std::string& formula, int count, const StringArray& names) {
    opStack.Clear();
    calc.Clear();
    if (!Test(formula, count, names)) {
        compiled.clear();
        throw FormulaException(ErrString());
    }
    compiled = code;
    compiled.push_back('\0');
    fastPath.build(compiled, varCount);
    return compiled;
}

std::string TFormulaEngine::Compile(const std::string& formula, const StringArray& names) {
    return Compile(formula, int(names.size()), names);
}

PTableItem TFormulaEngine::newItem(const std::string& name, int paramCount, pformulafunction func,
                                   bool isModule) {
    if (paramCount < -1 || paramCount > 254) throw FormulaException("Invalid parameter count");
    FTableItem& item = itemStore.emplace_back();
    item.name = upperCaseAscii(name);
    item.paramCount = paramCount;
    item.func = std::move(func);
    item.isModule = isModule;
    return &item;
}

PTableItem TFormulaEngine::AddUserFunction(const std::string& name, int paramCount, pformulafunction func,
                                           bool isModule) {
    const std::string key = upperCaseAscii(name);
    if (findBuiltin(key) >= 0) throw FormulaException("Function already defined");
    for (PTableItem f : userFunctions)
        if (f->name == key) throw FormulaException("Function already defined");
    if (userFunctions.size() >= 255) throw FormulaException("To many user functions defined");
    PTableItem item = newItem(key, paramCount, std::move(func), isModule);
    userFunctions.push_back(item);
    return item;
}

PTableItem TFormulaEngine::AddModuleFunction(PTableItem parent, const std::string& name, int paramCount,
                                             pformulafunction func, bool isModule) {
    if (!parent) throw FormulaException("No module given");
    const std::string key = upperCaseAscii(name);
    for (PTableItem m : parent->members)
        if (m->name == key) throw FormulaException("Function already defined");
    if (parent->members.size() >= 255) throw FormulaException("To many functions defined");
    PTableItem item = newItem(key, paramCount, std::move(func), isModule);
    parent->members.push_back(item);
    return item;
}

}  // namespace formula
