// The emitted programs (the byte format is an external interface), and the evaluator's
// defence against malformed programs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Disassembler.h"
#include "formula/FormulaEngine.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaOpcodes.h"
#include "formula/FormulaProgram.h"

using namespace formula;

namespace {

// A formula and its expected disassembly: each instruction with its operands, separated by '; '
// and ending in STOP for compiled formulas.
struct ProgramCase {
    const char* formula;
    const char* program;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.formula;
}

// Every user and member function here returns its first argument; these tests check emitted bytes
// and refused programs, and no expected result depends on what a call returns.
TCalcItem echoReceiver(TFormulaCalc& calc) {
    return calc.Item(0);
}

// An engine with variables X, Y, Z and a module M: member F(1) with member G(), member X()
// and its setter SETX(1).
struct ModuleEngine {
    TFormulaEngine engine;
    // The order of the names fixes the variable indices X 0, Y 1 and Z 2; the formulas write them
    // in lower case and still compile to PUSHVAR 0, 1 and 2.
    StringArray names{"X", "Y", "Z"};
    ModuleEngine() {
        // M is user function 0, flagged as a module and given no receiver; ModuleWithoutFunction
        // shows that calling it directly with CALLUSER 0 0 is refused at run time.
        PTableItem m = engine.AddUserFunction("M", 0, nullptr, true);
        // The order of these calls fixes the member indices: F is member 0 of M, X is member 1 and
        // SETX is member 2. So M.X compiles to CALLMEMBER 1 0, and the assignment m.x := 5
        // compiles to CALLMEMBER 2 1.
        PTableItem f = engine.AddModuleFunction(m, "F", 1, echoReceiver);
        engine.AddModuleFunction(m, "X", 0, echoReceiver);
        engine.AddModuleFunction(m, "SETX", 1, echoReceiver);
        // G is member 0 of F, reached through the path USERMEMBERS 0; MEMBERS 0 before CALLMEMBER
        // 0 0.
        engine.AddModuleFunction(f, "G", 0, echoReceiver);
        // U becomes user function 1, hence CALLUSER 1 2 for U(x, 1).
        engine.AddUserFunction("U", 2, echoReceiver);
    }
};

class FormulaPrograms : public testing::TestWithParam<ProgramCase> {};

TEST_P(FormulaPrograms, AreEmittedAsDocumented) {
    ModuleEngine m;
    const ProgramCase& c = GetParam();
    EXPECT_EQ(disassemble(m.engine.Compile(c.formula, m.names)), c.program) << c.formula;
}

// Jump targets are byte offsets. For CONDITION(x, 2, 3), PUSHVAR 0 takes 2 bytes, JUMPIFZERO takes
// 5 (an opcode and a 4-byte target) and ends at 7, PUSHNUM takes 9 (an opcode and an 8-byte
// number) and ends at 16, and JUMP ends at 21, where the else value starts; PUSHNUM 3 ends at 30,
// the STOP. MAX(1, x) pushes the count 2 before CALLBUILTIN 29 255.
const ProgramCase programCases[] = {
    {"1 + 2", "PUSHNUM 1; PUSHNUM 2; ADD; STOP"},
    {"x - y - z", "PUSHVAR 0; PUSHVAR 1; SUB; PUSHVAR 2; SUB; STOP"},
    {"2^3^2", "PUSHNUM 2; PUSHNUM 3; POW; PUSHNUM 2; POW; STOP"},
    {"-x^2", "PUSHVAR 0; PUSHNUM 2; POW; NEG; STOP"},
    {"-x * y", "PUSHVAR 0; NEG; PUSHVAR 1; MUL; STOP"},
    {"x > 0 & y > 3", "PUSHVAR 0; PUSHNUM 0; GT; PUSHVAR 1; AND; PUSHNUM 3; GT; STOP"},
    {"x & y | z", "PUSHVAR 0; PUSHVAR 1; PUSHVAR 2; OR; AND; STOP"},
    {"x <= y <> z", "PUSHVAR 0; PUSHVAR 1; LE; PUSHVAR 2; NE; STOP"},
    {"'a' @ x", "PUSHTEXT 'a'; PUSHVAR 0; JOIN; STOP"},
    {"SIN(x)", "PUSHVAR 0; CALLBUILTIN 7 1; STOP"},
    {"MAX(1, x)", "PUSHNUM 1; PUSHVAR 0; PUSHNUM 2; CALLBUILTIN 29 255; STOP"},
    {"MAX()", "PUSHNUM 0; CALLBUILTIN 29 255; STOP"},
    {"MAX(1, 2,)", "PUSHNUM 1; PUSHNUM 2; PUSHNUM 2; CALLBUILTIN 29 255; STOP"},
    {"RND", "CALLBUILTIN 27 0; STOP"},
    {"RND()", "CALLBUILTIN 27 0; STOP"},
    {"U(x, 1)", "PUSHVAR 0; PUSHNUM 1; CALLUSER 1 2; STOP"},
    {"CONDITION(x, 2, 3)", "PUSHVAR 0; JUMPIFZERO @21; PUSHNUM 2; JUMP @30; PUSHNUM 3; STOP"},
    {"LOOP(x, y)", "PUSHNUM -1; PUSHNUM 1; ADD; PUSHVAR 0; JUMPIFZERO @34; PUSHVAR 1; POP; JUMP @9; STOP"},
    {"TILL(x, y)", "PUSHNUM 0; PUSHNUM 1; ADD; PUSHVAR 0; POP; PUSHVAR 1; JUMPIFZERO @9; STOP"},
    {"SERIES(x, y, z, 1)",
     "PUSHVAR 0; POP; PUSHNUM -1; PUSHNUM 1; ADD; PUSHVAR 1; JUMPIFZERO @57; JUMP @42; PUSHVAR 2; POP; "
     "JUMP @12; PUSHNUM 1; POP; JUMP @34; STOP"},
    {"RETURN(5) + 1", "PUSHNUM 5; STOP; PUSHNUM 1; ADD; STOP"},
    {"$a", "PUSHTEXT 'A'; CALLBUILTIN 1 1; STOP"},
    {"$x := 1", "PUSHTEXT 'X'; PUSHNUM 1; CALLBUILTIN 0 2; STOP"},
    {"$a++", "PUSHTEXT 'A'; CALLBUILTIN 5 1; STOP"},
    {"$a--", "PUSHTEXT 'A'; CALLBUILTIN 6 1; STOP"},
    {"$a[1, 2]", "PUSHTEXT 'A'; PUSHNUM 1; JOIN; PUSHTEXT '_'; JOIN; PUSHNUM 2; JOIN; CALLBUILTIN 1 1; STOP"},
    {"M.F(2).G",
     "PUSHNUM 0; PUSHNUM 2; USERMEMBERS 0; CALLMEMBER 0 1; USERMEMBERS 0; MEMBERS 0; CALLMEMBER 0 0; STOP"},
    {"M.X", "PUSHNUM 0; USERMEMBERS 0; CALLMEMBER 1 0; STOP"},
    {"m.x := 5", "PUSHNUM 0; PUSHNUM 5; USERMEMBERS 0; CALLMEMBER 2 1; STOP"},
};
INSTANTIATE_TEST_SUITE_P(Compiler, FormulaPrograms, testing::ValuesIn(programCases));

// Programs that must be refused while they run, whatever their bytes.
struct BadProgramCase {
    const char* name;
    std::string program;
};

// A PUSHNUM instruction is the opcode followed by the number as numberOperand writes it, nine
// bytes in all, as the jump offsets above show.
std::string num(double x) {
    return char(OP_PUSHNUM) + numberOperand(x);
}
// Each int becomes one byte, so opcodes and raw operand bytes can be mixed freely.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += char(c);
    return s;
}

