/*
 * Normalises a firme row before it posts. prepareRecord wipes the liquidator columns of a row not
 * in bankruptcy, then rewrites every column from the second on through cleanText, falling back to
 * "0" where a column refuses the text.
 */
#include "store/RecordPreparation.h"

#include <string>
#include <string_view>

#include "framework/db/Errors.h"
#include "framework/db/RecordSet.h"

namespace store {

namespace {

void writeOrZero(db::Field& f, std::string_view text) {
    try {
        f.setAsString(text);
    } catch (const db::ConvertError&) {
        f.setAsString("0");
    }
}

bool replacedByBlank(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || c == '\'' || c == '"' || c == ',';
}

}  // namespace

std::string cleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!replacedByBlank(text[i])) {
            out += text[i];
            continue;
        }
        out += ' ';
        // A CR followed by LF is taken as one, so "a\r\nb" gives "a b"; a lone CR or LF becomes
        // one blank each.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

void prepareRecord(db::RecordSet& ds) {
    if (ds.fieldByName("faliment").asInteger() == 0) {
        static constexpr std::pair<std::string_view, std::string_view> wiped[] = {
            {"lcui", "0"},    {"ldenumire", ""}, {"lcodjudet", ""},  {"lloc", ""},
            {"lsector", "0"}, {"lstr", ""},      {"lnr", ""},        {"lbloc", ""},
            {"lscara", ""},   {"lap", ""},       {"lcodpostal", ""}, {"lemail", ""},
            {"ltelefon", ""}, {"lzi", ""},       {"lln", ""},        {"lan", ""}};
        for (const auto& [name, text] : wiped)
            ds.fieldByName(name).setAsString(text);
    }

    // Fields are numbered from 1, so starting at 2 leaves the first column as it is. The wiped
    // values above pass through here too, so an empty one is stored as one blank.
    for (int no = 2; no <= ds.fieldCount(); ++no) {
        db::Field& f = ds.fieldByNumber(no);
        const std::string text = f.asString();
        writeOrZero(f, text.empty() ? std::string(" ") : cleanText(text));
    }
}

}  // namespace store
