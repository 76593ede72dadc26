#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "platform/drive_map.h"
#include "platform/dos.h"
#include "tests/support/temp_dir.h"
#include "ui/file_names.h"

using namespace karto;

namespace {

// A missing name or extension becomes "*", a directory is dropped, and the parts are cut to 8 and
// 3 characters, so LONGNAMES.TEXT becomes LONGNAME.TEX.
TEST(MaskTest, NormalizeCompletesNameAndExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"README", "README.*"}, {".TXT", "*.TXT"},   {"A*", "A*.*"},
      {"*.*", "*.*"},         {"C:\\DOS\\X?.C", "X?.C"}, {"LONGNAMES.TEXT", "LONGNAME.TEX"},
  };
  for (const auto& [mask, normal] : cases) EXPECT_EQ(NormalizeMask(mask), normal) << mask;
}

TEST(MaskTest, WildcardsMatchAsTheCatalogueSearchDoes) {
  struct Case {
    const char* mask;
    const char* key;
    bool matches;
  } cases[] = {
      {"*.TXT", "README.TXT", true},  {"*.TXT", "TXT", false},     {"*.TXT", "A.TX", false},
      {"README.*", "README.TXT", true}, {"README.*", "README", true}, {"README.*", "READ.ME", false},
      {"A?C.TXT", "ABC.TXT", true},   {"A?C.TXT", "AC.TXT", false}, {"A?C.TXT", "ABCD.TXT", false},
      {"AB*X.DOC", "ABC.DOC", true},  {"AB*X.DOC", "AB.DOC", true},  {"AB*X.DOC", "A.DOC", false},
      {"*.*", "README.TXT", true},    {"*.*", "README", true},       {"*.*", "X.Y", true},
      {"README", "README", true},     {"README", "README.TXT", false},
      {"*.TXT", "readme.txt", false}, {"r*.*", "README", false},     {"r*.*", "readme", true},
      {"*.T?T", "A.TXT", true},       {"*.T?T", "A.TT", false},      {"????.*", "ABC", false},
      // a "?" before a "*" also takes the padding of a short name; dots inside the
      // extension are dropped; a name is cut to 8 before it is compared
      {"A?*.*", "A", true},           {"AB*.*", "A", false},         {"*.T?T", "A.T.T", false},
      {"*.TT", "A.T.T", true},        {"*.TXT", "A..TXT", false},    {"ABCDEFG?.*", "ABCDEFGHIJ", true},
      {"AB?.*", "ABCDEFGHIJ", false}, {"X?.C", "C:\\DOS\\XY.C", true}, {"?.*", "", false},
      // the parts are found eight characters at a time: keys of every length up to
      // 12 and past it, a "\\" or ":" before or behind the eighth, a "." before one
      {"*.C", ".C", true},            {"*.C", "A.C", true},          {"*.C", "AB.C", true},
      {"*.C", "ABCDE.C", true},       {"*.C", "ABCDEF.C", true},     {"*.C", "ABCDEFG.C", true},
      {"*.C", "ABCDEFGH.C", true},    {"*.C", "ABCDEFGH.CC", false}, {"*.TXT", "ABCDEFGH.TXTX", true},
      {"*.C", "A.B\\XY.C", true},     {"*.B", "A.B\\XY.C", false},   {"*.", "A.B:CD", true},
      {"*.B", "A.B:CD", false},       {"*.C", "ABCDEFG:X.C", true},  {"*.H", "ABCDEFGH:X.C", false},
      {"X.*", "ABCDEFGH:X.C", true},  {"X.*", "ABCDEFGH\\XY", false}, {"?.C", "C:\\ABCDE\\X.C", true},
      // "*." takes the names without extension; "*.*" every key, "." or not
      {"*.", "README", true},         {"*.", "README.TXT", false},   {"*.", "A.", true},
      {"*.*", "", true},              {"*.*", "C:\\X", true},        {"*.*", "A..B", true},
      {"*.?", "A.B", true},           {"*.?", "A", false},           {"*.?", "A.BC", false},
      {"*.??", "A.B", false},         {"*.E?E", "SETUP.EXE", true},  {"*.EXE", "SETUP", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchMask(c.mask, c.key), c.matches) << c.mask << " ~ " << c.key;
    EXPECT_EQ(CompiledMask(c.mask).Matches(c.key), c.matches) << c.mask << " ~ " << c.key;
  }
}

// The search judges a mask as find-first would, but by its text and the drive map
// alone, so a drive without a diskette cannot make a good mask look bad: names
// longer than 8 and extensions longer than 3 are cut, an unmapped letter is an
// invalid drive.
TEST(MaskTest, SyntaxOfSearchMasks) {
  karto::testing::TempDir tree;
  dos::MountDrive(0, dos::MakeDirectoryDrive(tree / "missing-image-folder"));
  dos::MountDrive(2, dos::MakeDirectoryDrive(tree.path()));
  const std::pair<const char*, bool> cases[] = {
      {"*.*", true},        {"README", true},       {".TXT", true},        {"A?C.TXT", true},
      {"AB*X.DOC", true},   {"A:*.TXT", true},      {"C:\\DOS\\X?.C", true}, {"\\KAT\\*.DSD", true},
      {"ABCDEFGHIJ", true}, {"?????????", true},    {"ABCDEFGHI.TXT", true}, {"A.TEXT", true},
      {"", false},          {".", false},           {"Z:*.*", false},      {"J:README", false},
      {"A.B.C", false},     {"A+B.TXT", false},     {"1:*.*", false},      {"A B", false},
      {"\\TOOLONGDIR\\*.*", false}, {"A|B", false},
  };
  for (const auto& [mask, valid] : cases) EXPECT_EQ(MaskSyntaxIsValid(mask), valid) << mask;
  dos::UnmountAllDrives();
}

