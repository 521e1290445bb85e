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

}  // namespace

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

    for (int no = 2; no <= ds.fieldCount(); ++no) {
        db::Field& f = ds.fieldByNumber(no);
        std::string text = f.asString();
        if (text.empty()) {
            writeOrZero(f, " ");
            continue;
        }
        for (char& c : text)
            if (c == '\'' || c == '"' || c == ',') c = ' ';
        writeOrZero(f, text);
    }
}

}  // namespace store
