// TFormulaEngine: compiles a formula text into a compact byte program (FormulaOpcodes.h) and
// runs it to a number or a text. The language has numbers, texts, caller variables, operators,
// 71 built-in functions, functions and modules registered by the caller, textual constants
// (which define the keyword forms IF/THEN/ELSE, WHILE, BEGIN/END, AND, OR, ...) and control
// constructs (CONDITION, LOOP, TILL, SERIES, RETURN).
//
// The implementation is split by concern: FormulaScanner.cpp (tokens, constants, positions),
// FormulaCompiler.cpp (grammar, registration) writing through FormulaProgram.h (the program
// and its emitters), FormulaEvaluator.cpp (execution and variables), FormulaFunctions.cpp
// (the built-in library).
//
// Errors: Test reports formula errors through errorCode and never raises; everything else
// raises FormulaException. One engine is used by one thread at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/CalcItem.h"
#include "formula/FormulaCalc.h"
#include "formula/FormulaException.h"
#include "formula/FormulaFastPath.h"
#include "formula/FormulaHost.h"
#include "formula/FormulaProgram.h"
#include "formula/FormulaTable.h"
#include "formula/Utf8.h"

namespace formula {

using StringArray = std::vector<std::string>;

enum TFormulaError : unsigned char {
    ER_Ok = 0,
    ER_ILLEGAL = 1,    // "Illegal character"
    ER_UNKNOWN = 2,    // "Unknown identifier"
    ER_RIGHT = 3,      // "\")\" expected"
    ER_LEFT = 4,       // "\"(\" expected"
    ER_SYNTAX = 5,     // "Syntax error"
    ER_VARS = 6,       // "Variable not used"
    ER_NOTENOUGH = 7,  // "Not enough parameters"
};

class TFormulaEngine {
  public:
    TFormulaEngine();
    TFormulaEngine(const TFormulaEngine&) = delete;
    TFormulaEngine& operator=(const TFormulaEngine&) = delete;

    // --- compiling -------------------------------------------------------------------------
    // Compiles into the working program without raising. On false, errorCode, GetPos(),
    // GetSPos() and line tell what went wrong and where. varNames holds at least varCount
    // names (at most 255); with varCount 0 the variables of the previous compilation stay.
    // Raises FormulaException only for a varCount the names cannot supply.
    bool Test(const std::string& formula, int varCount, const StringArray& varNames);
    // Compiles and returns the program (ending with one 0x00), which Compute then runs.
    // Raises FormulaException(ErrString()) when the formula is wrong.
    std::string Compile(const std::string& formula, int varCount, const StringArray& varNames);
    std::string Compile(const std::string& formula, const StringArray& varNames = {});

    // The message of errorCode, with the illegal character or the unknown identifier.
    std::string ErrString() const;
    // Where the last scan stopped, in the caller's formula (constant expansions compensated):
    // 1-based character index, column, and line (the public field `line`).
    int GetPos() const { return pos - continuationBytes + posShift; }
    int GetSPos() const { return col + colShift; }

    // Registers a function; names must be unique (built-ins included, any letter case).
    // paramCount is -1 (any number) or 0..254. Raises "Function already defined" or
    // "To many user functions defined". The returned row stays valid for the engine's life.
    PTableItem AddUserFunction(const std::string& name, int paramCount, pformulafunction func,
                               bool isModule = false);
    // Adds a member to a module (or to a member, which makes nested modules). A member named
    // SETX is what "m.x := v" calls. Raises "Function already defined" or
    // "To many functions defined".
    PTableItem AddModuleFunction(PTableItem parent, const std::string& name, int paramCount,
                                 pformulafunction func, bool isModule = false);
    // Registers a textual constant; raises "Constant already defined".
    void AddUserConstant(const std::string& name, const std::string& value);

    // --- computing -------------------------------------------------------------------------
    // Run the program of the last Compile with the first valueCount cells of values as the
    // variables (in the order of the names given to Compile; extra cells are ignored) and
    // return the final top as text or number. A computation stopped through stopRequested
    // in step mode returns the empty text or 0; so does a program that leaves nothing.
    std::string Compute(int valueCount, const TCalcArray& values);
    std::string Compute() { return Compute(0, {}); }
    double ComputeN(int valueCount, const TCalcArray& values);
    double ComputeN() { return ComputeN(0, {}); }
    std::string ComputeStr(const std::string& formula, int varCount, const StringArray& varNames,
                           const TCalcArray& values);
    double ComputeStrN(const std::string& formula, int varCount, const StringArray& varNames,
                       const TCalcArray& values);
    // The execution loop; the result is left on the value stack. Raises FormulaException.
    void IntCompute(const std::string& program, int valueCount, const TCalcArray& values);
    // Makes a stored program the one Compute runs, with its variable names (as Compile would).
    void LoadProgram(const std::string& program, const StringArray& varNames);
    const std::string& Compiled() const { return compiled; }

    // --- variables (the caller's, and those a formula defines while it runs) ---------------
    int FindVar(const std::string& name) const;  // index or -1
    void SetVar(const std::string& name, const TCalcItem& item);
    TCalcItem& GetVar(const std::string& name);
    TCalcItem& IncVar(const std::string& name);
    TCalcItem& DecVar(const std::string& name);
    void AddVar(const std::string& name, const TCalcItem& item);

