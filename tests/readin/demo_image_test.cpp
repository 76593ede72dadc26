// The demo diskette as its script builds it reads in completely: the hidden system
// file, the nested letters and the members of all four archives.
#include <set>

#include "readin/read_in.h"
#include "tests/readin/read_in_fixture.h"

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

class DemoImage : public testing::ReadInTest {};

TEST_F(DemoImage, EveryArchiveOfTheDemoIsReadByItsMembers) {
  Shell(std::string("'") + KARTO_SOURCE_DIR + "/data/demo/make_demo_image.sh' '" + Image() + "'");
  MountImage();
  screen_->Keys({Letter('A'), kF2Key});
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  ASSERT_EQ(DiskRecords().size(), 1u);
  EXPECT_EQ(DiskRecords()[0].diskName, "KARTO DEMO");
  std::set<std::string> archives, files;
  for (const FileRecord& f : FileRecords()) {
    if (!f.archiveName.empty()) archives.insert(f.archiveName);
    files.insert(f.directory + " " + f.fileName + "." + f.extension);
  }
  EXPECT_EQ(archives, (std::set<std::string>{"BRIEFE.ARC", "LISTE.LZH", "QUELLEN.ZIP", "TEXTE.ARJ"}));
  EXPECT_TRUE(files.contains("\\ BOOT.SYS"));
  EXPECT_TRUE(files.contains("\\TEXTE\\BRIEFE ALT.TXT"));
  EXPECT_TRUE(files.contains("\\ARCHIVE MAIN.C"));
  ExpectSoundCatalogue();
}

}  // namespace
}  // namespace karto
