// Finding and deleting files by mask across a drive's directory tree.
#include <sys/stat.h>

#include "filemgr/commands.h"
#include "platform/image_drive.h"
#include "ui/file_names.h"
#include "tests/filemgr/file_manager_fixture.h"

namespace karto::testing {
namespace {

// Runs the find and delete commands over a whole drive tree with scripted keys. A test lays out
// files, queues its answers in the order the dialogs ask for them, and only then calls FindOnDrive
// or DeleteOnDrive, which consumes the queue. Find asks for the drive before the mask, delete for
// the mask first, then the drive and the confirmation. The outcome is read from the screens kept
// at the key waits, from state_ and from the files left behind.
class DriveSearchTest : public FileManagerTest {
 protected:
  // The key waits at which the search stood paused.
  int Pauses() const {
    // Counts captured screens, one per key wait, by the key line that offers to change directory;
    // the summary's wait has no such text and is not counted.
    int pauses = 0;
    for (const screen::VideoMemory& video : keys->shown)
      if (RowOf(video, 25).find("Verzeichnis wechseln") != std::string::npos) ++pauses;
    return pauses;
  }
  // Looks through all kept screens, because a message that was answered is gone from the last one.
  bool Showed(std::string_view text) const {
    for (const screen::VideoMemory& video : keys->shown)
      for (int row = 1; row <= 25; ++row)
        if (RowOf(video, row).find(text) != std::string::npos) return true;
    return false;
  }
  // Only queues keys: the drive letter is taken at once, the mask needs Enter. Keys for the pauses
  // must be queued after this call.
  void StartFind(std::string_view mask) {
    Type("C");
    Type(mask);
    Press(screen::kBiosEnter);
  }

