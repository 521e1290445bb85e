// The normalisation every organisation row goes through before it is saved.
#pragma once

namespace db {
class RecordSet;
}

namespace store {

// Runs on the current row of a record set over firme that is about to post:
// 1. an organisation not in bankruptcy (faliment 0) loses its liquidator section;
// 2. every column but the first gets a stored value: an empty one becomes one
//    blank, or "0" where the column refuses text; apostrophes, double quotes and
//    commas become blanks.
// It refuses nothing. Errors outside the "0" fallback propagate and end the save.
void prepareRecord(db::RecordSet& ds);

}  // namespace store
