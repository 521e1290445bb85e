#include "framework/db/DatabaseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace db {

namespace {

// The file as the user finds it: its full path, links resolved.
std::string shownPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

DatabaseLock::DatabaseLock(const std::string& path) {
    // flock locks the open file, whatever name reached it, and is independent of the
    // record locks SQLite itself takes on the same file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    int rc;
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno == EWOULDBLOCK) {
        close(fd);
        throw DatabaseInUse("Baza de date " + shownPath(path) +
                            " este deschisa de alt exemplar al programului (fereastra sau o comanda "
                            "itmdecl-cli care o modifica).\nInchideti-l si incercati din nou.");
    }
    // A file system without locks: go on unlocked rather than refuse to work.
    if (rc != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

DatabaseLock::~DatabaseLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace db
