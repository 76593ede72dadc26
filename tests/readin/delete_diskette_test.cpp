// Removing a diskette with its file records, asked for by name or given.
#include "catalogue/catalogue_state.h"
#include "readin/delete_diskette.h"
#include "tests/readin/read_in_fixture.h"

namespace karto {
namespace {

using testing::Letter;

class DeletingDiskettes : public testing::ReadInTest {
 protected:
  void TwoDiskettes() {
    AddDisk(Disk("ALT"));
    AddFile(File("ALT", "ONE", "TXT"));
    AddFile(File("ALT", "TWO", "TXT"));
    AddDisk(Disk("BLEIBT"));
    AddFile(File("BLEIBT", "KEEP", "ME"));
  }
  // Lists diskettes first, then files as DISKETTE:NAME, so a file record left behind by its
  // deleted diskette would show up in the comparison.
  std::vector<std::string> Remaining() {
    std::vector<std::string> names;
    for (const DiskRecord& d : DiskRecords()) names.push_back(d.diskName);
    for (const FileRecord& f : FileRecords()) names.push_back(f.diskName + ":" + f.fileName);
    return names;
  }
};

TEST_F(DeletingDiskettes, EmptyCatalogueAsksNothing) {
  // This one key closes the message. No name is asked for and no confirmation is shown, or more
  // keys would be needed.
  screen_->Keys({screen::kBiosEnter});
  EXPECT_FALSE(DeleteDiskette("", true));
  EXPECT_TRUE(screen_->Showed("Datei nicht gefunden!")) << screen_->History();
  EXPECT_EQ(screen_->KeysLeft(), 0u);
}

TEST_F(DeletingDiskettes, TypedNameIsAskedAgainUntilCatalogued) {
  TwoDiskettes();
  Catalogue().currentDiskName = "BLEIBT";
  screen_->Type("NOPE");
  screen_->Keys({screen::kBiosEnter, Letter('J'), screen::kBiosEnter});  // confirm, then answer "not found"
  screen_->Type("ALT");
  // The same call is still running: after NOPE it asks for a name again. The confirmation comes
  // before the name is looked up, so J is needed both times.
  screen_->Keys({screen::kBiosEnter, Letter('J')});
  EXPECT_TRUE(DeleteDiskette("", true));
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  EXPECT_TRUE(screen_->Showed("NOPE nicht gefunden!"));
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"BLEIBT", "BLEIBT:KEEP"}));
  EXPECT_EQ(Catalogue().currentDiskName, "");
  ExpectSoundCatalogue();
}

TEST_F(DeletingDiskettes, F2ChoosesTheDisketteFromTheCatalogue) {
  TwoDiskettes();
  Catalogue().currentDiskName = "BLEIBT";
  // The picker opens on the current diskette; Home shows the first, ALT.
  screen_->Keys({screen::FunctionKey(2), screen::kBiosHome, screen::kBiosEnter, Letter('J')});
  EXPECT_TRUE(DeleteDiskette("", true));
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  // ALT is gone although BLEIBT was current when the picker opened, so the picked name was used
  // and not the current one.
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"BLEIBT", "BLEIBT:KEEP"}));
}

TEST_F(DeletingDiskettes, NoInTheConfirmationDeletesNothing) {
  TwoDiskettes();
  screen_->Type("ALT");
  screen_->Keys({screen::kBiosEnter, Letter('N')});
  EXPECT_FALSE(DeleteDiskette("", true));
  // Two diskette records and three file records, all still there.
  EXPECT_EQ(Remaining().size(), 5u);
}

// With false as the second argument neither a question nor a message appears, not even for the
// unknown name, where just the return value tells that nothing was deleted.
TEST_F(DeletingDiskettes, GivenNamesAreDeletedQuietly) {
  TwoDiskettes();
  AddDisk(Disk("OHNE"));  // no file records at all
  EXPECT_TRUE(DeleteDiskette("OHNE", false));
  EXPECT_TRUE(DeleteDiskette("ALT", false));
  EXPECT_FALSE(DeleteDiskette("GIBTSNICHT", false));
  EXPECT_TRUE(screen_->waits.empty()) << screen_->History();
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"BLEIBT", "BLEIBT:KEEP"}));
  ExpectSoundCatalogue();
}

}  // namespace
}  // namespace karto
