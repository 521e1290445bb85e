// The export file itmdi.txt: merging export lines into its bytes, and the save that
// updates the file at the root of a drive and its copy in the folder "Rez".
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "export/ExportLine.h"

namespace itmexport {

inline constexpr const char* kExportFileName = "itmdi.txt";
inline constexpr const char* kCopyFolderName = "Rez";
inline constexpr const char* kSaveFailedMessage = "Salvarea nu poate fi efectuata!.";

// Lets pending window events run during a long update; the merge calls it at most
// every 50 ms of work, not once per line.
using Pump = std::function<void()>;

// Whether a line of the file is replaced by an export for `code`: the text before its
// first comma is exactly the code, or the line has no comma at all (empty included).
bool lineMatches(std::string_view line, std::string_view code);

// The new content of the file: its lines (CR LF, a lone CR and a lone LF all end a
// line; a CR LF counts once) in their order without those matching the code, then the
// new line; every line followed by CR LF. Kept lines are copied byte for byte; a UTF-8
// byte-order mark before the first line is dropped.
std::string mergeExportLine(std::string_view file, std::string_view code, std::string_view line,
                            const Pump& pump = {});

// The same result as merging the entries one after the other, in one pass.
std::string mergeExportLines(std::string_view file, std::span<const ExportEntry> entries,
                             const Pump& pump = {});

// The outcome of a save; `detail` says which step failed and why (for the command
// line; the window shows only kSaveFailedMessage).
struct SaveResult {
    bool saved = false;
    std::string detail;
};

// Flushes a file just written, or a folder after a rename in it (`path` names the file
// or the folder), to the medium; returns 0 or the errno. The save uses fsync(2); a
// test puts a failing one in its place.
using Flush = std::function<int(int fd, const std::string& path)>;

// Merges the entries into <root>itmdi.txt and writes the whole updated list into
// itmdi.txt of the folder "Rez" beside it, which is created when no folder of that
// name in any letter case exists. `root` ends with "/". Each file is replaced through
// a temporary file in its folder, flushed to the medium and renamed over the old one,
// so a failure leaves the old file whole; a flush that fails, of the file or of its
// folder after the rename, fails the save. An itmdi.txt that stands there but cannot be
// read (a link to nowhere or in a loop, a pipe, a device, an I/O error) fails the save
// before anything is written; a failed main file stops the save before the folder and
// the copy. Temporary files that a killed save left are removed.
SaveResult saveExportFile(const std::string& root, std::span<const ExportEntry> entries,
                          const Pump& pump = {}, const Flush& flush = {});

}  // namespace itmexport
