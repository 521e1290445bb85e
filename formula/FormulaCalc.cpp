// The value stack's slower paths: growth, text joins, comparisons, integer division, powers.
#include "formula/FormulaCalc.h"

#include "formula/FormulaMath.h"

namespace formula {

TFormulaCalc::TFormulaCalc(TFormulaEngine* owner, int capacity)
    : items(std::size_t(capacity)), owner(owner) {}

void TFormulaCalc::grow() {
    if (items.size() >= maxDepth) throw FormulaException("Stack overflow");
    items.resize(items.size() + 256);
}

// Callers check the length before they change a cell, so a text that would be too long raises the
// error and leaves the stack as it was.
void TFormulaCalc::checkTextLength(std::size_t length) const {
    if (length > maxTextLength) throw FormulaException("Text too long");
}

// Joins the texts of item 1 and item 0 into item 1.
static void joinInto(TFormulaCalc& calc, TCalcItem& l, const TCalcItem& r) {
    // Holds the right number's text; rs may point into it, so it must stay alive until the append
    // below.
    char rbuf[numberTextBufferSize];
    std::string_view rs = r.dataType == fdtstring ? std::string_view(r.strValue)
                                                  : std::string_view(rbuf, numberToChars(r.numValue, rbuf));
    // A number on the left first becomes its own text, and the right text is added after it. The
    // length is checked before the cell changes.
    if (l.dataType == fdtnumber) {
        char lbuf[numberTextBufferSize];
        std::size_t ln = numberToChars(l.numValue, lbuf);
        calc.checkTextLength(ln + rs.size());
        l.strValue.assign(lbuf, ln);
        l.dataType = fdtstring;
    } else {
        calc.checkTextLength(l.strValue.size() + rs.size());
    }
    l.strValue.append(rs.data(), rs.size());
}

void TFormulaCalc::plusSlow() {
    if (count < 2) throwWrongBytecode();
    TCalcItem& l = items[std::size_t(count - 2)];
    const TCalcItem& r = items[std::size_t(count - 1)];
    double a, b;
    // Numbers win when both sides read as numbers. For example, text "2" + 3 gives 5, while "a" +
    // 3 joins into a text.
    if (tryGetN(l, a) && tryGetN(r, b))
        setN(l, a + b);
    else
        joinInto(*this, l, r);
    --count;
}

// Joins as texts even when both cells are numbers.
void TFormulaCalc::PlusS() {
    if (count < 2) throwWrongBytecode();
    joinInto(*this, items[std::size_t(count - 2)], items[std::size_t(count - 1)]);
    --count;
}

void TFormulaCalc::compare(Cmp op) {
    if (count < 2) throwWrongBytecode();
    TCalcItem& l = items[std::size_t(count - 2)];
    const TCalcItem& r = items[std::size_t(count - 1)];
    int c;  // -1, 0, 1; 2 when unordered (NaN)
    double a, b;
    if (tryGetN(l, a) && tryGetN(r, b)) {
        // With a NaN operand none of the three tests holds, so c is 2. Every comparison but ne
        // then yields false.
        c = a < b ? -1 : a > b ? 1 : a == b ? 0 : 2;
    } else {
        // Used only when one side is not a number. The texts are then compared with
        // std::string::compare.
        int k = getS(l).compare(getS(r));
        c = k < 0 ? -1 : k > 0 ? 1 : 0;
    }
    bool result = false;
    switch (op) {
        case Cmp::eq:
            result = c == 0;
            break;
        case Cmp::ne:
            result = c != 0;
            break;
        case Cmp::lt:
            result = c == -1;
            break;
        case Cmp::le:
            result = c == -1 || c == 0;
            break;
        case Cmp::gt:
            result = c == 1;
            break;
        case Cmp::ge:
            result = c == 1 || c == 0;
            break;
    }
    // The truth value replaces the left operand as 1 or 0.
    setN(l, result ? 1 : 0);
    --count;
}

void TFormulaCalc::cDiv() {
    double r, l;
    // A text that is not a number raises the conversion error here, before anything is written.
    TCalcItem& left = numbers(l, r);
    setN(left, math::quotient(l, r));
}

void TFormulaCalc::cMod() {
    double r, l;
    TCalcItem& left = numbers(l, r);
    setN(left, math::remainder(l, r));
}

void TFormulaCalc::Pow() {
    double r, l;
    TCalcItem& left = numbers(l, r);
    setN(left, math::power(l, r));
}

}  // namespace formula
