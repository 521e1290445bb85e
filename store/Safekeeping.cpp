/*
 * Makes consistent copies of an open database and checks database files. copyDatabase uses
 * SQLite's online backup to write a temporary file beside the target, verifies it with
 * integrity_check, flushes it, renames it into place and then flushes the folder. The target name
 * thus holds either its old content or a complete checked copy. makeAutomaticCopy names copies by
 * local time in the copii folder beside the database and keeps the newest kKeptCopies;
 * automaticCopies and automaticCopyMadeOn find them by that name pattern.
 */
#include "store/Safekeeping.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "framework/sys/TemporaryFiles.h"
#include "store/Tdm.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// Why a file could not be written, in the user's words.
std::string reasonOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "nu mai este loc pe disc";
        case EACCES:
        case EPERM:
        case EROFS:
            return "dosarul nu permite scrierea";
        case ENOENT:
        case ENOTDIR:
            return "dosarul nu exista";
        case EIO:
            return "eroare de intrare/iesire";
        default:
            return error != 0 ? std::strerror(error) : "eroare necunoscuta";
    }
}

void removeWithCompanions(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(file.string() + suffix, ec);
}

// Flushes a file or folder to the disk; the error number, or 0.
int flushToDisk(const fs::path& path, bool folder) {
    // A file is opened read-write and a folder as a directory; the error of open or fsync is
    // returned, and once opened the descriptor is closed.
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot flush a folder; the file itself is flushed already.
    if (folder && (error == EINVAL || error == EOPNOTSUPP)) error = 0;
    ::close(fd);
    return error;
}

// The single row of integrity_check ("ok"), or what it found first.
std::string integrity(db::Connection& con) {
    // The argument 1 limits the check to its first finding, so a single row is read.
    db::Query q(con, "PRAGMA integrity_check(1)");
    return q.step() ? db::valueToText(q.column(0)) : std::string("fara raspuns");
}

struct Handle {
    // Owns the destination connection so it is closed on every way out of the block, including an
    // open that failed yet allocated a handle.
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

}  // namespace

void copyDatabase(db::Connection& source, const std::string& target) {
    const fs::path to(target);
    const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
    const std::string name = to.filename().string();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw CopyFailed("Copia " + target + " nu poate fi scrisa: dosarul " + folder.string() + " nu exista.");
    sys::removeStaleTemporaryFiles(folder.string(), name);
    const fs::path temp = folder / sys::temporaryName(name);
    removeWithCompanions(temp);
    // Removes the partial copy and returns the exception, which the caller then throws.
    auto fail = [&](const std::string& why) {
        removeWithCompanions(temp);
        return CopyFailed("Copia " + target + " nu poate fi scrisa: " + why + ".");
    };
    {
        Handle dest;
        if (sqlite3_open_v2(temp.c_str(), &dest.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            const int error = dest.db ? sqlite3_system_errno(dest.db) : 0;
            throw fail(reasonOf(error));
        }
        sqlite3_extended_result_codes(dest.db, 1);
        // Reads the source's main database through the connection the caller passes, so the source
        // is not opened a second time.
        sqlite3_backup* backup = sqlite3_backup_init(dest.db, "main", source.handle(), "main");
        if (!backup) throw fail(sqlite3_errmsg(dest.db));
        // The window may be writing: a busy source is waited for, a little at a time.
        int rc;
        for (int tries = 0;; ++tries) {
            // -1 copies all pages in one step. A busy or locked source is retried every 50 ms, at
            // most 100 times after the first try, about five seconds.
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || tries == 100) break;
            sqlite3_sleep(50);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            const int error = sqlite3_system_errno(dest.db);
            // Extended result codes are on, so the low byte gives the primary code; a full disk is
            // reported the same way whether SQLite or the system names it.
            if ((rc & 0xFF) == SQLITE_FULL || error == ENOSPC) throw fail(reasonOf(ENOSPC));
            if (error != 0) throw fail(reasonOf(error));
            throw fail(sqlite3_errstr(rc));
        }
    }
    // The destination connection was closed at the end of the block above, so the check opens the
    // finished file read-only on its own.
    try {
        db::Connection check(temp.string(), db::Connection::OpenMode::ReadOnly);
        const std::string found = integrity(check);
        if (found != "ok") throw fail("copia nu trece verificarea bazei de date (" + found + ")");
    } catch (const CopyFailed&) {
        throw;
    } catch (const db::DatabaseError& e) {
        throw fail(std::string("copia nu poate fi verificata (") + e.what() + ")");
    }
    // The data is flushed before the name changes, and the folder is flushed afterwards so the
    // rename itself reaches the disk.
    if (const int error = flushToDisk(temp, false)) throw fail(reasonOf(error));
    // rename replaces an existing target in one step, so an older file of that name stays whole
    // until then.
    if (::rename(temp.c_str(), to.c_str()) != 0) throw fail(reasonOf(errno));
    // The temporary name is gone after the rename, so nothing is removed here and the message says
    // the copy was written.
    if (const int error = flushToDisk(folder, true))
        throw CopyFailed("Copia " + target + " a fost scrisa, dar nu a putut fi salvata pe disc: " +
                         reasonOf(error) + ".");
}

