// The value stack of a computation (TFormulaCalc) and the semantics of every operator.
// Entries are addressed from the top: item 0 is the top, item 1 the one below it.
// Every access is checked, so a malformed program raises "Wrong bytecode!" instead of
// reading outside the stack. Cells are reused between computations: pushing a number
// never allocates, and a text reuses the buffer the cell already has.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formula/CalcItem.h"
#include "formula/FormulaException.h"

namespace formula {

class TFormulaEngine;

class TFormulaCalc {
  public:
    TFormulaCalc(TFormulaEngine* owner, int capacity);

    int count = 0;                                // cells in use
    TCalcArray items;                             // the cells; items.size() is the capacity
    TFormulaEngine* owner;                        // the engine computing (the variable functions act on it)
    std::size_t maxDepth = std::size_t(1) << 20;  // deeper pushes raise "Stack overflow"
    std::size_t maxTextLength = std::size_t(64) << 20;  // longer texts raise "Text too long"

    int capacity() const { return int(items.size()); }
    // Makes room for a computation that reaches the given depth, so that it does not grow the
    // stack on the way (functions may still push beyond; the stack then grows as usual).
    void reserve(int cells) {
        if (cells > capacity() && std::size_t(cells) <= maxDepth) items.resize(std::size_t(cells));
    }
    void Clear() { count = 0; }

    // Item i below the top; raises "Wrong bytecode!" outside the stack.
    TCalcItem& Item(int i) {
        if (i < 0 || i >= count) throwWrongBytecode();
        return items[std::size_t(count - 1 - i)];
    }
    double ItemN(int i) { return getN(Item(i)); }
    std::string ItemS(int i) { return getS(Item(i)); }
    double TopN() { return ItemN(0); }
    std::string TopS() { return ItemS(0); }

    void PushN(double x) { setN(pushSlot(), x); }
    void PushS(std::string_view s) {
        checkTextLength(s.size());
        setS(pushSlot(), s);
    }
    void Push(const TCalcItem& item) { assignCell(pushSlot(), item); }
    double PopN() {
        double x = ItemN(0);
        --count;
        return x;
    }
    std::string PopS() {
        TCalcItem& top = Item(0);
        std::string s = top.dataType == fdtstring ? std::move(top.strValue) : numberToText(top.numValue);
        --count;
        return s;
    }
    void Drop() {
        if (count < 1) throwWrongBytecode();
        --count;
    }

    // Binary operators take the left operand from item 1 and the right one from item 0,
    // remove both and push the result; unary ones replace item 0.
    void Plus() {
        if (count >= 2) {
            TCalcItem& l = items[std::size_t(count - 2)];
            const TCalcItem& r = items[std::size_t(count - 1)];
            if (l.dataType == fdtnumber && r.dataType == fdtnumber) {
                l.numValue += r.numValue;
                --count;
                return;
            }
        }
        plusSlow();
    }
    void PlusS();
    void Minus() {
        double r, l;
        TCalcItem& left = numbers(l, r);
        setN(left, l - r);
    }
    void Mult() {
        double r, l;
        TCalcItem& left = numbers(l, r);
        setN(left, l * r);
    }
    void Division() {
        double r, l;
        TCalcItem& left = numbers(l, r);
        setN(left, l / r);
    }
    void cDiv();
    void cMod();
    void Pow();
    void EQ() { compare(Cmp::eq); }
    void NE() { compare(Cmp::ne); }
    void LT() { compare(Cmp::lt); }
    void LE() { compare(Cmp::le); }
    void GT() { compare(Cmp::gt); }
    void GE() { compare(Cmp::ge); }
    void cAND() {
        double r, l;
        TCalcItem& left = numbers(l, r);
        setN(left, (l != 0 && r != 0) ? 1 : 0);
    }
    void cOR() {
        double r, l;
        TCalcItem& left = numbers(l, r);
        setN(left, (l != 0 || r != 0) ? 1 : 0);
    }
    void cXOR() {
        double r, l;
        TCalcItem& left = numbers(l, r);
        setN(left, ((l != 0) != (r != 0)) ? 1 : 0);
    }
    void Uminus() {
        TCalcItem& top = Item(0);
        setN(top, -getN(top));
    }
    void cNOT() {
        TCalcItem& top = Item(0);
        setN(top, getN(top) == 0 ? 1 : 0);
    }

    // The call protocol: count is the callee's parameter count as a byte (255: the argument
    // count was pushed as a number on top); a member also sees the receiver cell below its
    // arguments. func reads its arguments in place and its result replaces them all.
    template <class Func>
    void DoFunction(const Func& func, int count, bool isMember);

    // Raises "Text too long" for a text beyond maxTextLength.
    void checkTextLength(std::size_t length) const;

  private:
    enum class Cmp { eq, ne, lt, le, gt, ge };

    TCalcItem& pushSlot() {
        if (std::size_t(count) == items.size()) grow();
        return items[std::size_t(count++)];
    }
    void grow();
    // Reads both operands as numbers, removes the right one and returns the left cell.
    TCalcItem& numbers(double& l, double& r) {
        if (count < 2) throwWrongBytecode();
        TCalcItem& left = items[std::size_t(count - 2)];
        const TCalcItem& right = items[std::size_t(count - 1)];
        r = getN(right);
        l = getN(left);
        --count;
        return left;
    }
    void plusSlow();
    void compare(Cmp op);
};

template <class Func>
void TFormulaCalc::DoFunction(const Func& func, int n, bool isMember) {
    if (n == 255) {
        // The argument count pushed by the program: it must be a whole number of cells
        // that are really on the stack.
        if (count < 1) throwWrongBytecode();
        const TCalcItem& top = items[std::size_t(count - 1)];
        if (top.dataType != fdtnumber || !(top.numValue >= 0 && top.numValue < count)) throwWrongBytecode();
        n = int(top.numValue) + 1;
    }
    if (isMember) ++n;
    if (n > count || n < 0) throwWrongBytecode();
    if (n == 0) {
        PushN(0);
        n = 1;
    }
    TCalcItem result = func(*this);
    if (count < n) throwWrongBytecode();
    if (result.dataType == fdtstring) checkTextLength(result.strValue.size());
    moveCell(items[std::size_t(count - n)], std::move(result));
    count -= n - 1;
}

}  // namespace formula