TEST(SplitPathTest, PartsOfAPath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\KAT\\ARCHIV.DSD", "C:\\KAT\\", "ARCHIV", ".DSD"},
      {"A:README", "A:", "README", ""},
      {"NAME.TXT", "", "NAME", ".TXT"},
      {"\\DIR.X\\LANGERNAME.HTML", "\\DIR.X\\", "LANGERNA", ".HTM"},
      {"C:\\A\\B.TAR.GZ", "C:\\A\\", "B", ".TAR"},  // the extension starts at the first dot
      {"C:\\DIR\\", "C:\\DIR\\", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SplitPath(c.path, kPathDirectory), c.directory);
    EXPECT_EQ(SplitPath(c.path, kPathName), c.name);
    EXPECT_EQ(SplitPath(c.path, kPathExtension), c.extension);
  }
  EXPECT_EQ(SplitPath("C:\\" + std::string(70, 'D') + "\\X.Y", kPathDirectory).size(), 67u);
}

// The padded form is 12 wide: the name filled to 8, then the dot and extension. MAKEFILE has no
// extension and gets four blanks instead, while an empty path stays empty.
TEST(FormatTest, ShortNamesAndPackedTimes) {
  EXPECT_EQ(FormatShortName("C:\\KAT\\README.TXT", true), "README  .TXT");
  EXPECT_EQ(FormatShortName("C:\\KAT\\README.TXT", false), "README.TXT");
  EXPECT_EQ(FormatShortName("A:\\MAKEFILE", true), "MAKEFILE    ");
  EXPECT_EQ(FormatShortName("", true), "");

  // 24 December 1993, 18:05: date ((13 << 9) | (12 << 5) | 24), time (18 << 11) | (5 << 5).
  const uint32_t packed = (uint32_t{(13u << 9) | (12u << 5) | 24u} << 16) | (18u << 11) | (5u << 5);
  // The year field counts from 1980, so 13 stands for 1993.
  EXPECT_EQ(FormatDateTime(packed), "24.12.93 18:05");
  // 2001 shows as 01; the seconds are not shown.
  const uint32_t y2k = (uint32_t{(21u << 9) | (1u << 5) | 2u} << 16) | (7u << 11) | (9u << 5) | 30u;
  EXPECT_EQ(FormatDateTime(y2k), "02.01.01 07:09");
  // With all bits set the fields are out of range, such as month 15, hour 31 and minute 63, yet
  // each must still take two digits to keep columns aligned.
  EXPECT_EQ(FormatDateTime(0xFFFFFFFF).size(), 14u);  // damaged stamps stay 14 wide
}

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty root the next lines would write to /SUB and /DATEI.TXT on the host itself, so
    // the test stops here.
    ASSERT_FALSE(temp_.path().empty());
    std::filesystem::create_directories(root_ + "/SUB");
    std::ofstream(root_ + "/DATEI.TXT") << "x";
    dos::DriveMap map;
    map.drives.push_back({3, root_, false});  // D:
    dos::InstallDriveMap(map);
    ASSERT_EQ(dos::SetCurrentDrive(3), dos::kOk);
  }
  // Runs before the members are destroyed, so the drive is unmounted while its directory still
  // exists.
  void TearDown() override { dos::UnmountAllDrives(); }
  // Must stay declared before root_, which is initialised from its path.
  karto::testing::TempDir temp_{"karto-ui"};
  const std::string root_ = temp_.path();
};

// FileExists wants an entry that is there, while NameIsValid wants a known drive and an existing
// directory and lets the last part be new or a wildcard. DirectoryExists also accepts a trailing
// backslash, a bare drive and an empty path.
TEST_F(FileNamesTest, ExistenceAndValidityThroughTheDosLayer) {
  EXPECT_TRUE(FileExists("D:\\DATEI.TXT"));
  EXPECT_TRUE(FileExists("d:\\datei.txt"));
  EXPECT_TRUE(FileExists("D:\\SUB"));  // a directory counts
  EXPECT_FALSE(FileExists("D:\\FEHLT.TXT"));
  EXPECT_FALSE(FileExists("Q:\\DATEI.TXT"));

  EXPECT_TRUE(NameIsValid("D:\\DATEI.TXT"));
  EXPECT_TRUE(NameIsValid("D:\\NEU.TXT"));  // not there yet, but a valid name
  EXPECT_TRUE(NameIsValid("D:\\*.*"));
  EXPECT_FALSE(NameIsValid("D:\\FEHLT\\NEU.TXT"));
  EXPECT_FALSE(NameIsValid("Q:\\NEU.TXT"));

  EXPECT_TRUE(DirectoryExists("D:\\SUB"));
  EXPECT_TRUE(DirectoryExists("D:\\SUB\\"));
  EXPECT_TRUE(DirectoryExists("D:"));
  EXPECT_TRUE(DirectoryExists(""));
  EXPECT_FALSE(DirectoryExists("D:\\FEHLT"));
}

// The root keeps its backslash, but a subdirectory is given without one at the end, so code that
// appends a file name must handle both.
TEST_F(FileNamesTest, CurrentDirectoryWithDrive) {
  EXPECT_EQ(CurrentDirectory(), "D:\\");
  ASSERT_EQ(dos::ChangeDirectory("SUB"), dos::kOk);
  EXPECT_EQ(CurrentDirectory(), "D:\\SUB");
}

}  // namespace
