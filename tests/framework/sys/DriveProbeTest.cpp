// The Linux drive probe over a fake /proc and /sys built in a temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "framework/sys/DriveProbe.h"

namespace sys {
// Drives shown by their root and kind when an expectation fails.
void PrintTo(const Drive& d, std::ostream* os) {
    *os << d.root << " (kind " << static_cast<int>(d.kind) << ")";
}
}  // namespace sys

namespace {

namespace fs = std::filesystem;
using sys::Drive;
using sys::DriveKind;

// A machine with an internal disk, a USB stick, a USB hard disk, a card reader, a
// partitioned card reader on PCI (removable only by its attribute), an optical drive,
// a diskette drive, a snap's loop device and a network mount.
class FakeMachine {
  public:
    testsupport::TempDir dir;
    fs::path proc = dir.path() / "proc";
    fs::path sys = dir.path() / "sys";

    FakeMachine() {
        const std::string ata = "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
        const std::string usb =
            "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
        const std::string usbDisk =
            "devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc";
        const std::string mmc =
            "devices/pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0";
        const std::string sr = "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0";
        const std::string pciCard =
            "devices/pci0000:00/0000:00:1d.0/0000:03:00.0/host8/target8:0:0/8:0:0:0/block/sdd";
        const std::string fd = "devices/platform/floppy.0/block/fd0";
        const std::string loop = "devices/virtual/block/loop0";
        disk(ata, "0");
        partition(ata, "sda1", "8:1");
        partition(ata, "sda2", "8:2");
        disk(usb, "1");
        partition(usb, "sdb1", "8:17");
        partition(usb, "sdb2", "8:18");
        disk(usbDisk, "0");
        partition(usbDisk, "sdc1", "8:33");
        disk(mmc, "0");
        partition(mmc, "mmcblk0p1", "179:1");
        disk(pciCard, "1");
        partition(pciCard, "sdd1", "8:49");
        disk(sr, "1", "11:0");
        write(sys / sr / "device" / "type", "5\n");
        disk(fd, "1", "2:0");
        disk(loop, "0", "7:0");
        mountinfo(
            "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "23 22 0:21 / /proc rw,relatime shared:2 - proc proc rw\n"
            "30 22 8:2 / /home rw,relatime shared:3 - ext4 /dev/sda2 rw\n"
            "40 22 8:17 / /media/ana/STICK rw,nosuid shared:4 - vfat /dev/sdb1 rw\n"
            "41 22 179:1 / /media/ana/CARD\\040SD rw,nosuid shared:5 - vfat /dev/mmcblk0p1 rw\n"
            "42 22 11:0 / /media/ana/CDROM ro,nosuid shared:6 - iso9660 /dev/sr0 ro\n"
            "43 22 0:50 / /mnt/net rw,relatime shared:7 - nfs4 server:/export rw\n"
            "44 22 7:0 / /snap/core/1 ro,relatime shared:8 - squashfs /dev/loop0 ro\n"
            "45 22 2:0 / /media/floppy rw shared:9 - vfat /dev/fd0 rw\n"
            "46 22 8:17 /docs /mnt/bind rw shared:4 - vfat /dev/sdb1 rw\n"
            "47 22 8:33 / /media/ana/USB\\040DISK rw shared:10 - ext4 /dev/sdc1 rw\n"
            "48 22 8:17 / /media/ana/STICK rw,nosuid shared:4 - vfat /dev/sdb1 rw\n"
            "49 22 8:49 / /media/ana/CARD rw,nosuid shared:11 - vfat /dev/sdd1 rw\n");
    }

    void mountinfo(const std::string& text) { write(proc / "self" / "mountinfo", text); }

    std::vector<Drive> drives() { return sys::LinuxDriveProbe(proc.string(), sys.string()).drives(); }

    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