    // --- settings --------------------------------------------------------------------------
    bool stopRequested = false;   // set by an event handler in step mode to end a computation
    bool Step = false;            // before each instruction: check stopRequested, run host events
    bool TestUsedVars = false;    // every caller variable must occur in the formula
    bool CaseSensitive = false;   // identifiers keep their case, variables match as typed
    bool UnQuotedString = false;  // an unknown identifier is a text literal
    // Number-only programs run on a faster path with identical results (FormulaFastPath.h);
    // off, every computation takes the general evaluator.
    bool UseFastPath = true;
    bool HasFastPath() const { return fastPath.ready(); }  // the compiled program qualifies

    void SetHost(FormulaHost* newHost) { host = newHost; }  // not owned; nullptr for none
    FormulaHost* Host() const { return host; }
    TFormulaCalc& Calc() { return calc; }
    // A pseudo-random number 0 <= r < 1 (RND) and reseeding from the clock (RANDOMIZE).
    double Random();
    void Randomize();

    TFormulaError errorCode = ER_Ok;
    int line = 1;

  private:
    // scanner (FormulaScanner.cpp)
    int Parser(bool peek = false, bool acceptUnknown = false, bool memberMode = false);
    int scan(bool acceptUnknown, bool memberMode);
    int scanOnce(bool acceptUnknown, bool memberMode);
    int scanOperator(char c);
    bool nextTokenIs(int wanted);
    void skipBlanks();
    // The working copy's byte at the 1-based position p (see base).
    std::size_t at(int p) const { return std::size_t(base + p - 1); }
    char ch() const { return source[at(pos)]; }
    char peekChar(int ahead) const;
    // Consumes one byte; the column counts characters, so the bytes that continue a UTF-8
    // character move pos but not the column.
    void advance() {
        if (isContinuationByte(ch()))
            ++continuationBytes;
        else
            ++col;
        ++pos;
    }
    void substitute(int start, int length, const std::string& value);
    // The place the scanner may come back to: position, column, line and the bytes counted.
    struct ScanMark {
        int pos, col, line, continuationBytes;
    };
    ScanMark mark() const { return {pos, col, line, continuationBytes}; }
    void rewind(const ScanMark& m) {
        pos = m.pos;
        col = m.col;
        line = m.line;
        continuationBytes = m.continuationBytes;
    }
    int scanError(TFormulaError code);

    // compiler (FormulaCompiler.cpp)
    int Form();
    int operand(int tok);
    int parseCall(FormulaOpcode kind, int index, PTableItem row);
    int callArgs(PTableItem row, int index, MemberPath& path);
    int memberAccess(PTableItem row, int index, MemberPath& path);
    int parseDynamic();
    int parseConstruct(int tok);
    int parenthesized(OperatorEntry::Kind marker);
    int fail(TFormulaError code);
    void popEmitTo(OperatorEntry::Kind marker);
    void emitWaitingCall(const MemberPath& path, int count);
    PTableItem newItem(const std::string& name, int paramCount, pformulafunction func, bool isModule);

    // evaluator (FormulaEvaluator.cpp)
    template <bool StepMode>
    void run(const std::string& program);
    // Cuts the variables back to those of the last compilation and copies the given values in.
    void prepareVariables(int valueCount, const TCalcArray& values) {
        const std::size_t n = std::size_t(varCount);
        if (varNames.size() != n) dropDefinedVariables();
        std::size_t given = valueCount < 0 ? 0 : std::size_t(valueCount);
        if (given > n) given = n;
        if (given > values.size()) given = values.size();
        TCalcItem* const dst = varValues.data();
        const TCalcItem* const src = values.data();
        for (std::size_t i = 0; i < given; ++i)
            assignCell(dst[i], src[i]);
    }
    void dropDefinedVariables();
    bool runCompiled(int valueCount, const TCalcArray& values, double& result, bool& empty);
    std::string varKey(const std::string& name) const;
    int findVarKey(const std::string& key) const;  // index or -1

    int posShift = 0;
    int colShift = 0;
    int pos = 1;
    int varCount = 0;
    int col = 1;

    TFormulaStack opStack;
    TFormulaCalc calc;
    // The working copy of the formula with a NUL appended; constant expansion rewrites it.
    // Byte p (1-based) of the working text is source[base + p - 1]. An expansion moves only
    // the few bytes the scanner may still come back to (from keepFrom on) and keeps the rest
    // of the formula where it is, so that expanding costs the same anywhere in a long text.
    // The bytes before keepFrom are never read again.
    std::string source;
    std::ptrdiff_t base = 0;
    int keepFrom = 1 << 30;     // earliest position a peek may rewind to; none: a large value
    int continuationBytes = 0;  // UTF-8 continuation bytes before pos (positions count characters)
    FormulaProgram program;     // the program being compiled
    std::string tokenText;
    StringArray varNames;
    // Variables by name: the key of a name (upper-cased unless CaseSensitive) to the index of
    // its first occurrence in varNames. Rebuilt when the names are replaced or cut, or when
    // CaseSensitive has changed since.
    mutable std::unordered_map<std::string, int> varIndex;
    mutable bool varIndexValid = false;
    mutable bool varIndexCaseSensitive = false;
    TCalcArray varValues;
    double tokenValue = 0;
    std::vector<bool> varUsed;
    ATableItem userFunctions;
    std::vector<TConstItem> constants;
    std::string compiled;
    TFormulaFastPath fastPath;  // the compiled program on the fast path, when it qualifies

    std::deque<FTableItem> itemStore;  // owns every user function and member row
    FormulaHost* host = nullptr;
    std::mt19937_64 rng;
    int scanDepth = 0;             // nesting of peeks inside the scanner
    int formDepth = 0;             // nesting of chains inside the compiler
    long substitutions = 0;        // constant expansions in this compilation
    std::size_t sourceLength = 0;  // length of the formula as given
};

}  // namespace formula