  FileManagerState state_;
};

// A directory with exactly 16 hits fills the page once and pauses only there.
TEST_F(DriveSearchTest, FindPausesPerPageAndDirectoryAndSumsUp) {
  drive_.Write("A.TXT", "12345");
  for (int i = 0; i < 16; ++i) drive_.Write("SUB/F" + std::to_string(i) + ".TXT", "xx");
  drive_.Write("SUB/SKIP.DAT", "not a hit");
  drive_.Write("SUB/DEEP/LAST.TXT", "abc");
  StartFind("*.TXT");
  // One Enter each for the root, SUB and SUB/DEEP. A second pause after SUB's 16th hit would use
  // up a key too many.
  Press(screen::kBiosEnter, 3);
  keys->PushWhenWaiting(screen::kBiosEnter);  // the summary
  FindOnDrive(state_);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(Pauses(), 3);
  // 1 + 16 + 1 = 18 files, and 5 + 16 * 2 + 3 = 40 bytes; SKIP.DAT does not count.
  EXPECT_NE(RowOf(Shown(), 25).find("18 Datei(en) in         40 Bytes gefunden."), std::string::npos)
      << RowOf(Shown(), 25);
  EXPECT_EQ(ManagerSettings().findMask, "*.TXT");  // offered next time
}

TEST_F(DriveSearchTest, FindWithoutHitsShowsOnlyTheSummary) {
  drive_.Write("SUB/A.TXT", "x");
  StartFind("*.XYZ");
  keys->PushWhenWaiting(screen::kBiosEnter);
  FindOnDrive(state_);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_NE(RowOf(Shown(), 25).find(" 0 Datei(en) in          0 Bytes gefunden."), std::string::npos)
      << RowOf(Shown(), 25);
}

TEST_F(DriveSearchTest, F3GoesToTheDirectoryOfTheHits) {
  drive_.Write("A.TXT", "1");
  drive_.Write("SUB/B.TXT", "2");
  StartFind("*.TXT");
  Press(screen::kBiosEnter);  // past the root's hits
  // F3 ends the search, so no key for a summary is queued.
  Press(F(3));               // at SUB's
  FindOnDrive(state_);
  EXPECT_EQ(CurrentDirectory(), "C:\\SUB");
  EXPECT_TRUE(state_.reread);
}

TEST_F(DriveSearchTest, FindOnATreeOverTheLimitSaysSo) {
  for (int i = 0; i < 251; ++i) drive_.MakeDirectory("D" + std::to_string(i));
  StartFind("*.TXT");
  keys->PushWhenWaiting(screen::kBiosEnter);  // the limit
  keys->PushWhenWaiting(screen::kBiosEnter);  // the summary
  FindOnDrive(state_);
  EXPECT_TRUE(Showed("250 Verzeichnisse gefunden."));
  // Both keys are used up, so the search went on to its summary after the limit message.
  EXPECT_EQ(keys->LaterKeys(), 0u);
}

// The directory's matches are taken when its search starts, so deleting while
// listing misses none.
TEST_F(DriveSearchTest, DeleteByMaskTakesEveryHit) {
  for (int i = 0; i < 500; ++i) drive_.Write("SUB/F" + std::to_string(i) + ".DAT", "abcd");
  drive_.Write("SUB/KEEP.TXT", "keep");
  drive_.Write("ROOT.DAT", "r");
  Type("*.DAT");
  Press(screen::kBiosEnter);
  Type("C");
  Type("N");  // without confirmation
  keys->PushWhenWaiting(screen::kBiosEnter);
  DeleteOnDrive(state_);
  EXPECT_EQ(OpenWindowCount(), 0);
  // 500 files of 4 bytes and ROOT.DAT with 1 give 2001 bytes.
  EXPECT_NE(RowOf(Shown(), 25).find("501 Datei(en) in 2.001 Bytes gelöscht."_cp), std::string::npos)
      << RowOf(Shown(), 25);
  EXPECT_EQ(ReadCurrent().files, 0);
  // The relative name works only while the root is still the current directory.
  ASSERT_EQ(dos::ChangeDirectory("SUB"), dos::kOk);
  EXPECT_EQ(ReadCurrent().files, 1);
  EXPECT_TRUE(state_.reread);
}

TEST_F(DriveSearchTest, DeleteWithConfirmationKeepsWhatIsDenied) {
  drive_.Write("OLD.BAK", "old");
  drive_.Write("SUB/TOO.BAK", "too");
  Press(screen::kBiosEnter);  // the offered "*.BAK"
  Type("C");
  Type("J");                 // with confirmation
  // The root is searched before SUB, so the first answer belongs to OLD.BAK.
  Type("N");                 // OLD.BAK stays
  Type("J");                 // TOO.BAK goes
  keys->PushWhenWaiting(screen::kBiosEnter);
  DeleteOnDrive(state_);
  EXPECT_TRUE(drive_.Exists("OLD.BAK"));
  EXPECT_FALSE(drive_.Exists("SUB/TOO.BAK"));
}

TEST_F(DriveSearchTest, DeleteOnAWriteProtectedImageEndsWithItsMessage) {
  const std::string image = Host("disk.img");
  drive_.Write("src/OLD.BAK", "old");
  Run("mkfs.fat -C -F 12 " + Quoted(image) + " 1440 >/dev/null");
  Run("MTOOLS_SKIP_CHECK=1 mcopy -i " + Quoted(image) + " " + Quoted(Host("src/OLD.BAK")) + " ::/");
  ::chmod(image.c_str(), 0444);
  // The image is made read-only before it is mounted, and the drives are scanned afterwards so
  // that A: can be chosen.
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  Press(screen::kBiosEnter);
  Type("A");
  Type("N");
  keys->PushWhenWaiting(screen::kBiosEnter);  // the write protection, no summary after it
  DeleteOnDrive(state_);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  EXPECT_EQ(RowOf(Shown(), 25).find("gelöscht."_cp), std::string::npos);
  // mdir fails when the file is missing, and Run turns that into a test failure.
  Run("MTOOLS_SKIP_CHECK=1 mdir -i " + Quoted(image) + " ::/OLD.BAK >/dev/null");
  EXPECT_FALSE(state_.reread);
}

}  // namespace
}  // namespace karto::testing
