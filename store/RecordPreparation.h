// The normalisation every organisation row goes through before it is saved.
#pragma once

#include <string>
#include <string_view>

namespace db {
class RecordSet;
}

namespace store {

// Runs on the current row of a record set over firme that is about to post:
// 1. an organisation not in bankruptcy (faliment 0) loses its liquidator section;
// 2. every column but the first gets a stored value: an empty one becomes one
//    blank, or "0" where the column refuses text; apostrophes, double quotes and
//    commas become blanks, and so do control characters (cleanText).
// It refuses nothing. Errors outside the "0" fallback propagate and end the save.
void prepareRecord(db::RecordSet& ds);

// The replacement of a stored text, shared with the export line, which applies it
// once more to texts saved before it existed: apostrophes, double quotes and commas
// would split or unbalance the comma-separated line, control characters (codes below
// 32 and 127) would break it; each becomes one blank, a CR LF line break one blank in
// all. Every other byte, UTF-8 letters included, is kept.
std::string cleanText(std::string_view text);

}  // namespace store
