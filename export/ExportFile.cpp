// Merging lines into the export file and replacing the file safely on the drive.
#include "export/ExportFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "framework/sys/TemporaryFiles.h"

namespace itmexport {

namespace {

// Calls the pump when 40 ms have passed since the last call, looking at the clock
// only every 1024 lines, so a long merge lets events run without paying per line.
class PumpTimer {
  public:
    explicit PumpTimer(const Pump& pump) : pump_(pump), last_(std::chrono::steady_clock::now()) {}
    void line() {
        if (!pump_ || ++lines_ % 1024 != 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(40)) return;
        pump_();
        last_ = std::chrono::steady_clock::now();
    }

  private:
    const Pump& pump_;
    std::chrono::steady_clock::time_point last_;
    unsigned lines_ = 0;
};

std::string_view firstField(std::string_view line, bool& hasComma) {
    const size_t comma = line.find(',');
    hasComma = comma != std::string_view::npos;
    return hasComma ? line.substr(0, comma) : line;
}

// Walks the lines of `file`, copies those `keep` accepts with CR LF after each, and
// returns the result with room for `extra` more bytes. Runs of kept lines already
// ending in CR LF are copied as one block; a leading byte-order mark is dropped.
template <class Keep>
std::string keptLines(std::string_view file, size_t extra, Keep keep, const Pump& pump) {
    std::string out;
    out.reserve(file.size() + extra + 2);
    PumpTimer timer(pump);
    // A UTF-8 byte-order mark (an editor's) would hide the first line's code.
    if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
    const char* p = file.data();
    const char* const end = p + file.size();
    const char* runStart = nullptr;
    const char* runEnd = nullptr;
    auto flush = [&] {
        if (runStart) out.append(runStart, static_cast<size_t>(runEnd - runStart));
        runStart = nullptr;
    };
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!nl) nl = end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(nl - p)));
        const char* lineEnd;
        const char* next;
        bool crlf = false;
        if (cr) {
            lineEnd = cr;
            crlf = cr + 1 == nl && nl < end;
            next = crlf ? nl + 1 : cr + 1;
        } else {
            lineEnd = nl;
            next = nl < end ? nl + 1 : end;
        }
        const std::string_view line(p, static_cast<size_t>(lineEnd - p));
        if (keep(line)) {
            if (crlf) {
                if (!runStart) runStart = p;
                runEnd = next;
            } else {
                flush();
                out += line;
                out += "\r\n";
            }
        } else {
            flush();
        }
        p = next;
        timer.line();
    }
    flush();
    return out;
}

// An errno text for the command line's detail.
std::string failure(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Reads a whole file. `missing` is set when nothing stands under its name (not an
// error). Anything else that cannot be read, a link to nowhere included, fails: the
// file would otherwise be replaced by the new line alone.
bool readWholeFile(const std::string& path, std::string& out, bool& missing, std::string& detail) {
    missing = false;
    // Non-blocking, so a pipe or device under that name cannot hang the save.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        if (err == ENOENT && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
            missing = true;
            return true;
        }
        detail = failure("Nu se poate citi", path, err);
        return false;
    }
    struct stat st;
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (err) {
        detail = failure("Nu se poate citi", path, err);
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) out.resize(got + 65536);  // the file grew meanwhile
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            detail = failure("Nu se poate citi", path, errno);
            ::close(fd);
            return false;
        }
    }
    out.resize(got);
    ::close(fd);
    return true;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Replaces `path` by a file holding `data`: written under a temporary name in the
