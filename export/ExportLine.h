// The export line: one organisation's record as the 65 comma-separated values of
// the I.T.M. diskette file, in the file's own encoding (Windows-1250).
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/Columns.h"

namespace db {
class RecordSet;
}

namespace itmexport {

// A value the export file cannot hold (a character missing from Windows-1250, bytes
// that are not UTF-8, or an amount that is not a whole number of 64 bits). what() is
// the Romanian message for the user, in UTF-8, naming the character and the field, or
// the amount's column and the organisation's code; nothing has been written.
class ExportRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whether the value at a position (0-based, in the order of store::firmeColumns) is
// written between double quotes. Quoting belongs to the position, not to the value.
bool quotedPosition(int position);

using ExportValues = std::array<std::string, store::kFirmeColumns>;

// Where the 65 columns stand in a record set over firme, looked up once for many rows.
// Throws db::DatabaseError when a column is missing.
struct ExportColumns {
    explicit ExportColumns(const db::RecordSet& qryFirme);
    std::array<int, store::kFirmeColumns> index;
};

// The values of the current row of a record set over firme, each as its text.
ExportValues exportValues(const db::RecordSet& qryFirme);

// Converts one UTF-8 value into the file's encoding: the record preparation's
// replacement first (store::cleanText: apostrophes, double quotes, commas and control
// characters become blanks, a CR LF one blank), so no stored value can split or
// shift the line; the comma-below letters ș ț Ș Ț become their cedilla forms, the rest
// goes through Windows-1250. Throws ExportRefused naming the character and `fieldName`.
std::string encodeExportText(std::string_view utf8, std::string_view fieldName);

// The export line of the values, without line terminator, in Windows-1250: always 65
// fields, each value encoded as by encodeExportText. Nothing inside a value is escaped
// or doubled; an empty value stays empty. An amount is written as the digits of its
// whole number (a stored text " 1500" as 1500).
std::string exportLine(const ExportValues& values);

// One organisation's line and the code that replaces its earlier lines: the code is
// the line's first field, the fiscal code. Both in the file's encoding.
struct ExportEntry {
    std::string code;
    std::string line;
};

// The entry of the current row of qryFirme (edited or browsed): its line and its code, as the
// window's export and the command line write them. Throws ExportRefused.
ExportEntry exportEntry(const db::RecordSet& qryFirme, const ExportColumns& columns);
ExportEntry exportEntry(const db::RecordSet& qryFirme);

// The export line of the current row of qryFirme.
std::string exportLine(const db::RecordSet& qryFirme);
std::string exportLine(const db::RecordSet& qryFirme, const ExportColumns& columns);

}  // namespace itmexport
