// The Linux drive probe over a fake /proc and /sys built in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "framework/sys/DriveProbe.h"

namespace {

namespace fs = std::filesystem;
using sys::Drive;
using sys::DriveKind;

// A machine with an internal disk, a USB stick, a USB hard disk, a card reader, an
// optical drive, a diskette drive, a snap's loop device and a network mount.
class FakeMachine {
  public:
    // dir is declared before proc and sys, so its path already exists when their initialisers run.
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
        const std::string fd = "devices/platform/floppy.0/block/fd0";
        const std::string loop = "devices/virtual/block/loop0";
        // The internal disk, the USB hard disk and the card reader all report removable 0, yet the
        // last two are still expected as Removable. The stick reports 1.
        disk(ata, "0");
        partition(ata, "sda1", "8:1");
        partition(ata, "sda2", "8:2");
        disk(usb, "1");
        partition(usb, "sdb1", "8:17");
        disk(usbDisk, "0");
        partition(usbDisk, "sdc1", "8:33");
        disk(mmc, "0");
        partition(mmc, "mmcblk0p1", "179:1");
        // The optical drive, the diskette and the loop device are mounted whole, so their
        // dev/block links point at the disk folder itself. Device type 5 marks sr0.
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
            "48 22 8:17 / /media/ana/STICK rw,nosuid shared:4 - vfat /dev/sdb1 rw\n");
    }

    void mountinfo(const std::string& text) { write(proc / "self" / "mountinfo", text); }

    // Each call makes a new probe, so a mountinfo written by a test is read fresh.
    std::vector<Drive> drives() { return sys::LinuxDriveProbe(proc.string(), sys.string()).drives(); }

  private:
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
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
        // The relative "../../" target leads from sys/dev/block back to the root of the fake sys.
        fs::create_symlink("../../" + path, sys / "dev" / "block" / dev);
    }
};

// Every root is decoded (\040 becomes a space) and ends with '/'.
TEST(LinuxDriveProbe, RemovableOpticalAndDisketteVolumesOnly) {
    FakeMachine m;
    EXPECT_EQ(m.drives(), (std::vector<Drive>{
                              {"/media/ana/STICK/", DriveKind::Removable},
                              {"/media/ana/CARD SD/", DriveKind::Removable},
                              {"/media/ana/CDROM/", DriveKind::Optical},
                              {"/media/floppy/", DriveKind::Diskette},
                              {"/media/ana/USB DISK/", DriveKind::Removable},
                          }));
}

// A system started from a memory stick does not offer its own disk as a target.
TEST(LinuxDriveProbe, SystemDiskNeverOffered) {
    FakeMachine m;
    // The root is mounted from sdb1 here, so the stick is dropped while sdc1 is still offered.
    m.mountinfo(
        "22 1 8:17 / / rw - ext4 /dev/sdb1 rw\n"
        "40 22 8:33 / /media/USB rw - ext4 /dev/sdc1 rw\n");
    EXPECT_EQ(m.drives(), (std::vector<Drive>{{"/media/USB/", DriveKind::Removable}}));
}

TEST(LinuxDriveProbe, NothingToAskMeansNoDrives) {
    EXPECT_TRUE(sys::LinuxDriveProbe("/nonexistent/proc", "/nonexistent/sys").drives().empty());
    FakeMachine m;
    // Garbage lines, blank lines and a line cut short after the device field are skipped. Device
    // 9:9 has no dev/block link, so it is skipped too.
    m.mountinfo("garbage\n\n40 22 8:17\n41 22 9:9 / /media/unknown rw - vfat /dev/x rw\n");
    EXPECT_TRUE(m.drives().empty());
}

// Only a backslash followed by three octal digits is decoded: \011 becomes a tab, \012 a newline
// and \134 a backslash. Two digits, a digit 8 or 9, or a trailing backslash stay as they are.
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
    // The real machine's drives are unknown, so this test checks only the trailing slash.
    for (const Drive& d : sys::LinuxDriveProbe().drives())
        EXPECT_TRUE(d.root.ends_with('/')) << d.root;
}

}  // namespace
