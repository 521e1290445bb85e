// Fiscal codes held by more than one organisation. The export file keeps one line per code, so
// such a code cannot be exported soundly; the user must correct it first.
#pragma once

#include <string>
#include <vector>

namespace db {
class RecordSet;
}

namespace store {

struct DuplicateCode {
    std::string code;
    std::vector<std::string> names;  // full names of the organisations holding it, in row order
};

// Over a record set of firme ordered by code (qryFirme): every code that stands on more than one
// row, in code order. The current row stays where it was.
std::vector<DuplicateCode> duplicateCodes(db::RecordSet& firme);

// The message that refuses an export because of them, one line a code, e.g.
// "Codul fiscal 234567 apare la 2 firme: S.C. ALFA S.R.L.; BETA S.A."
std::string duplicateCodesMessage(const std::vector<DuplicateCode>& duplicates);

}  // namespace store