// same folder, flushed to the medium, then renamed over the old file, so the old
// content stays whole until the new one is complete. The temporary name carries our
// process id (".itmdi.txt.new-PID-XXXXXX"): those of a killed save, megabytes each on a
// small stick, are removed here by the next save.
bool replaceFile(const std::string& folder, const std::string& path, std::string_view data,
                 const Flush& flush, std::string& detail) {
    sys::removeStaleTemporaryFiles(folder, kExportFileName);
    std::string temp = folder + sys::temporaryName(kExportFileName) + "-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        detail = failure("Nu se poate scrie in", folder, errno);
        return false;
    }
    // The new file gets the old file's permissions, or the usual ones of a new file.
    struct stat old;
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);  // file systems without permissions (FAT) refuse: harmless
    int err = 0;
    if (!writeAll(fd, data)) err = errno;
    if (!err) err = flush(fd, path);
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        detail = failure("Nu se poate scrie", path, err);
        return false;
    }
    // The rename itself reaches the medium with the folder. A file system that cannot
    // flush a folder says so with EINVAL; any other failure leaves the save unconfirmed.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        err = flush(dfd, folder);
        ::close(dfd);
        if (err && err != EINVAL && err != EOPNOTSUPP) {
            detail = failure("Nu se poate scrie", path, err);
            return false;
        }
    }
    return true;
}

int fsyncFlush(int fd, const std::string&) {
    while (::fsync(fd) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The copy's folder: "Rez" itself, else an existing folder whose name differs only
// in letter case ("rez", "REZ"), else "Rez" newly created. A failure to create it is
// not reported here; writing the copy then fails.
std::string copyFolder(const std::string& root) {
    const std::string exact = root + kCopyFolderName;
    if (isDirectory(exact)) return exact + "/";
    if (DIR* dir = ::opendir(root.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir))
            if (::strcasecmp(e->d_name, kCopyFolderName) == 0) names.emplace_back(e->d_name);
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names)
            if (isDirectory(root + n)) return root + n + "/";
    }
    ::mkdir(exact.c_str(), 0777);
    return exact + "/";
}

}  // namespace

bool lineMatches(std::string_view line, std::string_view code) {
    bool hasComma;
    const std::string_view first = firstField(line, hasComma);
    return !hasComma || first == code;
}

std::string mergeExportLine(std::string_view file, std::string_view code, std::string_view line,
                            const Pump& pump) {
    std::string out = keptLines(
        file, line.size(), [code](std::string_view l) { return !lineMatches(l, code); }, pump);
    out += line;
    out += "\r\n";
    return out;
}

std::string mergeExportLines(std::string_view file, std::span<const ExportEntry> entries, const Pump& pump) {
    if (entries.empty()) return std::string(file);
    if (entries.size() == 1) return mergeExportLine(file, entries[0].code, entries[0].line, pump);

    // A new line survives unless a later entry's code matches it.
    std::vector<bool> survives(entries.size());
    std::unordered_set<std::string_view> codes;
    codes.reserve(entries.size());
    size_t extra = 0;
    for (size_t i = entries.size(); i-- > 0;) {
        bool hasComma;
        const std::string_view first = firstField(entries[i].line, hasComma);
        survives[i] = codes.empty() || (hasComma && !codes.contains(first));
        codes.insert(entries[i].code);
        if (survives[i]) extra += entries[i].line.size() + 2;
    }
    std::string out = keptLines(
        file, extra,
        [&codes](std::string_view l) {
            bool hasComma;
            const std::string_view first = firstField(l, hasComma);
            return hasComma && !codes.contains(first);
        },
        pump);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!survives[i]) continue;
        out += entries[i].line;
        out += "\r\n";
    }
    return out;
}

SaveResult saveExportFile(const std::string& root, std::span<const ExportEntry> entries, const Pump& pump,
                          const Flush& flushIn) {
    const Flush& flush = flushIn ? flushIn : Flush(fsyncFlush);
    SaveResult result;
    if (entries.empty()) {
        result.saved = true;
        return result;
    }
    const std::string mainPath = root + kExportFileName;
    std::string old;
    bool missing = false;
    if (!readWholeFile(mainPath, old, missing, result.detail)) return result;
    if (pump) pump();
    const std::string merged = mergeExportLines(old, entries, pump);
    old = std::string();
    if (!replaceFile(root, mainPath, merged, flush, result.detail)) return result;
    if (pump) pump();
    const std::string folder = copyFolder(root);
    if (!replaceFile(folder, folder + kExportFileName, merged, flush, result.detail)) return result;
    result.saved = true;
    return result;
}

}  // namespace itmexport
