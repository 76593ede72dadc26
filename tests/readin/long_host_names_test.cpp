// Host files whose names are not 8.3 names reach the catalogue by their short
// aliases, which alone cannot tell two of them apart: each gets its host name as
// its description.
#include <filesystem>
#include <set>

#include "platform/directory_drive.h"
#include "readin/read_in.h"
#include "tests/readin/read_in_fixture.h"

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

class LongHostNames : public testing::ReadInTest {};

TEST_F(LongHostNames, AnAliasedFileGetsItsHostNameAsDescription) {
  std::filesystem::create_directories(Host("folder"));
  const std::string longest = std::string(70, 'x') + ".txt";
  for (const std::string name : {"A very long name one.gz", "A very long name two.gz", "readme.txt",
                                 longest.c_str()})
    WriteHostBytes("folder/" + name, {'x'});
  dos::MountDrive(testing::kDriveA, dos::MakeDirectoryDrive(Host("folder"), true));
  ScanDrives();
  screen_->Keys({Letter('A'), Letter('V'), Letter('N'), kF2Key});  // a folder has no label: KARTO names it, not written
  ReadInDiskette();
  std::set<std::pair<std::string, std::string>> stored;
  for (const FileRecord& f : FileRecords()) stored.insert({f.fileName + "." + f.extension, f.description});
  EXPECT_EQ(stored, (std::set<std::pair<std::string, std::string>>{
                        {"AVERYL~1.GZ", "A very long name one.gz"},
                        {"AVERYL~2.GZ", "A very long name two.gz"},
                        {"README.TXT", ""},
                        {"XXXXXX~1.TXT", longest.substr(0, kDescriptionMax)}}))
      << screen_->History();
}

}  // namespace
}  // namespace karto
