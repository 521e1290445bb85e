#include "store/NewDatabase.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "framework/db/Connection.h"
#include "framework/db/Errors.h"

namespace store {

void createDatabase(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)))
        throw db::DatabaseError("Fisierul " + path + " exista deja; nu a fost modificat.");
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            throw db::DatabaseError("Nu se poate crea directorul " + target.parent_path().string() + ": " +
                                    ec.message());
    }
    const fs::path temp =
        target.parent_path() / ("." + target.filename().string() + ".new-" + std::to_string(getpid()));
    fs::remove(temp, ec);
    try {
        db::Connection con(temp.string(), db::Connection::OpenMode::CreateIfMissing);
        con.exec("BEGIN");
        con.exec(std::string(schemaSql()));
        con.exec("COMMIT");
    } catch (const db::DatabaseError& e) {
        fs::remove(temp, ec);
        throw db::DatabaseError("Nu se poate crea baza de date " + path + ": " + e.what());
    }
    // link() refuses an existing target, so a file created meanwhile is not replaced.
    if (::link(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        fs::remove(temp, ec);
        if (err == EEXIST) throw db::DatabaseError("Fisierul " + path + " exista deja; nu a fost modificat.");
        throw db::DatabaseError("Nu se poate crea fisierul " + path + ": " + std::strerror(err));
    }
    fs::remove(temp, ec);
}

}  // namespace store
