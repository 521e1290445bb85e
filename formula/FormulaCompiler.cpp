// The compiler of TFormulaEngine: parses operand chains with an operator stack and emits the
// program as it goes (FormulaProgram.h); also the registration of user functions.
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

constexpr auto markParen = OperatorEntry::Kind::paren;
constexpr auto markComma = OperatorEntry::Kind::comma;

void pushMarker(TFormulaStack& stack, OperatorEntry::Kind marker) {
    stack.Push(marker == markParen ? OperatorEntry::paren() : OperatorEntry::comma());
}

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

// Priority of an operator waiting on the operator stack; logical operators and comparisons
// swap their two levels, so consecutive logical operators group to the right. (Calls and
// markers carry theirs: 1 for a call, 8 for '(', 100 for ','.)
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

}  // namespace

// Records the first error since the last scan; returns the failure token.
int TFormulaEngine::fail(TFormulaError code) {
    if (errorCode == ER_Ok) errorCode = code;
    return TK_ERROR;
}

// Emits the waiting operators down to the marker, which is dropped.
void TFormulaEngine::popEmitTo(OperatorEntry::Kind marker) {
    while (!opStack.empty() && opStack.Top()->kind != marker)
        program.emitOp(opStack.Pop());
    if (!opStack.empty()) opStack.Pop();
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
                opStack.Push(OperatorEntry::op(OP_NEG, waitingPriority(OP_NEG)));
            } else if (tok == '!') {
                opStack.Push(OperatorEntry::op(OP_NOT, waitingPriority(OP_NOT)));
            } else {
                break;
            }
            tok = Parser();
        }
        const int next = operand(tok);
        if (!isBinary(next)) return next;
        const int arriving = arrivingPriority(next);
        // An empty stack waits with the lowest priority.
        for (const OperatorEntry* top = opStack.Top(); top && arriving >= top->waiting; top = opStack.Top())
            program.emitOp(opStack.Pop());
        opStack.Push(OperatorEntry::op(FormulaOpcode(next), waitingPriority(next)));
    }
}

// Compiles the operand that starts with tok; returns the token after it, or TK_ERROR.
int TFormulaEngine::operand(int tok) {
    switch (tok) {
        case TK_NUMBER:
            program.emitNumber(tokenValue);
            return Parser();
        case TK_TEXT:
            program.emitText(tokenText);
            return Parser();
        case TK_VAR:
            program.emitVariable(int(tokenValue));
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
            // RETURN(x). A scan error lands here too. An unknown identifier ends here: the
            // scanner stepped back onto its last character, and scanning again would name
            // only that (or, for a digit, report a missing parenthesis). Other scan errors
            // consumed nothing, so the next scan fails again with the same error.
            if (errorCode == ER_UNKNOWN) return TK_ERROR;
            if (Parser() != '(') return fail(ER_LEFT);
            if (parenthesized(markParen) == TK_ERROR) return TK_ERROR;
            program.emitOp(OP_STOP);
            return Parser();
        }
        default:  // the end, or a token that cannot start an operand
            return TK_ERROR;
    }
}

// After an opening parenthesis: pushes the marker, parses a chain that must end in ')' and
// emits it. Returns ')' or TK_ERROR.
int TFormulaEngine::parenthesized(OperatorEntry::Kind marker) {
    pushMarker(opStack, marker);
    int t = Form();
    if (t != ')') return fail(ER_RIGHT);
    popEmitTo(marker);
    return t;
}

// Compiles a call of a built-in or user function row, with any member chain after it;
// returns the token after the whole operand, or TK_ERROR.
int TFormulaEngine::parseCall(FormulaOpcode kind, int index, PTableItem row) {
    opStack.Push(OperatorEntry::call(kind, index, row->paramCount));
    MemberPath path;
    if (row->isModule && Parser(true) == '.') {
        // The module's own function is not called; its name starts a member chain whose
        // first receiver is the number 0.
        Parser();
        opStack.Pop();
        program.emitNumber(0);
        return memberAccess(row, index, path);
    }
    return callArgs(row, index, path);
}