void checkDeclarationFile(const std::string& path) {
    std::error_code ec;
    // The path must be a regular file. The integrity check and then checkDeclarationTables decide
    // whether it is a database of this program, and a read failure is reported as not being one.
    if (!fs::is_regular_file(path, ec)) throw CopyFailed("Fisierul " + path + " nu exista sau nu poate fi citit.");
    db::Connection con(path, db::Connection::OpenMode::ReadOnly);
    std::string found;
    try {
        found = integrity(con);
    } catch (const db::DatabaseError& e) {
        throw db::DatabaseError("Fisierul " + path + " nu este o baza de date a programului (" + e.what() + ").");
    }
    if (found != "ok")
        throw db::DatabaseError("Fisierul " + path + " este o baza de date deteriorata (" + found + ").");
    checkDeclarationTables(con);
}

std::string copiesFolder(const std::string& databasePath) {
    const fs::path db(databasePath);
    // A bare file name gives "./copii".
    return ((db.has_parent_path() ? db.parent_path() : fs::path(".")) / "copii").string();
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight digits and the terminator fit in the 16 bytes.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

namespace {

// "date-" for data/date.itm: what every automatic copy's name begins with.
std::string copyPrefix(const std::string& databasePath) {
    // E.g. "data/date.itm" gives "date-".
    return fs::path(databasePath).stem().string() + "-";
}

// The automatic copies in the folder, oldest first (their names sort by date and time).
std::vector<fs::path> automaticCopies(const std::string& databasePath) {
    const std::string prefix = copyPrefix(databasePath);
    const std::string extension = fs::path(databasePath).extension().string();
    std::vector<fs::path> copies;
    std::error_code ec;
    // A missing or unreadable folder ends the listing with what was found so far, possibly
    // nothing.
    for (fs::directory_iterator it(copiesFolder(databasePath), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // date-YYYYMMDD-HHMMSS[-N].itm
        if (name.starts_with(prefix) && name.ends_with(extension) && name.size() >= prefix.size() + 15 &&
            std::all_of(name.begin() + long(prefix.size()), name.begin() + long(prefix.size()) + 8, ::isdigit) &&
            name[prefix.size() + 8] == '-')
            copies.push_back(it->path());
    }
    // The names share folder and prefix, so sorting the paths orders them by their stamp.
    std::sort(copies.begin(), copies.end());
    return copies;
}

}  // namespace

std::string makeAutomaticCopy(db::Connection& con, const std::string& databasePath) {
    const std::string folder = copiesFolder(databasePath);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw CopyFailed("Dosarul copiilor " + folder + " nu poate fi creat: " + reasonOf(ec.value()) + ".");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = (fs::path(folder) / (copyPrefix(databasePath) + stamp)).string();
    const std::string extension = fs::path(databasePath).extension().string();
    std::string target = base + extension;
    // A second copy within the same second gets -2, then -3 and so on.
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n) + extension;
    copyDatabase(con, target);
    std::vector<fs::path> copies = automaticCopies(databasePath);
    // With kKeptCopies + 2 copies, the first two in sort order are removed. This runs only after
    // copyDatabase has returned, and removal errors are ignored.
    for (std::size_t i = 0; i + kKeptCopies < copies.size(); ++i)
        fs::remove(copies[i], ec);
    return target;
}

bool automaticCopyMadeOn(const std::string& databasePath, const std::string& yyyymmdd) {
    // The trailing '-' keeps the match to the date part of the stamp.
    const std::string prefix = copyPrefix(databasePath) + yyyymmdd + "-";
    for (const fs::path& copy : automaticCopies(databasePath))
        if (copy.filename().string().starts_with(prefix)) return true;
    return false;
}

}  // namespace store
