// Removable drives: the volumes the drive chooser offers as targets for the export
// file. The probe answers "which removable, diskette and optical volumes are mounted
// now", each with the folder to write into.
#pragma once

#include <string>
#include <vector>

namespace sys {

// What kind of drive a volume lives on; the chooser picks its picture by it.
enum class DriveKind {
    Diskette,   // a floppy drive (fd*)
    Optical,    // a CD / DVD drive (sr*, SCSI type 5)
    Removable,  // a memory stick, card reader or other hot-pluggable disk
};

struct Drive {
    std::string root;  // the mount point followed by "/", e.g. "/media/ana/STICK/"
    DriveKind kind;
    bool operator==(const Drive&) const = default;
};

// Asks the system for the mounted removable volumes. Implementations never throw:
// a system that cannot be asked has no drives.
class DriveProbe {
  public:
    virtual ~DriveProbe() = default;
    // The volumes in the order the system lists its mounts, each root once.
    virtual std::vector<Drive> drives() = 0;
};

// Linux: reads <proc>/self/mountinfo and, for each mounted block device, its entry
// under <sys>/dev/block/MAJOR:MINOR. A partition's disk is its parent device. A disk
// counts as removable when its `removable` attribute is 1 or when its device path
// passes through a USB, MMC (card reader) or FireWire device, as lsblk's HOTPLUG
// column decides; sr* with SCSI type 5 is optical, fd* a diskette. Network and
// virtual file systems have no block device and never appear, and neither does the
// disk that holds the system's root file system (any of its partitions). An entry
// that is odd in any way (a link leading outside sysfs's devices, an attribute that is
// no small regular file, such as a pipe or a link to /dev/zero) is no removable drive:
// the scan neither blocks nor throws.
class LinuxDriveProbe : public DriveProbe {
  public:
    explicit LinuxDriveProbe(std::string procRoot = "/proc", std::string sysRoot = "/sys");
    std::vector<Drive> drives() override;

  private:
    std::string procRoot_, sysRoot_;
};

// Decodes the octal escapes (\040 blank, \011 tab, \012 line feed, \134 backslash)
// of a path field of /proc/self/mountinfo.
std::string decodeMountPath(const std::string& field);

}  // namespace sys
