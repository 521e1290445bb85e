/*
 * Sums the declaration amounts of the current firme row. The constructor resolves every column
 * index by name once; each call then reads those indexes, passes each amount through checkedAmount
 * with the row's code and column name, and adds them up.
 */
#include "store/DeclarationTotals.h"

#include <string>

#include "framework/db/RecordSet.h"
#include "store/Amounts.h"

namespace store {

namespace {

constexpr const char* kKinds[] = {"c25", "c75", "d", "p"};

}  // namespace

DeclarationTotalsReader::DeclarationTotalsReader(db::RecordSet& firme) {
    auto column = [&](const std::string& name) { return Column{firme.fieldByName(name).index(), name}; };
    std::size_t n = 0;
    // Year outer, kind inner: 2000 gives c252000, c752000, d2000, p2000, and so on to 24 columns
    // ending with 2005.
    for (int year = 2000; year <= 2005; ++year)
        for (const char* kind : kKinds)
            owed_[n++] = column(kind + std::to_string(year));
    n = 0;
    for (const char* kind : kKinds)
        unpaid_[n++] = column(kind + std::string("2006"));
    cui_ = firme.fieldByName("cui").index();
}

DeclarationTotals DeclarationTotalsReader::operator()(const db::RecordSet& firme) const {
    const std::string code = db::valueToText(firme.currentValue(cui_));
    auto add = [&](const auto& columns) {
        std::int64_t sum = 0;
        for (const Column& c : columns) {
            const std::int64_t amount = checkedAmount(code, c.name, firme.currentValue(c.index));
            // The builtin reports a sum past the 64-bit range instead of letting it wrap.
            if (__builtin_add_overflow(sum, amount, &sum))
                throw AmountError(code, c.name, db::Value{std::string("totalul depaseste marimea permisa")});
        }
        return sum;
    };
    return {add(owed_), add(unpaid_)};
}

}  // namespace store
