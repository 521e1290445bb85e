// FileDescriptor: owns one POSIX file descriptor and closes it when it goes, so that no path of the
// redirector has to remember which descriptors to close by hand.
#pragma once

#include <unistd.h>

#include <utility>

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // The descriptor, or -1 when none is held; stays owned by this object.
    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    // Closes the descriptor held (if any) and takes `newFd` instead.
    void reset(int newFd = -1) {
        if (fd >= 0) ::close(fd);
        fd = newFd;
    }
    // Gives up ownership without closing.
    int release() { return std::exchange(fd, -1); }

  private:
    int fd = -1;
};