void PrintTo(const BadProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class BadPrograms : public testing::TestWithParam<BadProgramCase> {};

// The raw bytes are loaded with a one-name variable table, so PUSHVAR 0 is valid and PUSHVAR 1 is
// out of range; LoadProgram sits outside the try, so the refusal must come from Compute.
TEST_P(BadPrograms, RaiseWrongBytecode) {
    ModuleEngine m;
    m.engine.LoadProgram(GetParam().program, {"X"});
    TCalcArray values{TCalcItem(1.0)};
    try {
        m.engine.Compute(1, values);
        // Reaching this line means the malformed program ran to its end.
        FAIL() << "no error";
    } catch (const FormulaException& e) {
        // Every malformed program yields the same message, whichever check refused it.
        EXPECT_STREQ(e.what(), "Wrong bytecode!");
    }
}

// Worked cases: BuiltinCountMismatch calls SIN, which takes 1 argument, with a count of 2;
// BuiltinBeyondTable uses 71, one past MSG at 70; AnyCountAboveStack leaves one cell yet asks for
// 3 arguments below the count; MemberCountMismatch calls F, which takes 1, with 0; JumpBeyondEnd
// targets 100 in a 5-byte program.
const BadProgramCase badPrograms[] = {
    {"UnknownByte", bytes({0x01})},
    {"MarkerByte", bytes({0x28})},
    {"TruncatedNumber", bytes({OP_PUSHNUM, 1, 2, 3})},
    {"TruncatedText", bytes({OP_PUSHTEXT, 5, 0, 0, 0, 'a'})},
    {"NegativeTextLength", bytes({OP_PUSHTEXT, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"TruncatedTextLength", bytes({OP_PUSHTEXT, 1, 0})},
    {"MissingVariableIndex", bytes({OP_PUSHVAR})},
    {"VariableBeyondTable", bytes({OP_PUSHVAR, 1})},
    {"BuiltinBeyondTable", bytes({OP_CALLBUILTIN, 71, 1})},
    {"BuiltinCountMismatch", num(1) + bytes({OP_CALLBUILTIN, 7, 2})},
    {"TruncatedCall", bytes({OP_CALLBUILTIN, 7})},
    {"UserFunctionBeyondTable", bytes({OP_CALLUSER, 2, 0})},
    {"MemberWithoutTable", bytes({OP_CALLMEMBER, 0, 0})},
    {"MembersWithoutTable", bytes({OP_MEMBERS, 0})},
    {"UserMembersBeyondTable", bytes({OP_USERMEMBERS, 9})},
    {"MemberBeyondTable", bytes({OP_USERMEMBERS, 0, OP_CALLMEMBER, 9, 0})},
    {"MemberCountMismatch", num(0) + bytes({OP_USERMEMBERS, 0, OP_CALLMEMBER, 0, 0})},
    {"MemberWithoutReceiver", bytes({OP_USERMEMBERS, 0, OP_CALLMEMBER, 1, 0})},
    {"ModuleWithoutFunction", bytes({OP_CALLUSER, 0, 0})},
    {"AddOnEmptyStack", bytes({OP_ADD})},
    {"AddOnOneCell", num(1) + bytes({OP_ADD})},
    {"CompareOnOneCell", num(1) + bytes({OP_EQ})},
    {"JoinOnOneCell", num(1) + bytes({OP_JOIN})},
    {"IntegerDivisionOnOneCell", num(1) + bytes({OP_IDIV})},
    {"PopOnEmptyStack", bytes({OP_POP})},
    {"NegateOnEmptyStack", bytes({OP_NEG})},
    {"NotOnEmptyStack", bytes({OP_NOT})},
    {"ConditionalJumpOnEmptyStack", bytes({OP_JUMPIFZERO}) + int32Operand(0)},
    {"JumpBeyondEnd", bytes({OP_JUMP}) + int32Operand(100)},
    {"NegativeJump", bytes({OP_JUMP}) + int32Operand(-1)},
    {"TruncatedJump", bytes({OP_JUMP, 0, 0})},
    {"ConditionalJumpBeyondEnd", num(0) + bytes({OP_JUMPIFZERO}) + int32Operand(1000)},
    {"AnyCountAboveStack", num(3) + bytes({OP_CALLBUILTIN, 29, 255})},
    {"AnyCount255", num(255) + bytes({OP_CALLBUILTIN, 29, 255})},
    {"AnyCountNegative", num(-1) + bytes({OP_CALLBUILTIN, 29, 255})},
    {"AnyCountNaN", num(std::nan("")) + bytes({OP_CALLBUILTIN, 29, 255})},
    {"AnyCountText", bytes({OP_PUSHTEXT, 1, 0, 0, 0, '0', OP_CALLBUILTIN, 29, 255})},
    {"AnyCountOnEmptyStack", bytes({OP_CALLBUILTIN, 29, 255})},
    {"FixedCountAboveStack", num(1) + bytes({OP_CALLBUILTIN, 39, 3})},
};
// The lambda names each test after its case, so every name must be unique and valid as a gtest
// name.
INSTANTIATE_TEST_SUITE_P(Evaluator, BadPrograms, testing::ValuesIn(badPrograms),
                         [](const auto& info) { return info.param.name; });

TEST(GoodPrograms, EdgeCasesAreComputed) {
    ModuleEngine m;
    // A jump to the very end ends the program; a program leaving nothing gives the empty text.
    m.engine.LoadProgram(bytes({OP_JUMP}) + int32Operand(5), {});
    EXPECT_EQ(m.engine.Compute(), "");
    EXPECT_EQ(m.engine.ComputeN(), 0);
    // Bytes after a stop are never looked at.
    m.engine.LoadProgram(num(4) + bytes({OP_STOP, 0x01, 0x02}), {});
    EXPECT_EQ(m.engine.Compute(), "4");
    // The variable cells a program reads are the values given, in order.
    m.engine.LoadProgram(bytes({OP_PUSHVAR, 1, OP_PUSHVAR, 0, OP_SUB}), {"A", "B"});
    // PUSHVAR 1 reads B = 10 and PUSHVAR 0 reads A = 1, then SUB takes the later push from the
    // earlier one, giving 10 - 1 = 9; the program has no STOP and ends at its last byte.
    EXPECT_EQ(m.engine.ComputeN(2, {TCalcItem(1.0), TCalcItem(10.0)}), 9);
}

}  // namespace

namespace {

// The program follows the depth of the value stack while it is emitted.
TEST(FormulaProgramDepth, FollowsTheValueStack) {
    FormulaProgram p;
    p.emitNumber(1);
    p.emitVariable(0);
    p.emitText("a");
    // Three pushes make depth 3; ADD pops two cells and pushes one, leaving 2, whatever the
    // operand types.
    p.emitOp(OP_ADD);
    EXPECT_EQ(p.stackDepth(), 2);
    // NEG keeps the depth at 2 and MUL brings it to 1, while the maximum stays 3.
    p.emitOp(OP_NEG);
    p.emitOp(OP_MUL);
    EXPECT_EQ(p.stackDepth(), 1);
    EXPECT_EQ(p.maxStackDepth(), 3);

    // MAX(x, y, z): three arguments and their count become one result.
    p.clear();
    p.emitVariable(0);
    p.emitVariable(1);
    p.emitVariable(2);
    p.emitNumber(3);
    // The depth goes from 4, three arguments plus the count cell, down to 1 after the any-count
    // call marked by 0xFF.
    p.emitCall(OP_CALLBUILTIN, findBuiltin("MAX"), 0xFF, 3);
    EXPECT_EQ(p.stackDepth(), 1);
    EXPECT_EQ(p.maxStackDepth(), 4);
    // RND takes a new cell; a member call replaces its receiver and argument.
    p.emitCall(OP_CALLBUILTIN, findBuiltin("RND"), 0, 0);
    EXPECT_EQ(p.stackDepth(), 2);
    MemberPath path;
    path.add(0);
    p.emitNumber(7);
    // The depth is 3 before this call; the member call consumes two cells and pushes its result,
    // leaving 2, and its path emits USERMEMBERS 0 first.
    p.emitCall(OP_CALLMEMBER, 0, 1, 2, path);
    EXPECT_EQ(p.stackDepth(), 2);
    // Only the code from the last PUSHNUM 7 onward is compared, which skips the MAX and RND part.
    EXPECT_EQ(disassemble(p.code()).substr(disassemble(p.code()).rfind("PUSHNUM 7")),
              "PUSHNUM 7; USERMEMBERS 0; CALLMEMBER 0 1");

    // CONDITION(c, a, b): both branches start from the depth after the test.
    p.clear();
    p.emitVariable(0);
    // emitJump returns the place of the target for later patching; JUMPIFZERO pops the test, so
    // branch is 0.
    const std::size_t toElse = p.emitJump(OP_JUMPIFZERO);
    const int branch = p.stackDepth();
    p.emitNumber(1);
    const std::size_t toEnd = p.emitJump(OP_JUMP);
    p.patchJump(toElse, p.size());
    // The else branch starts without the then value on the stack, so the depth is rewound to
    // branch; without this the depth would end at 2 and the maximum would also be 2.
    p.setStackDepth(branch);
    p.emitNumber(2);
    p.patchJump(toEnd, p.size());
    EXPECT_EQ(p.stackDepth(), 1);
    // A maximum of 1 shows that clear also reset the earlier maximum of 4.
    EXPECT_EQ(p.maxStackDepth(), 1);
    // These are the same bytes that CONDITION(x, 2, 3) compiles to, minus the final STOP.
    EXPECT_EQ(disassemble(p.code()), "PUSHVAR 0; JUMPIFZERO @21; PUSHNUM 1; JUMP @30; PUSHNUM 2");
}

}  // namespace
