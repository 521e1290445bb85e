// The evaluator of TFormulaEngine: runs a byte program over the value stack, and the variable
// operations used by the caller and by SET, VAL, INC, DEC, DEFINE and DEFINES.
// A program may come from a file, so every operand, index, count and jump is checked before
// use; anything out of place raises "Wrong bytecode!".
#include <bit>
#include <cstdint>

#include "formula/FormulaEngine.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaOpcodes.h"
#include "formula/TextCase.h"

namespace formula {

// Runs a compiled byte program for the engine, through the number-only fast path when it applies
// and otherwise through a general interpreter over the value stack calc, and keeps the variables
// that programs read. Compute and ComputeN call runCompiled, which copies the caller's values into
// varValues and tries the fast path; when it declines, IntCompute prepares the variables again and
// run interprets each opcode, leaving the result on calc. varNames and varValues are parallel
// vectors: the first varCount cells are the loaded variables, later ones come from AddVar, and a
// name index is built lazily over them. Cutting both back to varCount removes the added variables
// and forces that index to be rebuilt.
void TFormulaEngine::dropDefinedVariables() {
    varNames.resize(std::size_t(varCount));
    varValues.resize(std::size_t(varCount));
    varIndexValid = false;
}

// Clearing the stop flag here keeps a stop requested during an earlier step-mode run from ending
// this one; Step picks one of two instantiations, so the non-step loop has no per-instruction
// check.
void TFormulaEngine::IntCompute(const std::string& program, int valueCount, const TCalcArray& values) {
    calc.Clear();
    prepareVariables(valueCount, values);
    errorCode = ER_Ok;
    stopRequested = false;
    if (Step)
        run<true>(program);
    else
        run<false>(program);
}

// ip stays within [0, n] throughout: the loop runs only while ip < n, operands are read only after
// need confirms their bytes, and a jump may target n at most, which just ends the loop. table
// keeps the member table chosen by the last OP_USERMEMBERS or OP_MEMBERS across later
// instructions.
template <bool StepMode>
void TFormulaEngine::run(const std::string& program) {
    const unsigned char* const p = reinterpret_cast<const unsigned char*>(program.data());
    const std::size_t n = program.size();
    std::size_t ip = 0;
    const ATableItem* table = nullptr;  // the current member table
    TFormulaCalc& c = calc;

    // Since ip never exceeds n, n - ip is the count of bytes left and cannot wrap.
    auto need = [&](std::size_t bytes) {
        if (n - ip < bytes) throwWrongBytecode();
    };
    // Reads the 4-byte target without advancing ip; it is read as signed, so a value with the top
    // bit set is negative and refused.
    auto jumpTarget = [&]() {
        need(4);
        const auto target = std::int32_t(std::uint32_t(readOperand(p + ip, 4)));
        if (target < 0 || std::size_t(target) > n) throwWrongBytecode();
        return std::size_t(target);
    };
    // The count byte of a call must be the callee's parameter count.
    auto checkCount = [](const FTableItem& f, int count) {
        if (count != (f.paramCount & 0xFF) || !f.func) throwWrongBytecode();
    };

    while (ip < n) {
        // A stop request is honoured before each instruction, and a host, when set, processes its
        // events between instructions.
        if constexpr (StepMode) {
            if (stopRequested) return;
            if (host) host->processEvents();
        }
        switch (p[ip++]) {
            case OP_STOP:
                return;
            case OP_NOT:
                c.cNOT();
                break;
            case OP_MOD:
                c.cMod();
                break;
            case OP_AND:
                c.cAND();
                break;
            case OP_MUL:
                c.Mult();
                break;
            case OP_ADD:
                c.Plus();
                break;
            case OP_SUB:
                c.Minus();
                break;
            case OP_DIV:
                c.Division();
                break;
            case OP_LT:
                c.LT();
                break;
            case OP_EQ:
                c.EQ();
                break;
            case OP_GT:
                c.GT();
                break;
            case OP_JOIN:
                c.PlusS();
                break;
            case OP_IDIV:
                c.cDiv();
                break;
            case OP_POW:
                c.Pow();
                break;
            case OP_OR:
                c.cOR();
                break;
            case OP_XOR:
                c.cXOR();
                break;
            case OP_LE:
                c.LE();
                break;
            case OP_GE:
                c.GE();
                break;
            case OP_NEG:
                c.Uminus();
                break;
            case OP_NE:
                c.NE();
                break;
            case OP_PUSHVAR: {
                need(1);
                const std::size_t index = p[ip++];
                // Checked against varValues, not varCount, so variables added by AddVar can be
                // read too.
                if (index >= varValues.size()) throwWrongBytecode();
                c.Push(varValues[index]);
                break;
            }
            case OP_PUSHNUM: {
                need(8);
                c.PushN(std::bit_cast<double>(readOperand(p + ip, 8)));
                ip += 8;
                break;
            }
            case OP_PUSHTEXT: {
                need(4);
                // For example, with 5 bytes left after the length field a length of 6 throws; a
                // length above INT32_MAX reads as negative and throws too.
                const auto length = std::int32_t(std::uint32_t(readOperand(p + ip, 4)));
                ip += 4;
                if (length < 0 || std::size_t(length) > n - ip) throwWrongBytecode();
                c.PushS(std::string_view(program.data() + ip, std::size_t(length)));
                ip += std::size_t(length);
                break;
            }
            case OP_POP:
                c.Drop();
                break;
            case OP_JUMP:
                ip = jumpTarget();
                break;
            case OP_JUMPIFZERO: {
                // The target is validated before the condition is popped, so a bad jump throws
                // even when not taken; a nonzero condition steps over the 4 operand bytes.
                const std::size_t target = jumpTarget();
                if (c.PopN() != 0)
                    ip += 4;
                else
                    ip = target;
                break;
            }
            case OP_USERMEMBERS: {
                need(1);
                const std::size_t index = p[ip++];
                if (index >= userFunctions.size()) throwWrongBytecode();
                table = &userFunctions[index]->members;
                break;
            }
            case OP_MEMBERS: {
                need(1);
                const std::size_t index = p[ip++];
                // table is null until an OP_USERMEMBERS, so a member access without one is
                // rejected.
                if (!table || index >= table->size()) throwWrongBytecode();
                table = &(*table)[index]->members;
                break;
            }
            case OP_CALLMEMBER: {
                need(2);
                const std::size_t index = p[ip];
                const int count = p[ip + 1];
                ip += 2;
                if (!table || index >= table->size()) throwWrongBytecode();
                const FTableItem& f = *(*table)[index];
                checkCount(f, count);
                c.DoFunction(f.func, count, true);
                break;
            }
            case OP_CALLBUILTIN: {
                need(2);
                const std::size_t index = p[ip];
                const int count = p[ip + 1];
                ip += 2;
                if (index >= builtins.size() || count != (builtins[index].paramCount & 0xFF))
                    throwWrongBytecode();
                c.DoFunction(builtins[index].func, count, false);
                break;
            }
            case OP_CALLUSER: {
                need(2);
                const std::size_t index = p[ip];
                const int count = p[ip + 1];
                ip += 2;
                if (index >= userFunctions.size()) throwWrongBytecode();
                const FTableItem& f = *userFunctions[index];
                checkCount(f, count);
                c.DoFunction(f.func, count, false);
                break;
            }
            default:
                throwWrongBytecode();
        }
    }
}

// Runs the compiled program; true when the fast path computed it into result and empty,
// false when the general evaluator ran it and left the result on the value stack.
bool TFormulaEngine::runCompiled(int valueCount, const TCalcArray& values, double& result, bool& empty) {
    // Step mode always takes the general evaluator, which alone checks for stop requests and lets
    // the host process events.
    if (UseFastPath && !Step && fastPath.ready()) {
        calc.Clear();
        // prepareVariables written out, noting on the way whether every value given is a number.
        // It runs before every fast computation; sharing the function measured 10 to 20 % slower.
        // When the fast path declines, IntCompute copies once more: texts only get here rarely.
        const std::size_t n = std::size_t(varCount);
        // A differing size means AddVar appended variables; they are dropped so varValues is again
        // exactly as long as the variable count the fast path was built for.
        if (varNames.size() != n) dropDefinedVariables();
        // For example, varCount 3 with 5 values copies 3 cells, and a negative count copies none;
        // cells past given keep their earlier contents.
        std::size_t given = valueCount < 0 ? 0 : std::size_t(valueCount);
        if (given > n) given = n;
        if (given > values.size()) given = values.size();
        TCalcItem* const dst = varValues.data();
        const TCalcItem* const src = values.data();
        // Numbers are copied without a branch; a text, rare here, is copied afterwards.
        unsigned kinds = 0;
        // kinds ORs together every given type; both fields of each cell are copied unconditionally
        // so this loop has no branch.
        for (std::size_t i = 0; i < given; ++i) {
            dst[i].numValue = src[i].numValue;
            dst[i].dataType = src[i].dataType;
            kinds |= src[i].dataType;
        }
        const bool allNumbers = kinds == fdtnumber;
        // Cells whose type is not fdtnumber got only numValue and dataType above; assignCell
        // copies them fully.
        if (!allNumbers) {
            for (std::size_t i = 0; i < given; ++i)
                if (src[i].dataType != fdtnumber) assignCell(dst[i], src[i]);
        }
        // With every variable given, the types alone decide; otherwise fastPath.accepts judges all
        // of varValues, including cells kept from before.
        if (given == n ? allNumbers : fastPath.accepts(varValues)) {
            errorCode = ER_Ok;
            stopRequested = false;
            result = fastPath.run(varValues, empty);
            return true;
        }
    }
    IntCompute(compiled, valueCount, values);
    return false;
}

std::string TFormulaEngine::Compute(int valueCount, const TCalcArray& values) {
    double result;
    bool empty;
    // An empty fast result means the program left nothing on its stack.
    if (runCompiled(valueCount, values, result, empty)) return empty ? std::string() : numberToText(result);
    // An interrupted step-mode run or an empty stack yields an empty string rather than a pop.
    if ((Step && stopRequested) || calc.count == 0) return {};
    return calc.PopS();
}

double TFormulaEngine::ComputeN(int valueCount, const TCalcArray& values) {
    double result;
    bool empty;
    if (runCompiled(valueCount, values, result, empty)) return empty ? 0 : result;
    if ((Step && stopRequested) || calc.count == 0) return 0;
    return calc.PopN();
}

std::string TFormulaEngine::ComputeStr(const std::string& formula, int count, const StringArray& names,
                                       const TCalcArray& values) {
    // The one count serves both for the names compiled and for the values bound, which are matched
    // to variables by position.
    Compile(formula, count, names);
    return Compute(count, values);
}

double TFormulaEngine::ComputeStrN(const std::string& formula, int count, const StringArray& names,
                                   const TCalcArray& values) {
    Compile(formula, count, names);
    return ComputeN(count, values);
}

void TFormulaEngine::LoadProgram(const std::string& program, const StringArray& names) {
    // Larger name lists are refused; every loaded variable is marked used, and the name index is
    // rebuilt on the next lookup.
    if (names.size() > 255) throw FormulaException("Wrong variable count");
    varCount = int(names.size());
    varNames = names;
    varValues.resize(names.size());
    varUsed.assign(names.size(), true);
    varIndexValid = false;
    compiled = program;
    fastPath.build(compiled, varCount);
}

std::string TFormulaEngine::varKey(const std::string& name) const {
    return CaseSensitive ? name : upperCaseAscii(name);
}

int TFormulaEngine::findVarKey(const std::string& key) const {
    // The keys depend on CaseSensitive, so a change of that flag also forces a rebuild. emplace
    // keeps the first of two names with one key, so the lower index wins.
    if (!varIndexValid || varIndexCaseSensitive != CaseSensitive) {
        varIndex.clear();
        for (std::size_t i = 0; i < varNames.size(); ++i)
            varIndex.emplace(varKey(varNames[i]), int(i));
        varIndexCaseSensitive = CaseSensitive;
        varIndexValid = true;
    }
    const auto found = varIndex.find(key);
    return found == varIndex.end() ? -1 : found->second;
}

int TFormulaEngine::FindVar(const std::string& name) const {
    return findVarKey(varKey(name));
}

void TFormulaEngine::SetVar(const std::string& name, const TCalcItem& item) {
    assignCell(GetVar(name), item);
}

TCalcItem& TFormulaEngine::GetVar(const std::string& name) {
    const int i = FindVar(name);
    if (i < 0) throw FormulaException("Variable " + name + " do not exists");
    return varValues[std::size_t(i)];
}

TCalcItem& TFormulaEngine::IncVar(const std::string& name) {
    const int i = FindVar(name);
    if (i < 0) throw FormulaException("Variable do not exists");
    TCalcItem& v = varValues[std::size_t(i)];
    setN(v, getN(v) + 1);
    return v;
}

TCalcItem& TFormulaEngine::DecVar(const std::string& name) {
    const int i = FindVar(name);
    if (i < 0) throw FormulaException("Variable do not exists");
    TCalcItem& v = varValues[std::size_t(i)];
    setN(v, getN(v) - 1);
    return v;
}

void TFormulaEngine::AddVar(const std::string& name, const TCalcItem& item) {
    if (FindVar(name) >= 0) throw FormulaException("Variable already exists");
    // Loaded and added variables together are limited by the value stack depth calc.maxDepth.
    if (varNames.size() >= calc.maxDepth) throw FormulaException("Too many variables");
    varNames.push_back(name);
    varValues.push_back(item);
    // An invalid index will be rebuilt with this name on the next lookup, so only a valid one
    // needs extending. A later runCompiled that takes the fast-path branch drops the variable
    // again.
    if (varIndexValid) varIndex.emplace(varKey(name), int(varNames.size() - 1));
}

}  // namespace formula
