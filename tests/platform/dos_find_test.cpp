// Find first / find next: DOS masks, the search-attribute rule and the errors.
#include <gtest/gtest.h>

#include <set>

#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive.h"
#include "tests/support/temp_dir.h"

namespace {

using karto::testing::TempDir;
using namespace dos;

// Checks masks against names as DOS does, with the name and the extension compared apart. "*"
// fills the rest of its part, so "*A.TXT" ignores the A and matches B.TXT. "?" also matches a
// missing character, so "DATA.T?" takes DATA.T but not DATA.TXT. Without an extension in the mask
// the name must have none: "*" finds MAKEFILE but not README.TXT.
TEST(DosMasks, MatchLikeDos) {
  const struct {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "README.TXT", true},    {"*.*", "MAKEFILE", true},    {"*.*", "..", true},
      {"*", "MAKEFILE", true},        {"*", "README.TXT", false},   {"*.TXT", "readme.txt", true},
      {"*.TXT", "README.DOC", false}, {"R?ADME.*", "README.C", true}, {"R?ADME.*", "RXADMEX.C", false},
      {"README", "README", true},     {"README", "README.TXT", false}, {"FOO.", "FOO", true},
      {"A?.*", "A.TXT", true},        {"A?.*", "ABC.TXT", false},   {"*A.TXT", "B.TXT", true},
      {"????????.???", "X", true},    {"DATA.T?", "DATA.T", true},  {"DATA.T?", "DATA.TXT", false},
      {"*.", "NOEXT", true},          {"*.", "HAS.EXT", false},     {".", ".", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
  // The form is 11 characters without a dot: the name padded to 8 and the extension to 3.
  EXPECT_EQ(FcbForm("README.TXT"), "README  TXT");
  // A label is 11 plain characters; as an entry name it gets a dot after the eighth. With nothing
  // behind the eighth, the padding and the dot are dropped.
  EXPECT_EQ(LabelEntryName("DISKETTE001"), "DISKETTE.001");
  EXPECT_EQ(LabelEntryName("WORK       "), "WORK");
}

// A drive with a fixed listing, for the attribute bits a host directory lacks.
class FixedDrive final : public Drive {
 public:
  uint16_t Check() override { return kOk; }
  // Hands out all entries of the root, label and hidden ones included, so any filtering the tests
  // see is done by the find calls and not by the drive.
  uint16_t ListDirectory(const std::string& directory, std::vector<DirEntry>& entries) override {
    if (directory != "\\") return kPathNotFound;
    entries = {{"MY.DISK", kVolumeLabel, 0, 0, 0, ""}, {"IO.SYS", kReadOnly | kHidden | kSystem, 0, 0, 40000, ""},
               {"COMMAND.COM", kArchive, 0, 0, 47845, ""}, {"DOS", kDirectory, 0, 0, 0, ""},
               {"HIDDEN.DIR", kDirectory | kHidden, 0, 0, 0, ""}, {"SECRET.TXT", kHidden | kArchive, 0, 0, 5, ""},
               {"RO.TXT", kReadOnly, 0, 0, 1, ""}};
    return kOk;
  }
  // Nothing is found by Stat here, so even a search for an exact name such as IO.SYS has to be
  // answered from the listing.
  uint16_t Stat(const std::string&, DirEntry&) override { return kFileNotFound; }
  uint16_t OpenFile(const std::string&, OpenMode, std::unique_ptr<DriveFile>&) override { return kFileNotFound; }
  uint16_t CreateFile(const std::string&, uint8_t, std::unique_ptr<DriveFile>&) override { return kWriteProtected; }
  uint16_t DeleteFile(const std::string&) override { return kWriteProtected; }
  uint16_t Rename(const std::string&, const std::string&) override { return kWriteProtected; }
  uint16_t MakeDirectory(const std::string&) override { return kWriteProtected; }
  uint16_t RemoveDirectory(const std::string&) override { return kWriteProtected; }
  uint16_t SetAttributes(const std::string&, uint8_t) override { return kWriteProtected; }
  // The capacity is larger than INT32_MAX (2,147,483,647) to force the clamp in DiskCapacity,
  // while the free space fits and must come through unchanged.
  uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) override {
    capacity = 5'000'000'000ULL;
    free = 1'457'664;
    return kOk;
  }
  uint16_t GetSerialNumber(uint32_t& serial) override {
    serial = 0x1234ABCD;
    return kOk;
  }
  uint16_t DeleteVolumeLabel() override { return kOk; }
  uint16_t CreateVolumeLabel(std::string_view) override { return kOk; }
  bool IsRemovable() const override { return true; }
};

// Collects names until FindNext gives an error. Only the code of FindFirst is passed back, so a
// search without a match shows as an empty set with that code. The set drops order and duplicates,
// so neither is checked.
std::set<std::string> FindAll(std::string_view mask, uint8_t attributes, uint16_t& firstError) {
  std::set<std::string> names;
  FindData found;
  firstError = FindFirst(mask, attributes, found);
  for (uint16_t error = firstError; error == kOk; error = FindNext(found)) names.insert(found.name);
  return names;
}

// Puts the fixed listing on A: and a real folder on C:, and makes C: current so that masks without
// a drive search the folder. B: stays unmapped, which the tests for invalid drives depend on.
class DosFind : public ::testing::Test {
 protected:
  void SetUp() override {
    MountDrive(0, std::make_unique<FixedDrive>());
    tree.Write("readme.txt", "12345");
    tree.Write("data.txt", "");
    tree.Write("makefile", "");
    tree.Write("sub/inner.c", "");
    MountDrive(2, MakeDirectoryDrive(tree.path()));
    ASSERT_EQ(SetCurrentDrive(2), kOk);
  }
  void TearDown() override { UnmountAllDrives(); }
  TempDir tree;
};

TEST_F(DosFind, SearchAttributesDecideWhatIsListed) {
  using Names = std::set<std::string>;
  // Hidden, system and directory entries need each of their bits in the search: HIDDEN.DIR is
  // missing for kDirectory alone and for kHidden alone and appears with 0x37, which is all bits
  // but the label. The label bit alone lists only the label; together with others it adds the
  // label to them.
  const struct {
    uint8_t attributes;
    Names expected;
  } cases[] = {
      {0x00, {"COMMAND.COM", "RO.TXT"}},  // read-only and archive never keep a file out
      {kDirectory, {"COMMAND.COM", "RO.TXT", "DOS"}},
      {kHidden, {"COMMAND.COM", "RO.TXT", "SECRET.TXT"}},
      {kHidden | kSystem, {"COMMAND.COM", "RO.TXT", "SECRET.TXT", "IO.SYS"}},
      {0x37, {"COMMAND.COM", "RO.TXT", "SECRET.TXT", "IO.SYS", "DOS", "HIDDEN.DIR"}},
      {kVolumeLabel, {"MY.DISK"}},  // the label alone
      {0x3F, {"COMMAND.COM", "RO.TXT", "SECRET.TXT", "IO.SYS", "DOS", "HIDDEN.DIR", "MY.DISK"}},
  };
  for (const auto& c : cases) {
    uint16_t error = kOk;
    EXPECT_EQ(FindAll("A:\\*.*", c.attributes, error), c.expected) << int(c.attributes);
    EXPECT_EQ(error, kOk);
  }
  FindData found;
  ASSERT_EQ(FindFirst("A:*.*", kVolumeLabel, found), kOk);
  EXPECT_EQ(found.name, "MY.DISK");
  EXPECT_EQ(found.attributes, kVolumeLabel);
  EXPECT_EQ(FindNext(found), kNoMoreFiles);
  // Asking again after the end gives the same answer.
  EXPECT_EQ(FindNext(found), kNoMoreFiles);
  // IO.SYS is hidden and system, so even its exact name needs both bits, which 0x07 contains.
  ASSERT_EQ(FindFirst("A:\\IO.SYS", 0x07, found), kOk);
  EXPECT_EQ(found.size, 40000u);
}

TEST_F(DosFind, MasksAndErrorsOnADirectoryDrive) {
  using Names = std::set<std::string>;
  uint16_t error = kOk;
  // The host files have lower-case names; the search returns them in upper case.
  EXPECT_EQ(FindAll("*.*", 0x10, error), (Names{"README.TXT", "DATA.TXT", "MAKEFILE", "SUB"}));
  EXPECT_EQ(FindAll("*.TXT", 0, error), (Names{"README.TXT", "DATA.TXT"}));
  // A subdirectory lists "." and ".." as directories, the root above does not.
  EXPECT_EQ(FindAll("C:\\SUB\\*.*", 0x10, error), (Names{".", "..", "INNER.C"}));
  EXPECT_EQ(FindAll("sub\\*.C", 0, error), (Names{"INNER.C"}));
  EXPECT_EQ(FindAll("*", 0, error), (Names{"MAKEFILE"}));
  EXPECT_EQ(FindAll("README", 0, error), Names{});
  // This is the code of the last search, "README", which does not match README.TXT because the
  // mask has no extension.
  EXPECT_EQ(error, kNoMoreFiles);
  FindData found;
  ASSERT_EQ(FindFirst("readme.txt", 0, found), kOk);
  EXPECT_EQ(found.size, 5u);
  EXPECT_EQ(found.attributes, kArchive);

  EXPECT_EQ(FindFirst("*.BAK", 0x37, found), kNoMoreFiles);
  EXPECT_EQ(FindFirst("NODIR\\*.*", 0x37, found), kPathNotFound);
  EXPECT_EQ(FindFirst("README.TXT\\*.*", 0x37, found), kPathNotFound);
  EXPECT_EQ(FindFirst("C:\\SUB\\", 0x37, found), kFileNotFound);  // no name to look for
  EXPECT_EQ(FindFirst("A+B.TXT", 0x37, found), kPathNotFound);   // cannot be a name
  EXPECT_EQ(FindFirst("E:*.*", 0x37, found), kInvalidDrive);
  // After a failed FindFirst the same FindData yields no entries.
  EXPECT_EQ(FindNext(found), kNoMoreFiles);
}

TEST_F(DosFind, DiskFacts) {
  // These calls count drives from 1 for A:, with 0 for the current one.
  EXPECT_EQ(DiskCapacity(1), INT32_MAX);  // clamped
  EXPECT_EQ(DiskFree(1), 1457664);
  EXPECT_GT(DiskCapacity(0), 0);  // the current drive C:
  EXPECT_GT(DiskCapacity(3), 0);
  EXPECT_EQ(DiskCapacity(2), -1);  // B: is not mapped
  // Number 11 would be K:, beyond the last drive J:.
  EXPECT_EQ(DiskCapacity(11), -1);
  bool removable = false;
  ASSERT_EQ(IsRemovable(1, removable), kOk);
  EXPECT_TRUE(removable);
  EXPECT_EQ(IsRemovable(2, removable), kInvalidDrive);
  uint32_t serial = 0;
  ASSERT_EQ(GetSerialNumber(1, serial), kOk);
  EXPECT_EQ(serial, 0x1234ABCDu);
  ASSERT_EQ(GetSerialNumber(0, serial), kOk);  // the current drive C:
  EXPECT_EQ(serial, 0u);                        // no FAT file system behind the folder
  EXPECT_EQ(GetSerialNumber(2, serial), kInvalidDrive);
  // The folder drive takes no label, while the fixed drive on A: accepts one.
  EXPECT_EQ(CreateVolumeLabel(3, "NAME"), kAccessDenied);
  EXPECT_EQ(CreateVolumeLabel(1, "NAME"), kOk);
  // B: is unmapped, so the call fails before any drive is asked.
  EXPECT_EQ(DeleteVolumeLabel(2), kInvalidDrive);
}

}  // namespace
