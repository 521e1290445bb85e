// The Linux drive probe: mounts from mountinfo, device facts from sysfs, no daemon.
#include "framework/sys/DriveProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

namespace {

// The whole of a small regular file: "" when nothing stands under the name, nothing
// (nullopt) when it cannot be read, is larger than `cap`, or is no regular file: an
// attribute that is a pipe would block the scan, one that is /dev/zero never ends.
// sysfs attributes and the files of /proc are regular files.
std::optional<std::string> readSmallFile(const std::string& path, size_t cap) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    std::optional<std::string> out;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.emplace();
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                out->append(buf, static_cast<size_t>(n));
                if (out->size() > cap) {
                    out.reset();
                    break;
                }
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                out.reset();
                break;
            }
        }
    }
    ::close(fd);
    return out;
}

// The first line of an attribute file, without its line feed; nothing when the
// attribute is odd (see readSmallFile). A sysfs attribute holds at most a page.
std::optional<std::string> readAttribute(const std::string& path) {
    std::optional<std::string> s = readSmallFile(path, 4096);
    if (s) {
        const size_t nl = s->find('\n');
        if (nl != std::string::npos) s->resize(nl);
    }
    return s;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Removes "." and "dir/.." pairs from a slash-separated path, without touching the disk.
std::string normalised(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string out;
    for (std::string_view p : parts) {
        out += '/';
        out += p;
    }
    return out;
}

struct MountEntry {
    std::string dev;  // "8:17"
    std::string root;
    std::string mountPoint;
};

std::vector<MountEntry> parseMountInfo(const std::string& text) {
    std::vector<MountEntry> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // id parent major:minor root mount-point options ...
        std::string_view fields[5];
        int n = 0;
        size_t p = 0;
        while (n < 5 && p < line.size()) {
            size_t q = line.find(' ', p);
            if (q == std::string_view::npos) q = line.size();
            fields[n++] = line.substr(p, q - p);
            p = q + 1;
        }
        if (n < 5) continue;
        out.push_back({std::string(fields[2]), decodeMountPath(std::string(fields[3])),
                       decodeMountPath(std::string(fields[4]))});
    }
    return out;
}

struct Device {
    std::string disk;  // the disk's device path under sys, "" when not a usable disk
    DriveKind kind = DriveKind::Removable;
    bool offered = false;  // a removable, diskette or optical disk
};

bool hotplugAncestor(std::string_view devicePath) {
    size_t pos = 0;
    while (pos < devicePath.size()) {
        size_t end = devicePath.find('/', pos);
        if (end == std::string_view::npos) end = devicePath.size();
        std::string_view part = devicePath.substr(pos, end - pos);
        if (part.starts_with("usb") || part.starts_with("mmc") || part.starts_with("ieee1394")) return true;
        pos = end + 1;
    }
    return false;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

}  // namespace

std::string decodeMountPath(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

LinuxDriveProbe::LinuxDriveProbe(std::string procRoot, std::string sysRoot)
    : procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)) {}

std::vector<Drive> LinuxDriveProbe::drives() try {
    // mountinfo is a regular file of /proc; thousands of mounts stay far below the cap.
    const std::vector<MountEntry> mounts =
        parseMountInfo(readSmallFile(procRoot_ + "/self/mountinfo", 64u << 20).value_or(std::string()));

    // One look at sysfs per device number; anonymous devices (major 0: proc, tmpfs,
    // network file systems) have no entry there. An entry that is odd in any way (a
    // link leading outside the devices, an attribute that cannot be read as a small
    // file) is not a removable drive.
    auto describe = [this](const std::string& dev) {
        Device d;
        if (dev.starts_with("0:")) return d;
        const std::string link = sysRoot_ + "/dev/block/" + dev;
        char target[4096];
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) return d;
        std::string_view t(target, static_cast<size_t>(n));
        // The link is relative to dev/block: "../../devices/...".
        std::string path = normalised(t.starts_with('/') ? std::string(t) : "/dev/block/" + std::string(t));
        auto aDevice = [](const std::string& p) { return p.starts_with("/devices/") && p.size() > 9; };
        if (!aDevice(path) || path.find("/virtual/") != std::string::npos) return d;  // loop, dm, ram, zram
        if (exists(sysRoot_ + path + "/partition")) path.resize(path.rfind('/'));
        if (!aDevice(path)) return d;
        d.disk = path;
        const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
        if (name.starts_with("fd")) {
            d.kind = DriveKind::Diskette;
            d.offered = true;
            return d;
        }
        if (name.starts_with("sr")) {
            const std::optional<std::string> type = readAttribute(sysRoot_ + path + "/device/type");
            if (!type) return d;
            if (*type == "5") {
                d.kind = DriveKind::Optical;
                d.offered = true;
                return d;
            }
        }
        const std::optional<std::string> removable = readAttribute(sysRoot_ + path + "/removable");
        if (!removable) return d;
        d.kind = DriveKind::Removable;
        d.offered = *removable == "1" || hotplugAncestor(path);
        return d;
    };
    auto describeSafely = [&](const std::string& dev) {
        try {
            return describe(dev);
        } catch (const std::exception&) {
            return Device();
        }
    };

    std::string systemDisk;
    for (const MountEntry& m : mounts)
        if (m.mountPoint == "/") systemDisk = describeSafely(m.dev).disk;

    std::vector<Drive> out;
    std::vector<std::pair<std::string, Device>> seen;
    for (const MountEntry& m : mounts) {
        // A bind mount of a folder inside a volume is not a drive of its own.
        if (m.root != "/" || m.dev.starts_with("0:")) continue;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == m.dev; });
        if (it == seen.end()) it = seen.insert(seen.end(), {m.dev, describeSafely(m.dev)});
        const Device& d = it->second;
        if (!d.offered || d.disk == systemDisk) continue;
        std::string root = m.mountPoint;
        if (!root.ends_with('/')) root += '/';
        if (std::none_of(out.begin(), out.end(), [&](const Drive& x) { return x.root == root; }))
            out.push_back({std::move(root), d.kind});
    }
    return out;
} catch (const std::exception&) {
    return {};  // out of memory: a system that cannot be asked has no drives
}

}  // namespace sys
