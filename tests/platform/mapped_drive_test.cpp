// A mapped letter whose place comes and goes: without it the drive is "not
// ready"; a directory or an image put there later is used at the next access.
#include "platform/mapped_drive.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/check_scope.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "tests/support/temp_dir.h"

namespace {

using karto::testing::TempDir;
using namespace dos;

class MappedDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    place = tree / "floppy";
    // Drive 1 is B: here, counted from 0, while calls such as DiskFree and GetSerialNumber count
    // from 1 and take 2. The drive is mounted although nothing exists at the place yet.
    MountDrive(1, MakeMappedDrive(place, false));
  }
  // Runs before the members are destroyed, so the drive is unmounted before the directory under it
  // goes.
  void TearDown() override { UnmountAllDrives(); }
  TempDir tree;
  std::string place;
};

TEST_F(MappedDrive, MissingPlaceIsADriveWithoutDiskette) {
  EXPECT_TRUE(IsDriveMapped(1));
  FindData found;
  Handle h = kNoHandle;
  uint8_t attributes = 0;
  uint32_t serial = 1;
  bool removable = false;
  EXPECT_EQ(FindFirst("B:\\*.*", 0x37, found), kNotReady);
  EXPECT_EQ(FindFirst("B:*.*", kVolumeLabel, found), kNotReady);
  EXPECT_EQ(Open("B:\\FILE.TXT", OpenMode::kRead, h), kNotReady);
  EXPECT_EQ(Create("B:\\FILE.TXT", 0, h), kNotReady);
  EXPECT_EQ(ChangeDirectory("B:\\"), kNotReady);
  EXPECT_EQ(MakeDirectory("B:\\NEW"), kNotReady);
  EXPECT_EQ(GetAttributes("B:\\FILE.TXT", attributes), kNotReady);
  EXPECT_EQ(Exists("B:\\FILE.TXT"), kNotReady);
  EXPECT_EQ(GetSerialNumber(2, serial), kNotReady);
  EXPECT_EQ(DiskCapacity(2), -1);
  EXPECT_EQ(DiskFree(2), -1);
  ASSERT_EQ(IsRemovable(2, removable), kOk);
  EXPECT_TRUE(removable);
  EXPECT_FALSE(tree.Exists("floppy"));
}

TEST_F(MappedDrive, DirectoryArrivesAndLeaves) {
  tree.Write("floppy/readme.txt", "hi");
  FindData found;
  ASSERT_EQ(FindFirst("B:\\*.TXT", 0, found), kOk);
  EXPECT_EQ(found.name, "README.TXT");
  EXPECT_GT(DiskCapacity(2), 0);
  Handle h = kNoHandle;
  ASSERT_EQ(Open("B:\\README.TXT", OpenMode::kRead, h), kOk);
  std::filesystem::rename(place, tree / "elsewhere");
  // The drive was in use a moment ago, so this fails if the directory seen earlier is remembered
  // instead of looked up again.
  EXPECT_EQ(FindFirst("B:\\*.*", 0, found), kNotReady);
  // A file opened before the diskette left is still read to its end.
  char buffer[4];
  uint32_t n = 0;
  EXPECT_EQ(Read(h, buffer, 4, n), kOk);
  EXPECT_EQ(std::string(buffer, n), "hi");
  EXPECT_EQ(Close(h), kOk);
  tree.MakeDirectory("floppy");  // another, empty diskette
  // kNoMoreFiles, not kNotReady: an empty directory is a diskette without files, while a missing
  // one is no diskette.
  EXPECT_EQ(FindFirst("B:\\*.*", 0, found), kNoMoreFiles);
}

// Calls within one check scope share one look at the folder; the next scope looks
// again and finds it gone, or another folder in its place.
TEST_F(MappedDrive, AFolderGoneOrReplacedWithinAScopeIsNoticedAtTheNextScope) {
  tree.Write("floppy/old.txt", "old");
  {
    const CheckScope oneLook;
    EXPECT_EQ(Exists("B:\\OLD.TXT"), kOk);
    std::filesystem::rename(place, tree / "gone");
  }
  EXPECT_EQ(Exists("B:\\OLD.TXT"), kNotReady);
  tree.Write("floppy/new.txt", "new");
  {
    const CheckScope oneLook;
    EXPECT_EQ(Exists("B:\\NEW.TXT"), kOk);
    EXPECT_EQ(Exists("B:\\OLD.TXT"), kFileNotFound);
    std::filesystem::remove_all(place);
    std::filesystem::rename(tree / "gone", place);
  }
  EXPECT_EQ(Exists("B:\\OLD.TXT"), kOk);
  EXPECT_EQ(Exists("B:\\NEW.TXT"), kFileNotFound);
}

TEST_F(MappedDrive, ImageFileInPlaceIsAnImageDrive) {
  // With -C mkfs.fat creates the image file itself, 1440 blocks of 1024 bytes, with the label and
  // serial number that are read back below.
  const std::string command = "mkfs.fat -C -n LABEL1 -i ABCD1234 " + place + " 1440 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "mkfs.fat is not available";
  FindData found;
  ASSERT_EQ(FindFirst("B:*.*", kVolumeLabel, found), kOk);
  EXPECT_EQ(found.name, "LABEL1");
  uint32_t serial = 0;
  ASSERT_EQ(GetSerialNumber(2, serial), kOk);
  EXPECT_EQ(serial, 0xABCD1234u);
  bool removable = false;
  ASSERT_EQ(IsRemovable(2, removable), kOk);
  EXPECT_TRUE(removable);
  std::filesystem::remove(place);
  EXPECT_EQ(FindFirst("B:*.*", kVolumeLabel, found), kNotReady);
}

// The files of the drive behind the map are those of a directory drive: they set
// space aside and make their data durable each on its own, as the record batch
// and the overlapping flush need.
TEST_F(MappedDrive, FilesOfAMappedFolderReserveSpaceAndCommitOnTheirOwn) {
  tree.Write("floppy/data.bin", "");
  std::unique_ptr<DriveFile> file;
  ASSERT_EQ(MountedDrive(1)->OpenFile("\\DATA.BIN", OpenMode::kReadWrite, file), kOk);
  EXPECT_TRUE(file->CommitsOnItsOwn());
  EXPECT_TRUE(file->Reserve(0, 4096));
  uint32_t size = 1;
  EXPECT_EQ(file->Size(size), kOk);
  EXPECT_EQ(size, 0u);
}

}  // namespace
