// Reading itmdi.txt back: its Windows-1250 text decoded, every line checked against the form
// the export line is written in, and the values of its lines for an import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/ExportLine.h"

namespace itmexport {

// The longest line taken (bytes, without its line break): a real line holds a few hundred.
inline constexpr std::size_t kMaxLineBytes = 65536;
// The largest file read: far beyond any diskette of organisations, small enough to hold whole.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

// Windows-1250 text as UTF-8: the inverse of encodeExportText's conversion, through the same
// code page (the C library's WINDOWS-1250). The cedilla letters ş ţ Ş Ţ, which the export writes
// for ș ț Ș Ț, stay cedilla letters. False, with `out` unspecified, when a byte is one of the
// five the code page leaves without a character (0x81 0x83 0x88 0x90 0x98).
bool decodeExportText(std::string_view cp1250, std::string& out);

// What a position of the line holds, as the table stores it. Every bare value but the code may
// be empty: the export writes a column without a value (NULL) so, and an import stores it so.
enum class ValueKind {
    Code,            // cui: a valid fiscal code, stored as text
    LiquidatorCode,  // lcui: digits, a valid fiscal code when the organisation is in bankruptcy
    Integer,         // prefix, sufix, sector, faliment, lsector, lzi, lln, lan: an integer column
    Amount,          // c252000 ... p2006: a whole number of 64 bits
    Text,            // between double quotes, any Windows-1250 text
};
// The kind of a position (0-based, in the order of store::firmeColumns).
ValueKind valueKind(int position);

// One fault of a line; position -1 for the line as a whole. The message is Romanian, without
// diacritics; a value it quotes is cut short and its control characters written as \x1b.
struct LineFinding {
    int position;
    std::string message;
};

// Checks one line (without its line break) against the form the export writes: 65 values
// separated by commas, quoted by position, bare values whole numbers written as the export
// writes them (no blank, no leading zero, no plus sign) or empty, a valid fiscal code (also the
// liquidator's, when the organisation is in bankruptcy), texts of Windows-1250 without control
// characters or apostrophes. Fills `values` with the line's
// values: quotes removed, texts decoded to UTF-8. Returns the findings in position order;
// `values` are sound only when there is none.
std::vector<LineFinding> readExportLine(std::string_view line, ExportValues& values);

// A finding in a file: `line` 0 for the file as a whole, `column` empty for a whole line.
struct FileFinding {
    std::string file;
    std::size_t line = 0;
    std::string column;
    std::string message;
};

// "FILE, linia N, coloana NAME: message" ("FILE, linia N: ..." and "FILE: ..." when there is
// no column or no line).
std::string describeFinding(const FileFinding& finding);

// "1 linie", "5 linii", "20 de linii": a count with its noun as Romanian writes it.
std::string countOf(std::size_t n, std::string_view one, std::string_view many);

// Checks export files one after the other, as a whole: every line as readExportLine does, no
// fiscal code on two lines of any of them, and the file itself (not empty, no zero bytes as a
// binary or UTF-16 file holds, no line longer than kMaxLineBytes). Line breaks are CR LF or LF;
// a UTF-8 byte-order mark before the first line is dropped. A file that is not text is reported
// once and not read further.
class ExportFilesCheck {
  public:
    // Keeps the first `keptFindings` findings and counts the others.
    explicit ExportFilesCheck(std::size_t keptFindings = 1000);

    // Checks the whole content of one file; returns its number of lines.
    std::size_t check(std::string_view file, std::string_view bytes);
    // A file found too large to read (kMaxFileBytes): one finding.
    void tooLarge(std::string_view file, std::uintmax_t size);

    bool passed() const { return count_ == 0; }
    const std::vector<FileFinding>& findings() const { return findings_; }
    std::size_t findingCount() const { return count_; }

  private:
    void add(std::string_view file, std::size_t line, int position, std::string message);

    struct Where {
        std::size_t file;
        std::size_t line;
    };
    std::size_t kept_;
    std::size_t count_ = 0;
    std::vector<FileFinding> findings_;
    std::vector<std::string> files_;
    std::unordered_map<std::string, Where> codes_;
    ExportValues values_;
};

// Calls `row` for every line of a file that passed ExportFilesCheck, in order, with its line
// number and its values. Throws std::logic_error on a line that does not pass.
void forEachExportRow(std::string_view bytes,
                      const std::function<void(std::size_t line, const ExportValues& values)>& row);

// The content of a file to check. A file that cannot be read (missing, a folder, a device or a
// pipe, no permission) is CannotRead with the reason in Romanian; one over kMaxFileBytes is
// TooLarge with its size.
struct ExportFileRead {
    enum Status { Read, CannotRead, TooLarge } status = Read;
    std::string bytes;
    std::string reason;
    std::uintmax_t size = 0;
};
ExportFileRead readExportFile(const std::string& path);

}  // namespace itmexport