// Emits the call waiting on top of the operator stack, after its member path; `count` is the
// number of arguments given to a function of any number of parameters.
void TFormulaEngine::emitWaitingCall(const MemberPath& path, int count) {
    OperatorEntry call = opStack.Pop();
    if (call.count == 0xFF) call.cells += count;
    program.emitCall(call.code, call.index, call.count, call.cells, path);
}

// Compiles the arguments of the row whose call marker is on the stack, then the table path
// and the call; continues with a member chain after '.'. Returns the next token or TK_ERROR.
int TFormulaEngine::callArgs(PTableItem row, int index, MemberPath& path) {
    const int n = row->paramCount;
    int count = 0;  // arguments given to a function of any number of parameters
    if (!row->func) return fail(ER_SYNTAX);
    if (n == 0) {
        if (Parser(true) == '(') {
            Parser();
            if (Parser() != ')') return fail(ER_RIGHT);
        }
    } else if (n > 0) {
        if (Parser() != '(') return fail(ER_LEFT);
        pushMarker(opStack, markParen);
        for (int i = 1; i <= n; ++i) {
            pushMarker(opStack, markComma);
            const int t = Form();
            if (t == TK_ERROR) return fail(i < n ? ER_NOTENOUGH : ER_RIGHT);
            popEmitTo(markComma);
            if (i < n && t != ',') return fail(ER_NOTENOUGH);
            if (i == n && t != ')') return fail(ER_RIGHT);
        }
        popEmitTo(markParen);
    } else {
        if (Parser() != '(') return fail(ER_LEFT);
        pushMarker(opStack, markParen);
        if (Parser(true) == ')') {
            Parser();
        } else {
            for (;;) {
                pushMarker(opStack, markComma);
                const int t = Form();
                if (t == TK_ERROR) return fail(ER_SYNTAX);
                popEmitTo(markComma);
                ++count;
                if (t == ')') break;
                if (t != ',') return fail(ER_SYNTAX);
            }
        }
        popEmitTo(markParen);
        program.emitNumber(count);
    }
    emitWaitingCall(path, count);
    const int t = Parser();
    if (t == '.') return memberAccess(row, index, path);
    return t;
}

// After '.': compiles the member call that follows (a call with arguments, an assignment
// "m.x := v" calling SETX, or a call without arguments). Returns the next token or TK_ERROR.
int TFormulaEngine::memberAccess(PTableItem row, int index, MemberPath& path) {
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
    opStack.Push(OperatorEntry::call(OP_CALLMEMBER, memberIndex, member->paramCount));
    path.add(index);

    const int t = Parser(true);
    if (t == '(') return callArgs(member, memberIndex, path);
    if (!member->func) return fail(ER_SYNTAX);
    if (t == TK_ASSIGN) {
        Parser();
        if (member->paramCount != 1) return fail(ER_SYNTAX);
        pushMarker(opStack, markParen);
        const int end = Form();
        if (end == TK_ERROR) return TK_ERROR;
        popEmitTo(markParen);
        emitWaitingCall(path, 0);
        return end;
    }
    if (member->paramCount != 0) return fail(ER_SYNTAX);
    emitWaitingCall(path, 0);
    return Parser();
}