  private:
    // A disk's folder with its removable attribute, linked from dev/block when it
    // is mounted whole.
    void disk(const std::string& path, const std::string& removable, const std::string& dev = "") {
        write(sys / path / "removable", removable + "\n");
        if (!dev.empty()) link(path, dev);
    }
    void partition(const std::string& diskPath, const std::string& name, const std::string& dev) {
        write(sys / diskPath / name / "partition", "1\n");
        link(diskPath + "/" + name, dev);
    }
    void link(const std::string& path, const std::string& dev) {
        fs::create_directories(sys / "dev" / "block");
        fs::create_symlink("../../" + path, sys / "dev" / "block" / dev);
    }
};

TEST(LinuxDriveProbe, RemovableOpticalAndDisketteVolumesOnly) {
    FakeMachine m;
    EXPECT_EQ(m.drives(), (std::vector<Drive>{
                              {"/media/ana/STICK/", DriveKind::Removable},
                              {"/media/ana/CARD SD/", DriveKind::Removable},
                              {"/media/ana/CDROM/", DriveKind::Optical},
                              {"/media/floppy/", DriveKind::Diskette},
                              {"/media/ana/USB DISK/", DriveKind::Removable},
                              {"/media/ana/CARD/", DriveKind::Removable},
                          }));
}

// A system started from a memory stick does not offer its own disk as a target, not
// even the stick's second partition.
TEST(LinuxDriveProbe, SystemDiskNeverOffered) {
    FakeMachine m;
    m.mountinfo(
        "22 1 8:17 / / rw - ext4 /dev/sdb1 rw\n"
        "30 22 8:18 / /media/ana/DATE rw - vfat /dev/sdb2 rw\n"
        "40 22 8:33 / /media/USB rw - ext4 /dev/sdc1 rw\n");
    EXPECT_EQ(m.drives(), (std::vector<Drive>{{"/media/USB/", DriveKind::Removable}}));
}

// The probe run in a child process that an alarm ends, so that a scan which blocks or
// grows without end fails the test instead of hanging it: the roots found, or an
// explanation of how the child ended.
std::string scanInChild(FakeMachine& m) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        alarm(10);
        // A cap on the address space catches growth without end; AddressSanitizer reserves
        // terabytes of it up front, so there the alarm alone has to do.
#if !defined(__SANITIZE_ADDRESS__)
        struct rlimit memory = {1u << 30, 1u << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
        std::string roots;
        try {
            for (const Drive& d : m.drives())
                roots += d.root + ";";
        } catch (const std::exception& e) {
            roots = std::string("threw ") + e.what();
        }
        const ssize_t ignored = write(fds[1], roots.data(), roots.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string roots;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        roots.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "the scan was stopped by signal " + std::to_string(WTERMSIG(status));
    return roots;
}

// An odd entry in /proc or /sys is no removable drive, and the scan neither blocks,
// nor grows without end, nor throws; the other drives are still found.
TEST(LinuxDriveProbe, OddEntriesAreNoDrives) {
    const std::string all =
        "/media/ana/STICK/;/media/ana/CARD SD/;/media/ana/CDROM/;/media/floppy/;/media/ana/USB DISK/;"
        "/media/ana/CARD/;";
    auto without = [&](const std::string& root) {
        std::string s = all;
        s.erase(s.find(root + ";"), root.size() + 1);
        return s;
    };
    const std::string card =
        "devices/pci0000:00/0000:00:1d.0/0000:03:00.0/host8/target8:0:0/8:0:0:0/block/sdd";
    const std::string sr = "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0";
    auto relink = [](const fs::path& link, const fs::path& target) {
        fs::remove(link);
        fs::create_symlink(target, link);
    };
    auto fifo = [](const fs::path& p) {
        fs::remove(p);
        ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
    };
    struct Case {
        const char* name;
        std::function<void(FakeMachine&)> spoil;
        std::string roots;
    } cases[] = {
        {"removable attribute is a pipe", [&](FakeMachine& m) { fifo(m.sys / card / "removable"); },
         without("/media/ana/CARD/")},
        {"removable attribute links to /dev/zero",
         [&](FakeMachine& m) { relink(m.sys / card / "removable", "/dev/zero"); },
         without("/media/ana/CARD/")},
        {"removable attribute larger than a page",
         [&](FakeMachine& m) {
             FakeMachine::write(m.sys / card / "removable", "1\n" + std::string(8192, ' '));
         },
         without("/media/ana/CARD/")},
        {"optical drive type is a pipe", [&](FakeMachine& m) { fifo(m.sys / sr / "device" / "type"); },
         without("/media/ana/CDROM/")},
        {"mountinfo is a pipe", [&](FakeMachine& m) { fifo(m.proc / "self" / "mountinfo"); }, ""},
        {"mountinfo links to /dev/zero",
         [&](FakeMachine& m) { relink(m.proc / "self" / "mountinfo", "/dev/zero"); }, ""},
        {"device link normalising to the sysfs root, which holds a partition entry",
         [&](FakeMachine& m) {
             relink(m.sys / "dev" / "block" / "8:49", "../..");
             FakeMachine::write(m.sys / "partition", "1\n");
         },
         without("/media/ana/CARD/")},
        {"device link leading out of sysfs's devices",
         [&](FakeMachine& m) {
             FakeMachine::write(m.dir.path() / "usb1" / "sdz" / "removable", "1\n");
             relink(m.sys / "dev" / "block" / "8:49", "../../../usb1/sdz");
         },
         without("/media/ana/CARD/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine m;
        c.spoil(m);
        EXPECT_EQ(scanInChild(m), c.roots);
    }
}

TEST(LinuxDriveProbe, NothingToAskMeansNoDrives) {
    EXPECT_TRUE(sys::LinuxDriveProbe("/nonexistent/proc", "/nonexistent/sys").drives().empty());
    FakeMachine m;
    m.mountinfo("garbage\n\n40 22 8:17\n41 22 9:9 / /media/unknown rw - vfat /dev/x rw\n");
    EXPECT_TRUE(m.drives().empty());
}

TEST(DecodeMountPath, OctalEscapes) {
    struct Case {
        const char* field;
        const char* path;
    } cases[] = {
        {"/media/ana/CARD\\040SD", "/media/ana/CARD SD"},
        {"/a\\011b\\012c\\134d", "/a\tb\nc\\d"},
        {"/plain", "/plain"},
        {"/short\\04", "/short\\04"},
        {"/not\\089", "/not\\089"},
        {"/end\\", "/end\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sys::decodeMountPath(c.field), c.path) << c.field;
}

// The probe of the machine the tests run on answers without failing.
TEST(LinuxDriveProbe, RealSystem) {
    for (const Drive& d : sys::LinuxDriveProbe().drives())
        EXPECT_TRUE(d.root.ends_with('/')) << d.root;
}

}  // namespace
