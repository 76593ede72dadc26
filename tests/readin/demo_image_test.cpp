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

// LHA stores a folder as an entry of its own whose name lies outside the fields the
// reader takes: no record of the read-in is left without a name, and the name index
// the search walks holds every file the read-in counted.
TEST_F(DemoImage, LzhFoldersLeaveNoRecordWithoutAName) {
  Format(1440, "LZH");
  Shell("mkdir -p SUB/DEEP && echo eins > SUB/EINS.TXT && echo zwei > SUB/DEEP/ZWEI.TXT && "
        "lha a1 ORDNER.LZH SUB && lha a2 NEU.LZH SUB && "
        "mcopy -i '" + Image() + "' ORDNER.LZH NEU.LZH ::");
  MountImage();
  screen_->Keys({Letter('A'), kF2Key});
  ReadInDiskette();
  const std::vector<FileRecord> records = FileRecords();
  std::multiset<std::string> names;
  for (const FileRecord& f : records) {
    EXPECT_FALSE(f.fileName.empty() && f.extension.empty()) << f.archiveName;
    names.insert(f.archiveName + " " + f.fileName + "." + f.extension);
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"NEU.LZH EINS.TXT", "NEU.LZH ZWEI.TXT",
                                               "ORDNER.LZH EINS.TXT", "ORDNER.LZH ZWEI.TXT"}));
  EXPECT_EQ(IndexEntryCount(Catalogue().FileTable, kFileNameIndex), static_cast<int32_t>(records.size()));
  ExpectSoundCatalogue();
}

}  // namespace
}  // namespace karto
