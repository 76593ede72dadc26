// Naming a diskette at read-in: no label, a label already catalogued, typed and
// automatic names, and the label written to the image.
#include "catalogue/catalogue_state.h"
#include "platform/cp437.h"
#include "readin/delete_diskette.h"
#include "readin/disk_naming.h"
#include "readin/read_in.h"
#include "tests/readin/read_in_fixture.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;
using testing::ToolOutput;

// The tests script the keys before ReadInDiskette runs, then compare three views of the result:
// the screens kept at each key wait, the catalogue's records, and the label on the image as an
// outside tool reports it.
class Naming : public testing::ReadInTest {
 protected:
  // Asks mlabel on the host, so a label the program wrote is confirmed without going through its
  // own ReadVolumeLabel.
  std::string LabelOnImage() { return ToolOutput("mlabel -s -i '" + Image() + "' ::"); }
  // Key waits that showed the text on some row.
  int WaitsShowing(std::string_view text) const {
    // Each matching row adds one, so a wait with the text on two rows counts twice; callers
    // therefore compare with a lower bound.
    int count = 0;
    for (const auto& wait : screen_->waits)
      for (const std::string& row : wait.rows) count += row.find(text) != std::string::npos;
    return count;
  }
  std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (const FileRecord& f : FileRecords()) names.push_back(f.diskName + ":" + f.fileName);
    return names;
  }
};

TEST_F(Naming, DisketteWithoutLabelGetsTheNextNumberWrittenAsItsLabel) {
  Format(1440, "");
  Put("/X.TXT", "x");
  MountImage();
  // Precondition: with a label present the naming menu would not open and the keys below would go
  // astray.
  ASSERT_EQ(ReadVolumeLabel('A'), kNoLabel);
  // "Löschen und neu einlesen" cannot be chosen: its hot key N is passed over.
  screen_->Keys({Letter('A'), Letter('N'), Letter('V'), screen::kBiosEnter, kF2Key});
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  // Two or more, because the passed-over N leaves the menu waiting for another key.
  EXPECT_GE(WaitsShowing("Disk in A: hat keinen Namen!"), 2);
  EXPECT_GE(WaitsShowing("Name »DISKNR_0001« auf Diskette schreiben?"_cp), 1);
  const auto disks = DiskRecords();
  ASSERT_EQ(disks.size(), 1u);
  EXPECT_EQ(disks[0].diskName, "DISKNR_0001");
  EXPECT_NE(LabelOnImage().find("Volume label is DISKNR_0001"), std::string::npos) << LabelOnImage();
  // Eleven characters come back through the 8.3 form "DISKNR_0.001".
  EXPECT_EQ(ReadVolumeLabel('A'), "DISKNR_0001");
  ExpectSoundCatalogue();
}

// A drive left in a subdirectory (by the file manager) still shows its label.
TEST_F(Naming, TheLabelIsReadFromTheRootWhateverTheCurrentDirectory) {
  Format(1440, "ETIKETT");
  MakeDir("/SUB");
  MakeDir("/SUB/TIEFER");
  MountImage();
  for (const char* directory : {"A:\\", "A:\\SUB", "A:\\SUB\\TIEFER"}) {
    ASSERT_EQ(dos::ChangeDirectory(directory), dos::kOk);
    EXPECT_EQ(ReadVolumeLabel('A'), "ETIKETT") << directory;
  }
}

TEST_F(Naming, AutomaticNumbersFillGaps) {
  for (const char* name : {"DISKNR_0001", "DISKNR_0002", "DISKNR_0003"}) AddDisk(Disk(name));
  // Numbers 1 to 3 are taken without a gap, so the next is 4; once 2 is deleted below, the lowest
  // free number wins over 4.
  EXPECT_EQ(NextDiskNumber(), "DISKNR_0004");
  ASSERT_TRUE(DeleteDiskette("DISKNR_0002", false));
  EXPECT_EQ(NextDiskNumber(), "DISKNR_0002");
}

TEST_F(Naming, CataloguedLabelCanBeReplacedWithItsFiles) {
  Format(1440, "KARTO");
  Put("/OLD.TXT", "old");
  MountImage();
  // A second diskette with a file of its own shows that the replacement removes the records of
  // KARTO alone.
  AddDisk(Disk("ANDERE"));
  AddFile(File("ANDERE", "KEEP", "ME"));
  // The label is not yet catalogued, so no naming question comes between the drive and the form.
  screen_->Keys({Letter('A'), kF2Key});
  ReadInDiskette();
  ASSERT_EQ(FileNames(), (std::vector<std::string>{"ANDERE:KEEP", "KARTO:OLD"}));

  Shell("mdel -i '" + Image() + "' ::/OLD.TXT");
  Put("/NEW.TXT", "new");
  MountImage();
  // Now KARTO is catalogued, so N is open to choice and takes the old records out for the new
  // ones.
  screen_->Keys({Letter('A'), Letter('N'), kF2Key});
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  EXPECT_GE(WaitsShowing("Disk KARTO bereits vorhanden!"), 1);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"ANDERE:KEEP", "KARTO:NEW"}));
  // Still two: the diskette record was replaced, not added beside the old one.
  EXPECT_EQ(DiskRecords().size(), 2u);
  ExpectSoundCatalogue();
}

TEST_F(Naming, TypedNameMustBeFreeAndNeedNotBeWritten) {
  Format(720, "");
  Put("/X.TXT", "x");
  MountImage();
  AddDisk(Disk("ANDERE"));
  screen_->Keys({Letter('A'), Letter('E')});
  screen_->Type("ANDERE");
  // The first Enter submits the taken name; after the message the name is asked for again.
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});  // the second answers "ANDERE bereits vorhanden!"
  screen_->Type("NEU1");
  // N declines writing the label, so NEU1 exists in the catalogue alone and mlabel still finds
  // none.
  screen_->Keys({screen::kBiosEnter, Letter('N'), kF2Key});
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  EXPECT_TRUE(screen_->Showed("ANDERE bereits vorhanden!"));
  EXPECT_EQ(DiskRecords().back().diskName, "NEU1");
  EXPECT_NE(LabelOnImage().find("has no label"), std::string::npos) << LabelOnImage();
  ExpectSoundCatalogue();
}

TEST_F(Naming, EscapeInTheNamingMenuKeepsTheCurrentName) {
  Format(720, "");
  Put("/X.TXT", "x");
  MountImage();
  // A recognisable value set beforehand, so that a cancelled naming that cleared or changed it
  // would show.
  Catalogue().currentDiskName = "VORHER";
  screen_->Keys({Letter('A'), screen::kBiosEscape});
  ReadInDiskette();
  EXPECT_EQ(Catalogue().currentDiskName, "VORHER");
  EXPECT_TRUE(DiskRecords().empty());
}

}  // namespace
}  // namespace karto
