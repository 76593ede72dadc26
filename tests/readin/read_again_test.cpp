// "Löschen und neu einlesen": the diskette read again keeps what the user typed for
// it — its four user fields are offered in the form, each file found again at the
// same place keeps its description — and until the new read-in has finished the old
// diskette stays exactly as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "readin/read_in.h"
#include "tests/readin/read_in_fixture.h"

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

// ESC typed while the read-in runs: pressed as the form is accepted.
class EscapeDuringTheWalk : public testing::ScreenRecorder {
 public:
  screen::BiosKey WaitKey() override {
    const screen::BiosKey key = ScreenRecorder::WaitKey();
    if (key == kF2Key) TypeAhead(screen::kBiosEscape);
    return key;
  }
};

class ReadAgain : public testing::ReadInTest {
 protected:
  void SetUp() override {
    ReadInTest::SetUp();
    Format(1440, "KARTO");
    Put("/KEEP.TXT", "k");
    MakeDir("/SUB");
    Put("/SUB/GONE.TXT", "g");
    Put("/SUB/KEEP.TXT", "s");
    MountImage();
    ReadFirst();
    Describe("\\", "KEEP", "im Wurzelverzeichnis");
    Describe("\\SUB", "KEEP", "im Unterverzeichnis");
    Describe("\\SUB", "GONE", "verschwindet");
    ReadIn().rememberedUserFields = {"Andere", "Werte", "als", "vorher"};
    // The diskette changes: one file goes, one comes.
    Shell("mdel -i '" + Image() + "' ::/SUB/GONE.TXT");
    Put("/NEW.TXT", "n");
    MountImage();
  }
  // The form's rows are fields 4, 1, 2, 3.
  void ReadFirst() {
    screen_->Keys({Letter('A')});
    screen_->Type("Box 7");
    screen_->Keys({screen::kBiosEnter});
    screen_->Type("Acme");
    screen_->Keys({screen::kBiosEnter});
    screen_->Type("Werkzeug");
    screen_->Keys({screen::kBiosEnter});
    screen_->Type("Disk 1/6");
    screen_->Keys({kF2Key});
    ReadInDiskette();
    ASSERT_EQ(FileRecords().size(), 3u) << screen_->History();
  }
  void Describe(const std::string& directory, const std::string& name, const std::string& text) {
    for (int32_t n = 1; n <= Catalogue().FileTable->sections[0].slotsUsed; ++n) {
      FileRecord file;
      if (!ReadFileRecord(n, file) || file.status != 0) continue;
      if (file.directory != directory || file.fileName != name) continue;
      file.description = text;
      int32_t disk = 0;
      FindExactKey(Catalogue().DiskTable, kDiskNameIndex, disk, file.diskName);
      DiskRecord record;
      ASSERT_TRUE(ReadDiskRecord(disk, record));
      ASSERT_TRUE(WriteDiskAndFile(disk, record, n, file));
    }
  }
  // Every record's fields that the user sees, in record order.
  std::vector<std::string> Contents() {
    std::vector<std::string> rows;
    for (const DiskRecord& d : DiskRecords())
      rows.push_back(d.diskName + "|" + std::to_string(d.fileCount) + "|" + d.userField1 + "|" +
                     d.userField2 + "|" + d.userField3 + "|" + d.userField4);
    for (const FileRecord& f : FileRecords())
      rows.push_back(f.directory + "|" + f.fileName + "." + f.extension + "|" + f.description);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

TEST_F(ReadAgain, KeepsTheUserFieldsAndTheDescriptionsOfTheFilesFoundAgain) {
  screen_->waits.clear();
  screen_->Keys({Letter('A'), Letter('N'), kF2Key});
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  // The form opened with the old diskette's fields, not with the remembered ones.
  EXPECT_TRUE(screen_->Showed("Acme", 14)) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Werkzeug", 15)) << screen_->History();
  EXPECT_FALSE(screen_->Showed("Andere", 14)) << screen_->History();
  EXPECT_EQ(Contents(), (std::vector<std::string>{
                            "KARTO|3|Acme|Werkzeug|Disk 1/6|Box 7",
                            "\\SUB|KEEP.TXT|im Unterverzeichnis",
                            "\\|KEEP.TXT|im Wurzelverzeichnis",
                            "\\|NEW.TXT|",
                        }));
  ExpectSoundCatalogue();
}

TEST_F(ReadAgain, EscapeOrAnAbandonedReadInLeavesTheOldDisketteAsItWas) {
  const std::vector<std::string> before = Contents();
  {
    SCOPED_TRACE("ESC in the form");
    screen_->Keys({Letter('A'), Letter('N'), screen::kBiosEscape});
    ReadInDiskette();
    EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
    EXPECT_EQ(Contents(), before);
  }
  {
    SCOPED_TRACE("ESC during the read-in");
    auto recorder = std::make_unique<EscapeDuringTheWalk>();
    screen_ = recorder.get();
    screen::SetPresenter(std::move(recorder));
    screen_->Keys({Letter('A'), Letter('N'), kF2Key, screen::kBiosEnter});
    ReadInDiskette();
    EXPECT_TRUE(screen_->Showed("Einlesen abgebrochen!")) << screen_->History();
    EXPECT_EQ(Contents(), before);
  }
  ExpectSoundCatalogue();
}

}  // namespace
}  // namespace karto
