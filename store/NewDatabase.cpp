/*
 * Creates a new database file whole or not at all. The schema is written in one transaction under
 * a temporary name beside the target. That file is then hard-linked to the target name and the
 * temporary name removed. After the temporary name is chosen, every failure removes it together
 * with its SQLite side files.
 */
#include "store/NewDatabase.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "framework/db/Connection.h"
#include "framework/sys/TemporaryFiles.h"

namespace store {

namespace {

namespace fs = std::filesystem;

void removeTemporaryFiles(const fs::path& temp) {
    // Removal errors are ignored, since a missing file is the usual case.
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
    // symlink_status does not follow a link, so a symbolic link, dangling or not, counts as an
    // existing file and is left alone.
    const fs::file_status status = fs::symlink_status(target, ec);
    // A path ending in a separator has an empty file name and is refused like a folder.
    if (fs::is_directory(status) || fileName.empty() || fileName == "." || fileName == "..")
        throw db::DatabaseError("Calea " + path + " este un director, nu un fisier.");
    if (fs::exists(status)) throw DatabaseExists("Fisierul " + path + " exista deja; nu a fost modificat.");
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            throw db::DatabaseError("Nu se poate crea directorul " + target.parent_path().string() + ": " +
                                    ec.message());
    }
    // Temporary files that a killed creation left beside the database go first.
    sys::removeStaleTemporaryFiles(target.parent_path().string(), fileName);

    const fs::path temp = target.parent_path() / sys::temporaryName(fileName);
    // Clears anything left under the temporary name and its side files before the connection opens
    // it.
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
    // The target is now a second link to the same file, so removing the temporary name leaves the
    // database in place.
    removeTemporaryFiles(temp);
}

}  // namespace store
