#include "store/NewDatabase.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "framework/db/Connection.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// The process id in the name of a temporary file of ours for `fileName` (".date.itm.new-123",
// also with SQLite's "-journal", "-wal" or "-shm" after it), or 0 for any other name.
pid_t temporaryFileOwner(const std::string& name, const std::string& fileName) {
    const std::string prefix = "." + fileName + ".new-";
    if (!name.starts_with(prefix)) return 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end == first || pid <= 0) return 0;
    if (end != last && *end != '-') return 0;
    return pid;
}

// Removes the temporary files that a creation killed in mid-course left beside the database.
// Only those of processes that no longer exist: another creation may be running right now.
void removeStaleTemporaryFiles(const fs::path& folder, const std::string& fileName) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const pid_t owner = temporaryFileOwner(it->path().filename().string(), fileName);
        if (owner == 0 || owner == getpid()) continue;
        if (kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

void removeTemporaryFiles(const fs::path& temp) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(temp.string() + suffix, ec);
}

}  // namespace

void createDatabase(const std::string& path) {
    if (path.empty()) throw db::DatabaseError("Calea bazei de date este goala.");
    const fs::path target(path);
    const std::string fileName = target.filename().string();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_directory(status) || fileName.empty() || fileName == "." || fileName == "..")
        throw db::DatabaseError("Calea " + path + " este un director, nu un fisier.");
    if (fs::exists(status)) throw DatabaseExists("Fisierul " + path + " exista deja; nu a fost modificat.");
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            throw db::DatabaseError("Nu se poate crea directorul " + target.parent_path().string() + ": " +
                                    ec.message());
    }
    removeStaleTemporaryFiles(target.parent_path(), fileName);

    const fs::path temp = target.parent_path() / ("." + fileName + ".new-" + std::to_string(getpid()));
    removeTemporaryFiles(temp);
    try {
        db::Connection con(temp.string(), db::Connection::OpenMode::CreateIfMissing);
        con.exec("BEGIN");
        con.exec(std::string(schemaSql()));
        con.exec("COMMIT");
    } catch (const db::DatabaseError& e) {
        removeTemporaryFiles(temp);
        throw db::DatabaseError("Nu se poate crea baza de date " + path + ": " + e.what());
    } catch (...) {
        removeTemporaryFiles(temp);
        throw;
    }
    // link() refuses an existing target, so a file created meanwhile is not replaced.
    if (::link(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        removeTemporaryFiles(temp);
        if (err == EEXIST) throw DatabaseExists("Fisierul " + path + " exista deja; nu a fost modificat.");
        throw db::DatabaseError("Nu se poate crea fisierul " + path + ": " + std::strerror(err));
    }
    removeTemporaryFiles(temp);
}

}  // namespace store
