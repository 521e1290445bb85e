// Temporary files named after the process that writes them: ".NAME.new-PID", with an
// optional "-..." after it. A later writer tells the files of a killed one from those
// being written right now and removes the former. Header only (std and POSIX), so the
// libraries without Qt use it too.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

namespace sys {

// ".NAME.new-PID" for a file NAME written by this process.
inline std::string temporaryName(std::string_view fileName) {
    return "." + std::string(fileName) + ".new-" + std::to_string(::getpid());
}

// The process id in the name of a temporary file for `fileName` (".date.itm.new-123", also
// with "-journal" or "-Ab12Cd" after it), or 0 for any other name.
inline pid_t temporaryFileOwner(std::string_view name, std::string_view fileName) {
    const std::string prefix = "." + std::string(fileName) + ".new-";
    if (!name.starts_with(prefix)) return 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end == first || pid <= 0) return 0;
    if (end != last && *end != '-') return 0;
    return pid;
}

// Removes from `folder` ("" for the working directory) the temporary files for `fileName`
// whose process no longer exists; another writer may be at work right now. Failures are
// ignored: what is left is tried again by the next writer.
inline void removeStaleTemporaryFiles(const std::string& folder, std::string_view fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end;
         !ec && it != end; it.increment(ec)) {
        const pid_t owner = temporaryFileOwner(it->path().filename().string(), fileName);
        if (owner == 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace sys