// After '$': a variable named at run time, optionally indexed ($a[i, j]), read, assigned,
// incremented or decremented. Returns the next token or TK_ERROR.
int TFormulaEngine::parseDynamic() {
    int t = Parser(false, true, false);
    if (t == TK_VAR || t == TK_TEXT) {
        program.emitText(tokenText);
        if (Parser(true) == '[') {
            Parser();
            for (bool first = true;; first = false) {
                if (!first) {
                    program.emitText("_");
                    program.emitOp(OP_JOIN);
                }
                pushMarker(opStack, markParen);
                const int s = Form();
                if (s == TK_ERROR) return TK_ERROR;
                popEmitTo(markParen);
                program.emitOp(OP_JOIN);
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
        program.emitCall(OP_CALLBUILTIN, calls.dec, 1, 1);
        return Parser();
    }
    if (t == TK_INC) {
        program.emitCall(OP_CALLBUILTIN, calls.inc, 1, 1);
        return Parser();
    }
    if (t == TK_ASSIGN) {
        pushMarker(opStack, markParen);
        const int end = Form();
        if (end == TK_ERROR) return TK_ERROR;
        popEmitTo(markParen);
        program.emitCall(OP_CALLBUILTIN, calls.set, 2, 2);
        return end;
    }
    program.emitCall(OP_CALLBUILTIN, calls.val, 1, 1);
    return t;
}

// Compiles CONDITION, LOOP, TILL or SERIES with its jumps; returns the token after it or
// TK_ERROR. Each construct leaves one value: the chosen branch, or how often its body ran.
int TFormulaEngine::parseConstruct(int tok) {
    if (Parser() != '(') return fail(ER_LEFT);
    pushMarker(opStack, markParen);
    // One part of the construct, ended by ',' (or by ')' for the last).
    auto part = [this](bool last) {
        pushMarker(opStack, markComma);
        const int t = Form();
        if (t == TK_ERROR || t != (last ? ')' : ',')) {
            fail(last ? ER_RIGHT : ER_NOTENOUGH);
            return false;
        }
        popEmitTo(markComma);
        return true;
    };
    auto counterStep = [this]() {
        program.emitNumber(1);
        program.emitOp(OP_ADD);
    };
    switch (tok) {
        case TK_CONDITION: {  // c, JZ L1, a, JMP L2, L1: b, L2:
            if (!part(false)) return TK_ERROR;
            const std::size_t toElse = program.emitJump(OP_JUMPIFZERO);
            const int branchDepth = program.stackDepth();
            if (!part(false)) return TK_ERROR;
            const std::size_t toEnd = program.emitJump(OP_JUMP);
            program.patchJump(toElse, program.size());
            program.setStackDepth(branchDepth);  // the second branch starts where the first did
            if (!part(true)) return TK_ERROR;
            program.patchJump(toEnd, program.size());
            break;
        }
        case TK_LOOP: {  // -1, L0: +1, c, JZ L9, s, POP, JMP L0, L9:
            program.emitNumber(-1);
            const std::size_t top = program.size();
            counterStep();
            if (!part(false)) return TK_ERROR;
            const std::size_t toExit = program.emitJump(OP_JUMPIFZERO);
            if (!part(true)) return TK_ERROR;
            program.emitOp(OP_POP);
            program.patchJump(program.emitJump(OP_JUMP), top);
            program.patchJump(toExit, program.size());
            break;
        }
        case TK_TILL: {  // 0, L0: +1, s, POP, c, JZ L0
            program.emitNumber(0);
            const std::size_t top = program.size();
            counterStep();
            if (!part(false)) return TK_ERROR;
            program.emitOp(OP_POP);
            if (!part(true)) return TK_ERROR;
            program.patchJump(program.emitJump(OP_JUMPIFZERO), top);
            break;
        }
        default: {  // SERIES: i, POP, -1, L0: +1, c, JZ L9, JMP L2, L1: n, POP, JMP L0,
                    //         L2: s, POP, JMP L1, L9:
            if (!part(false)) return TK_ERROR;
            program.emitOp(OP_POP);
            program.emitNumber(-1);
            const std::size_t top = program.size();
            counterStep();
            if (!part(false)) return TK_ERROR;
            const std::size_t toExit = program.emitJump(OP_JUMPIFZERO);
            const std::size_t toBody = program.emitJump(OP_JUMP);
            const std::size_t next = program.size();
            if (!part(false)) return TK_ERROR;
            program.emitOp(OP_POP);
            program.patchJump(program.emitJump(OP_JUMP), top);
            program.patchJump(toBody, program.size());
            if (!part(true)) return TK_ERROR;
            program.emitOp(OP_POP);
            program.patchJump(program.emitJump(OP_JUMP), next);
            program.patchJump(toExit, program.size());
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
    program.clear();
    errorCode = ER_Ok;
    substitutions = 0;
    sourceLength = formula.size();
    formDepth = scanDepth = 0;
    opStack.Clear();  // a failed compilation must not leave operators for the next one

    if (Form() == TK_END) {
        while (!opStack.empty())
            program.emitOp(opStack.Pop());
        if (TestUsedVars) {
            for (int i = 0; i < varCount; ++i) {
                if (!varUsed[std::size_t(i)]) {
                    errorCode = ER_VARS;
                    return false;
                }
            }
        }
        if (program.empty()) {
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
    compiled = program.code();
    compiled.push_back('\0');
    calc.reserve(program.maxStackDepth());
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
