// One value of a formula (TCalcItem): a number or a text. Every operation converts on demand:
// a text that reads as a number is a number, and every number is a text in general format.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/NumberText.h"

namespace formula {

enum TFormulaDataType : unsigned char { fdtnumber = 0, fdtstring = 1 };

struct TCalcItem {
    double numValue = 0;   // the number, when dataType is fdtnumber
    std::string strValue;  // the text, when dataType is fdtstring (a stale buffer otherwise)
    TFormulaDataType dataType = fdtnumber;

    TCalcItem() = default;
    TCalcItem(double x) : numValue(x) {}
    TCalcItem(std::string s) : strValue(std::move(s)), dataType(fdtstring) {}
    TCalcItem(const char* s) : strValue(s), dataType(fdtstring) {}

    bool isNumber() const { return dataType == fdtnumber; }
};

using TCalcArray = std::vector<TCalcItem>;
using PCalcArray = TCalcArray*;

// The cell as a number; a text that is not a number raises the conversion error.
inline double getN(const TCalcItem& item) {
    if (item.dataType == fdtnumber) return item.numValue;
    double value;
    if (!textToNumber(item.strValue, value)) throwNotANumber(item.strValue);
    return value;
}

// The cell as a number without raising; false when it is a text that is not a number.
inline bool tryGetN(const TCalcItem& item, double& value) {
    if (item.dataType == fdtnumber) {
        value = item.numValue;
        return true;
    }
    return textToNumber(item.strValue, value);
}

inline void setN(TCalcItem& item, double x) {
    item.dataType = fdtnumber;
    item.numValue = x;
}

// The cell as a text; a number in the general format.
inline std::string getS(const TCalcItem& item) {
    return item.dataType == fdtstring ? item.strValue : numberToText(item.numValue);
}

inline void setS(TCalcItem& item, std::string_view s) {
    item.dataType = fdtstring;
    item.strValue.assign(s.data(), s.size());
}

// Copies kind and value; a number copy leaves the destination's text buffer alone, so
// copying numbers never allocates.
inline void assignCell(TCalcItem& dst, const TCalcItem& src) {
    dst.dataType = src.dataType;
    if (src.dataType == fdtnumber)
        dst.numValue = src.numValue;
    else
        dst.strValue = src.strValue;
}

inline void moveCell(TCalcItem& dst, TCalcItem&& src) {
    dst.dataType = src.dataType;
    if (src.dataType == fdtnumber)
        dst.numValue = src.numValue;
    else
        dst.strValue = std::move(src.strValue);
}

}  // namespace formula
