// The number-only fast path (see FormulaFastPath.h).
#include "formula/FormulaFastPath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "formula/FormulaFunctions.h"
#include "formula/FormulaMath.h"
#include "formula/FormulaOpcodes.h"

namespace formula {

namespace {

// Translates a compiled byte program into a short list of number-only instructions and runs them.
// build walks the bytes once, tracking stack depth to refuse underflow and to size the stack, maps
// each supported opcode to a code, and fuses common patterns, such as a variable followed by an
// operator, into single instructions. On any text, jump, user function, member or unknown opcode
// it clears ops and returns false. run then executes ops against the caller's variables, reading
// only numValue, with the top of the stack held in a local register. ops, usedVars and stack are
// the state build leaves for run, so run depends on a build that returned true.
enum Code : std::uint8_t {
    F_STOP,
    F_NUM,
    F_VAR,
    // binary operators on the two top cells
    F_ADD,
    // ADD, SUB, MUL, DIV and POW keep this order in every family below, because build derives
    // fused codes by offset; for example, F_SUB gives F_ADD_V + (F_SUB - F_ADD) = F_SUB_V.
    F_SUB,
    F_MUL,
    F_DIV,
    F_POW,
    F_IDIV,
    F_MOD,
    F_EQ,
    F_NE,
    F_LT,
    F_LE,
    F_GT,
    F_GE,
    F_AND,
    F_OR,
    F_XOR,
    // fused: the right operand is a variable (V) or a constant (K)
    F_ADD_V,
    F_SUB_V,
    F_MUL_V,
    F_DIV_V,
    F_ADD_K,
    F_SUB_K,
    F_MUL_K,
    F_DIV_K,
    F_POW_K,
    F_SQUARE,
    // fused pushes: variable op variable, variable op constant, a variable's square, f(variable)
    F_ADD_VV,
    F_SUB_VV,
    F_MUL_VV,
    F_DIV_VV,
    F_ADD_VK,
    F_SUB_VK,
    F_MUL_VK,
    F_DIV_VK,
    F_SQUARE_V,
    F_FUNC_V,
    F_ADD_SQUARE_V,  // add a variable's square
    F_ADD_MUL_VV,    // add the product of two variables
    F_VAR2,          // push two variables
    F_NEG,
    F_NOT,
    F_FUNC,  // unary numeric built-in
    // F_MAX to F_COUNT are the statistic codes; run handles F_MAX and F_MIN in their own cases and
    // the rest in its default branch, where any code not listed counts as F_COUNT.
    F_MAX,
    F_MIN,
    F_SUM,
    F_SUMSQ,
    F_AVG,
    F_STDDEV,
    F_STDDEVP,
    F_VARIANCE,
    F_VARIANCEP,
    F_COUNT,
    F_IFF,
};

// The numeric built-ins the fast path runs itself, by name.
using Unary = double (*)(double);
// Pairs a built-in's name, resolved by builtinIndex when fastBuiltins is first built, with the
// function run calls.
struct UnaryBuiltin {
    const char* name;
    Unary func;
};
// INT truncates toward zero, so INT(-2.5) is -2.
const UnaryBuiltin unaryBuiltins[] = {
    {"SIN", [](double x) { return std::sin(x); }},     {"COS", [](double x) { return std::cos(x); }},
    {"TAN", [](double x) { return std::tan(x); }},     {"LOG", [](double x) { return std::log(x); }},
    {"LG", [](double x) { return std::log10(x); }},    {"EXP", [](double x) { return std::exp(x); }},
    {"SQRT", [](double x) { return std::sqrt(x); }},   {"INT", [](double x) { return std::trunc(x); }},
    {"FRAC", [](double x) { return math::frac(x); }},  {"ABS", [](double x) { return std::fabs(x); }},
    {"ATAN", [](double x) { return std::atan(x); }},   {"ASIN", [](double x) { return std::asin(x); }},
    {"ACOS", [](double x) { return std::acos(x); }},   {"ASINH", [](double x) { return std::asinh(x); }},
    {"ACOSH", [](double x) { return std::acosh(x); }}, {"ATANH", [](double x) { return std::atanh(x); }},
    {"COSH", [](double x) { return std::cosh(x); }},   {"SINH", [](double x) { return std::sinh(x); }},
    {"TANH", [](double x) { return std::tanh(x); }},   {"SIGN", [](double x) { return math::sign(x); }},
};
// The statistics taking any number of arguments.
struct StatisticBuiltin {
    const char* name;
    Code code;
};
// COUNT is here so it gets a variable argument count like the others; run returns that count and
// ignores the values.
const StatisticBuiltin statisticBuiltins[] = {
    {"MAX", F_MAX},
    {"MIN", F_MIN},
    {"AVG", F_AVG},
    {"STDDEV", F_STDDEV},
    {"STDDEVP", F_STDDEVP},
    {"SUM", F_SUM},
    {"SUMOFSQUARES", F_SUMSQ},
    {"COUNT", F_COUNT},
    {"VARIANCE", F_VARIANCE},
    {"VARIANCEP", F_VARIANCEP},
};

// What the fast path does with each built-in, by the index programs call it by.
struct FastBuiltin {
    Unary unary = nullptr;  // a unary numeric function
    // -1 when not a statistic, otherwise a code from F_MAX to F_COUNT.
    int statistic = -1;     // a statistic's code
    // Set only for IFF, which build accepts with exactly three arguments.
    bool iff = false;
};
const std::array<FastBuiltin, builtinCount>& fastBuiltins() {
    // A function-local static, built once on first use; built-ins in neither list keep the
    // defaults, and build gives up on them.
    static const std::array<FastBuiltin, builtinCount> table = [] {
        std::array<FastBuiltin, builtinCount> t{};
        for (const UnaryBuiltin& u : unaryBuiltins)
            t[std::size_t(builtinIndex(u.name))].unary = u.func;
        for (const StatisticBuiltin& st : statisticBuiltins)
            t[std::size_t(builtinIndex(st.name))].statistic = st.code;
        t[std::size_t(builtinIndex("IFF"))].iff = true;
        return t;
    }();
    return table;
}

// -1 for any byte that is not a two-operand operator sends build on to its other cases.
int binaryCode(std::uint8_t op) {
    switch (op) {
        case OP_ADD:
            return F_ADD;
        case OP_SUB:
            return F_SUB;
        case OP_MUL:
            return F_MUL;
        case OP_DIV:
            return F_DIV;
        case OP_POW:
            return F_POW;
        case OP_IDIV:
            return F_IDIV;
        case OP_MOD:
            return F_MOD;
        case OP_EQ:
            return F_EQ;
        case OP_NE:
            return F_NE;
        case OP_LT:
            return F_LT;
        case OP_LE:
            return F_LE;
        case OP_GT:
            return F_GT;
        case OP_GE:
            return F_GE;
        case OP_AND:
            return F_AND;
        case OP_OR:
            return F_OR;
        case OP_XOR:
            return F_XOR;
        default:
            return -1;
    }
}

}  // namespace

void TFormulaFastPath::clear() {
    ops.clear();
    usedVars.clear();
}

bool TFormulaFastPath::build(const std::string& p, int varCount) {
    clear();
    std::vector<Op> out;
    // depth counts the cells the program has on its stack at this point; each opcode checks it
    // before popping, so a program that would read below its stack is refused.
    int depth = 0, maxDepth = 0;
    std::size_t ip = 0;
    auto give_up = [&]() {
        clear();
        return false;
    };
    while (ip < p.size()) {
        const auto byte = static_cast<std::uint8_t>(p[ip++]);
        const FormulaOpcodeInfo& info = opcodeInfo(byte);
        // op starts zeroed, that is as F_STOP; an unknown byte or an operand running past the end
        // refuses the program.
        if (!info.name || p.size() - ip < info.operandBytes) return give_up();
        Op op{};
        // Bytes after OP_STOP are never examined.
        if (byte == OP_STOP) break;
        if (byte == OP_PUSHNUM) {
            op.code = F_NUM;
            op.k = std::bit_cast<double>(readOperand(p, ip, 8));
            ++depth;
        } else if (byte == OP_PUSHVAR) {
            const auto index = std::uint16_t(readOperand(p, ip, 1));
            // Only loaded variables qualify; indexes from varCount up belong to variables AddVar
            // adds, which runCompiled drops before any fast run.
            if (index >= varCount) return give_up();
            op.code = F_VAR;
            op.var = index;
            if (std::find(usedVars.begin(), usedVars.end(), index) == usedVars.end())
                usedVars.push_back(index);
            ++depth;
        } else if (int b = binaryCode(byte); b >= 0) {
            // Pops two and pushes one, so depth falls by 1.
            if (depth < 2) return give_up();
            op.code = std::uint8_t(b);
            --depth;
        } else if (byte == OP_NEG || byte == OP_NOT) {
            if (depth < 1) return give_up();
            op.code = byte == OP_NEG ? F_NEG : F_NOT;
        } else if (byte == OP_CALLBUILTIN) {
            const auto index = std::size_t(readOperand(p, ip, 1));
            const int count = int(readOperand(p, ip + 1, 1));
            if (index >= builtinCount) return give_up();
            const FastBuiltin& builtin = fastBuiltins()[index];
            if (builtin.unary && count == 1) {
                if (depth < 1) return give_up();
                op.code = F_FUNC;
                op.func = builtin.unary;
            } else if (builtin.iff && count == 3) {
                // Pops three and pushes one, so depth falls by 2.
                if (depth < 3) return give_up();
                op.code = F_IFF;
                depth -= 2;
            } else if (const int s = builtin.statistic; s >= 0 && count == 255) {
                // The argument count must be the constant pushed just before.
                if (out.empty() || out.back().code != F_NUM) return give_up();
                const double c = out.back().k;
                // c, the argument count, must be a whole number from 0 to depth - 1, since the
                // constant itself is one of the depth cells.
                if (!(c >= 0 && c < depth && c <= 255) || c != std::trunc(c)) return give_up();
                // The constant's push is removed because run reads the count from op.count; depth
                // loses that cell.
                out.pop_back();
                --depth;
                op.code = std::uint8_t(s);
                op.count = std::uint8_t(c);
                // c arguments become one result: for example, depth 4 with constant 3 drops to 3
                // above and to 1 here, while c = 0 adds a cell.
                depth -= int(c) - 1;
            } else {
                return give_up();
            }
        } else {
            return give_up();  // texts, jumps, variables by name, user functions, members
        }
        // Operands are skipped only now, so the cases above read them at ip.
        ip += info.operandBytes;
        maxDepth = std::max(maxDepth, depth);
        // Deeper programs would grow the value stack, whose limit the general evaluator keeps.
        if (maxDepth > 256) return give_up();
        // Fuse a binary operator with a right operand pushed just before it.
        if (!out.empty() && (op.code == F_ADD || op.code == F_SUB || op.code == F_MUL || op.code == F_DIV ||
                             op.code == F_POW)) {
            const Op& prev = out.back();
            // offset picks the same operator within a fused family; POW has no variable form and
            // stays plain when its exponent is a variable.
            const int offset = op.code - F_ADD;
            if (prev.code == F_VAR && op.code != F_POW) {
                op.code = std::uint8_t(F_ADD_V + offset);
                op.var = prev.var;
                out.pop_back();
            } else if (prev.code == F_NUM) {
                op.k = prev.k;
                // An exponent of exactly 2 becomes a multiplication in run; for example, VAR x,
                // NUM 2, POW ends as one F_SQUARE_V after the fusion below.
                op.code = op.code == F_POW ? std::uint8_t(op.k == 2 ? F_SQUARE : F_POW_K)
                                           : std::uint8_t(F_ADD_K + offset);
                out.pop_back();
            }
        }
        // For example, with a + x*y the sequence VAR a, VAR x, VAR y, MUL has already become VAR
        // a, F_MUL_VV(x, y), and this ADD folds into F_ADD_MUL_VV(x, y), saving a push and a pop.
        if (op.code == F_ADD && !out.empty() && out.back().code == F_SQUARE_V) {
            op.code = F_ADD_SQUARE_V;
            op.var = out.back().var;
            out.pop_back();
        } else if (op.code == F_ADD && !out.empty() && out.back().code == F_MUL_VV) {
            op.code = F_ADD_MUL_VV;
            op.var = out.back().var;
            op.var2 = out.back().var2;
            out.pop_back();
        }
        out.push_back(op);
        // Fuse an operation on the variable pushed just before into one push.
        if (out.size() >= 2 && out[out.size() - 2].code == F_VAR) {
            // This runs after every append, so the two-variable forms made here can feed the F_ADD
            // fusions above; for example, VAR x, F_ADD_K 2 becomes F_ADD_VK(x, 2). first.var,
            // pushed earlier, stays the left operand.
            Op& first = out[out.size() - 2];
            const Op& second = out.back();
            bool fused = true;
            if (second.code >= F_ADD_V && second.code <= F_DIV_V) {
                first.var2 = second.var;
                first.code = std::uint8_t(F_ADD_VV + (second.code - F_ADD_V));
            } else if (second.code >= F_ADD_K && second.code <= F_DIV_K) {
                first.k = second.k;
                first.code = std::uint8_t(F_ADD_VK + (second.code - F_ADD_K));
            } else if (second.code == F_SQUARE) {
                first.code = F_SQUARE_V;
            } else if (second.code == F_FUNC) {
                first.func = second.func;
                first.code = F_FUNC_V;
            } else {
                fused = false;
            }
            if (fused) out.pop_back();
        }
    }
    // Pairs of plain variable pushes left over become one instruction.
    std::vector<Op> merged;
    for (const Op& op : out) {
        // For example, three variable pushes in a row become F_VAR2 then F_VAR; F_VAR2 pushes var
        // first and leaves var2 on top.
        if (op.code == F_VAR && !merged.empty() && merged.back().code == F_VAR) {
            merged.back().code = F_VAR2;
            merged.back().var2 = op.var;
        } else {
            merged.push_back(op);
        }
    }
    out = std::move(merged);
    // This sentinel is the only thing that ends run's loop.
    out.push_back(Op{F_STOP, 0, 0, 0, nullptr, 0});
    ops = std::move(out);
    // One cell more than maxDepth, since base[0] receives the meaningless tos of the first push.
    stack.assign(std::size_t(maxDepth) + 1, 0.0);
    return true;
}

double TFormulaFastPath::run(const TCalcArray& vars, bool& empty) {
    using namespace math;
    // The top of the stack lives in a register (tos); the cells below it in memory, from
    // base[1] up to sp[-1] (base[0] takes the undefined tos of the first push). So the
    // depth is still sp - base.
    double* const base = stack.data();
    double* sp = base;
    double tos = 0;
    const TCalcItem* v = vars.data();
    for (const Op* op = ops.data();; ++op) {
        switch (op->code) {
            case F_STOP:
                // A depth of 0 means the program pushed nothing; 0 is returned with empty set.
                empty = sp == base;
                return empty ? 0 : tos;
            // A push spills the old tos to memory and loads the new value into the register.
            case F_NUM:
                *sp++ = tos;
                tos = op->k;
                break;
            case F_VAR:
                *sp++ = tos;
                tos = v[op->var].numValue;
                break;
            // Binary operators pop the left operand into sp[0] and combine it with tos, the right
            // operand.
            case F_ADD:
                --sp, tos = sp[0] + tos;
                break;
            case F_SUB:
                --sp, tos = sp[0] - tos;
                break;
            case F_MUL:
                --sp, tos = sp[0] * tos;
                break;
            case F_DIV:
                --sp, tos = sp[0] / tos;
                break;
            case F_POW:
                --sp, tos = power(sp[0], tos);
                break;
            case F_IDIV:
                --sp, tos = quotient(sp[0], tos);
                break;
            case F_MOD:
                // math:: is written out because <cmath> may also declare a global remainder, which
                // the using-directive would make ambiguous.
                --sp, tos = math::remainder(sp[0], tos);
                break;
            case F_EQ:
                --sp, tos = sp[0] == tos ? 1 : 0;
                break;
            case F_NE:
                // Written as the negation of == so that a comparison with NaN gives 1.
                --sp, tos = sp[0] == tos ? 0 : 1;
                break;
            case F_LT:
                --sp, tos = sp[0] < tos ? 1 : 0;
                break;
            case F_LE:
                --sp, tos = sp[0] <= tos ? 1 : 0;
                break;
            case F_GT:
                --sp, tos = sp[0] > tos ? 1 : 0;
                break;
            case F_GE:
                --sp, tos = sp[0] >= tos ? 1 : 0;
                break;
            case F_AND:
                --sp, tos = truth(sp[0]) && truth(tos) ? 1 : 0;
                break;
            case F_OR:
                --sp, tos = truth(sp[0]) || truth(tos) ? 1 : 0;
                break;
            case F_XOR:
                --sp, tos = truth(sp[0]) != truth(tos) ? 1 : 0;
                break;
            // The _V and _K forms apply the right operand to tos in place, so depth is unchanged.
            case F_ADD_V:
                tos += v[op->var].numValue;
                break;
            case F_SUB_V:
                tos -= v[op->var].numValue;
                break;
            case F_MUL_V:
                tos *= v[op->var].numValue;
                break;
            case F_DIV_V:
                tos /= v[op->var].numValue;
                break;
            case F_ADD_K:
                tos += op->k;
                break;
            case F_SUB_K:
                tos -= op->k;
                break;
            case F_MUL_K:
                tos *= op->k;
                break;
            case F_DIV_K:
                tos /= op->k;
                break;
            case F_POW_K:
                tos = power(tos, op->k);
                break;
            case F_SQUARE:
                tos *= tos;
                break;
            // The _VV and _VK forms push one value computed from a variable, so depth rises by
            // one.
            case F_ADD_VV:
                *sp++ = tos;
                tos = v[op->var].numValue + v[op->var2].numValue;
                break;
            case F_SUB_VV:
                *sp++ = tos;
                tos = v[op->var].numValue - v[op->var2].numValue;
                break;
            case F_MUL_VV:
                *sp++ = tos;
                tos = v[op->var].numValue * v[op->var2].numValue;
                break;
            case F_DIV_VV:
                *sp++ = tos;
                tos = v[op->var].numValue / v[op->var2].numValue;
                break;
            case F_ADD_VK:
                *sp++ = tos;
                tos = v[op->var].numValue + op->k;
                break;
            case F_SUB_VK:
                *sp++ = tos;
                tos = v[op->var].numValue - op->k;
                break;
            case F_MUL_VK:
                *sp++ = tos;
                tos = v[op->var].numValue * op->k;
                break;
            case F_DIV_VK:
                *sp++ = tos;
                tos = v[op->var].numValue / op->k;
                break;
            case F_SQUARE_V: {
                const double x = v[op->var].numValue;
                *sp++ = tos;
                tos = x * x;
                break;
            }
            case F_FUNC_V:
                *sp++ = tos;
                tos = op->func(v[op->var].numValue);
                break;
            // Two pushes at once: the old tos and var go to memory, and var2 becomes tos.
            case F_VAR2:
                sp[0] = tos;
                sp[1] = v[op->var].numValue;
                sp += 2;
                tos = v[op->var2].numValue;
                break;
            case F_ADD_MUL_VV:
                tos += v[op->var].numValue * v[op->var2].numValue;
                break;
            case F_ADD_SQUARE_V: {
                const double x = v[op->var].numValue;
                tos += x * x;
                break;
            }
            case F_NEG:
                tos = -tos;
                break;
            case F_NOT:
                tos = tos == 0 ? 1 : 0;
                break;
            case F_FUNC:
                tos = op->func(tos);
                break;
            case F_IFF:
                // After two cells are dropped, sp[0] holds the condition and sp[1] the then-value;
                // tos, the else-value, stays unless truth of the condition holds, so IFF(c, 5, 7)
                // gives 5 when it does and 7 otherwise.
                sp -= 2, tos = truth(sp[0]) ? sp[1] : tos;
                break;
            case F_MAX: {     // the commonest statistics, without the second dispatch
                *sp++ = tos;  // the arguments all in memory
                const int c = op->count;
                const double r = maximum(c, [sp](int i) { return sp[-i]; });
                // With tos spilled, the c arguments fill the top c memory cells; removing them and
                // loading r takes depth d to d - c + 1, for example 5 to 3 when c = 3.
                sp -= c;
                tos = r;
                break;
            }
            case F_MIN: {
                *sp++ = tos;
                const int c = op->count;
                const double r = minimum(c, [sp](int i) { return sp[-i]; });
                sp -= c;
                tos = r;
                break;
            }
            default: {  // the statistics over the top count cells (count 0: a new cell)
                *sp++ = tos;
                const int c = op->count;
                auto arg = [sp](int i) { return sp[-i]; };
                double r = 0;
                switch (op->code) {
                    case F_SUM:
                        r = sums(c, arg).sum;
                        break;
                    case F_SUMSQ:
                        r = sums(c, arg).squares;
                        break;
                    case F_AVG:
                        r = average(sums(c, arg));
                        break;
                    case F_STDDEV:
                        r = stdDev(sums(c, arg));
                        break;
                    case F_STDDEVP:
                        r = stdDevP(sums(c, arg));
                        break;
                    case F_VARIANCE:
                        r = variance(sums(c, arg));
                        break;
                    case F_VARIANCEP:
                        r = varianceP(sums(c, arg));
                        break;
                    default:
                        r = c;
                        break;  // F_COUNT
                }
                // For c = 0 only the spill remains, so the result is a new cell, as build counted.
                sp -= c;
                tos = r;
                break;
            }
        }
    }
}

}  // namespace formula
