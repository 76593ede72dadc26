// Resolving DOS names into a drive and a normalised path, against the current
// drive and its current directory.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "platform/dos_path.h"
#include "tests/support/temp_drive.h"

namespace {

using karto::testing::TempDrive;
using namespace dos;

class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SetCurrentDrive(2), kOk);
    ASSERT_EQ(MakeDirectory("C:\\SUB"), kOk);
    ASSERT_EQ(MakeDirectory("C:\\SUB\\INNER"), kOk);
    ASSERT_EQ(ChangeDirectory("C:\\SUB\\INNER"), kOk);
  }
  void TearDown() override { UnmountAllDrives(); }

  TempDrive a{"karto-path-a", 0};
  TempDrive c{"karto-path-c", 2};
};

struct Case {
  const char* name;
  bool wildcards;
  uint16_t error;
  uint8_t drive;
  const char* path;
};

TEST_F(DosPath, NamesResolveAsDosResolvesThem) {
  const Case cases[] = {
      {"NAME.TXT", false, kOk, 2, "\\SUB\\INNER\\NAME.TXT"},        // in the current directory
      {"name.txt", false, kOk, 2, "\\SUB\\INNER\\NAME.TXT"},        // upper case
      {"C:\\F1.DAT", false, kOk, 2, "\\F1.DAT"},                   // absolute
      {"c:/sub/f.d", false, kOk, 2, "\\SUB\\F.D"},                 // "/" for "\"
      {"A:X", false, kOk, 0, "\\X"},                               // A:'s own current directory
      {"\\", false, kOk, 2, "\\"},
      {"", false, kOk, 2, "\\SUB\\INNER"},
      {"..", false, kOk, 2, "\\SUB"},
      {"..\\..", false, kOk, 2, "\\"},
      {"..\\..\\..", false, kPathNotFound, 0, ""},                 // above the root
      {".\\A.B", false, kOk, 2, "\\SUB\\INNER\\A.B"},
      {"\\SUB\\.\\..\\X", false, kOk, 2, "\\X"},
      {"LONGERNAME.TEXT", false, kOk, 2, "\\SUB\\INNER\\LONGERNA.TEX"},  // cut to 8.3
      {"NAME.", false, kOk, 2, "\\SUB\\INNER\\NAME"},
      {".HIDDEN", false, kPathNotFound, 0, ""},                    // no base name
      {"A.B.C", false, kPathNotFound, 0, ""},                      // two dots
      {"...", false, kPathNotFound, 0, ""},
      {"\\A\\\\B", false, kPathNotFound, 0, ""},                   // an empty part
      {"BAD|NAME", false, kPathNotFound, 0, ""},
      {"*.TXT", false, kPathNotFound, 0, ""},                      // wildcards not asked for
      {"*.TXT", true, kOk, 2, "\\SUB\\INNER\\*.TXT"},
      {"\\S?B\\*.*", true, kPathNotFound, 0, ""},                  // only in the last part
      {"\\SUB\\f?.*", true, kOk, 2, "\\SUB\\F?.*"},
      {"K:\\X", false, kInvalidDrive, 0, ""},                      // beyond J:
      {"B:\\X", false, kInvalidDrive, 0, ""},                      // not mapped
      {"\x84\x94.\x81", false, kOk, 2, "\\SUB\\INNER\\\x8E\x99.\x9A"},  // äö.ü in CP437
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.name + "\"");
    ResolvedPath resolved;
    EXPECT_EQ(ResolvePath(c.name, resolved, c.wildcards), c.error);
    if (c.error != kOk) continue;
    EXPECT_EQ(resolved.drive, c.drive);
    EXPECT_EQ(resolved.path, c.path);
    EXPECT_EQ(resolved.driveGiven, std::string(c.name).find(':') == 1);
  }
}

}  // namespace
