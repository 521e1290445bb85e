/*
 * Finds codes shared by several organisations in one pass over a record set ordered by cui,
 * comparing each row's code with the one before it, and formats what it finds as the refusal
 * message.
 */
#include "store/DuplicateCodes.h"

#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "store/Prefixes.h"

namespace store {

std::vector<DuplicateCode> duplicateCodes(db::RecordSet& firme) {
    std::vector<DuplicateCode> found;
    const int count = firme.recordCount();
    // Fewer than two rows cannot hold a duplicate, and the cursor is not moved then.
    if (count < 2) return found;
    const int cui = firme.fieldByName("cui").index();
    const int at = firme.recNo();
    auto name = [&] {
        return denumireCompleta(firme.fieldByName("prefix").asInteger(), firme.fieldByName("denumire").asString(),
                                firme.fieldByName("sufix").asInteger());
    };
    // Rows come in code order: equal codes stand next to each other.
    std::string previous, previousName;
    firme.first();
    for (int row = 1; row <= count; ++row, firme.next()) {
        std::string code = db::valueToText(firme.currentValue(cui));
        if (row > 1 && code == previous) {
            // The second row of a code opens its group with the first row's name, kept in
            // previousName; a third or later row only adds its own. E.g. codes 5, 7, 7, 7 give one
            // group for 7 with three names.
            if (found.empty() || found.back().code != code) found.push_back({code, {previousName}});
            found.back().names.push_back(name());
        } else {
            previousName = name();
            previous = std::move(code);
        }
    }
    // The cursor goes back to the row it stood on before the scan.
    firme.setRecNo(at);
    return found;
}

std::string duplicateCodesMessage(const std::vector<DuplicateCode>& duplicates) {
    std::string text;
    for (const DuplicateCode& d : duplicates) {
        text += "Codul fiscal " + d.code + " apare la " + std::to_string(d.names.size()) + " firme: ";
        for (std::size_t i = 0; i < d.names.size(); ++i)
            text += (i ? "; " : "") + d.names[i];
        text += "\n";
    }
    return text;
}

}  // namespace store
