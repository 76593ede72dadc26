// The directory backup's rules on a directory drive: which files are due, and a
// source that cannot be read.
#include <sys/stat.h>

#include "filemgr/commands.h"
#include "tests/filemgr/file_manager_fixture.h"

namespace karto::testing {
namespace {

class DirectoryBackupTest : public FileManagerTest {
 protected:
  void SetUp() override {
    FileManagerTest::SetUp();
    drive_.MakeDirectory("BACK");
    drive_.MakeDirectory("DATA");
  }
  void TearDown() override {
    dos::SetFaultInjector(nullptr);
    FileManagerTest::TearDown();
  }
  void Touch(const std::string& file, const std::string& when) {
    Run("touch -d '" + when + "' " + Quoted(Host(file)));
  }
  // The backup of C:\DATA into C:\BACK.
  void BackUp() {
    ASSERT_EQ(dos::ChangeDirectory("C:\\DATA"), dos::kOk);
    ReadPanelEntries(state_.panel, "*.*", false);
    Type("C");
    Press(screen::kBiosUp);  // from C:\DATA, the current directory, to C:\BACK
    Press(screen::kBiosEnter);
    Type("J");
    CopyDirectory(state_);
    EXPECT_EQ(OpenWindowCount(), 0);
  }

  FileManagerState state_;
};

// Packed DOS stamps from 2044 on have the top bit set: compared as signed numbers
// they would count as older than any stamp before.
TEST_F(DirectoryBackupTest, NewerOrMissingIsDecidedOnUnsignedStamps) {
  drive_.Write("DATA/LATE.TXT", "from 2050");
  drive_.Write("BACK/LATE.TXT", "from 2020");
  drive_.Write("DATA/SAME.TXT", "source");
  drive_.Write("BACK/SAME.TXT", "kept, as old as the source");
  drive_.Write("DATA/EARLY.TXT", "older than the target");
  drive_.Write("BACK/EARLY.TXT", "newer copy");
  drive_.Write("DATA/NEW.TXT", "missing in the target");
  Touch("DATA/LATE.TXT", "2050-01-01 12:00:00");
  Touch("BACK/LATE.TXT", "2020-01-01 12:00:00");
  Touch("DATA/SAME.TXT", "2020-06-01 10:00:00");
  Touch("BACK/SAME.TXT", "2020-06-01 10:00:00");
  Touch("DATA/EARLY.TXT", "2001-01-01 00:00:00");
  BackUp();
  EXPECT_EQ(drive_.Read("BACK/LATE.TXT"), "from 2050");
  EXPECT_EQ(drive_.Read("BACK/SAME.TXT"), "kept, as old as the source");
  EXPECT_EQ(drive_.Read("BACK/EARLY.TXT"), "newer copy");
  EXPECT_EQ(drive_.Read("BACK/NEW.TXT"), "missing in the target");
}

TEST_F(DirectoryBackupTest, TheSourceDirectoryItselfIsRefused) {
  drive_.Write("DATA/A.TXT", "a");
  ASSERT_EQ(dos::ChangeDirectory("C:\\DATA"), dos::kOk);
  ReadPanelEntries(state_.panel, "*.*", false);
  Type("C");
  Press(screen::kBiosEnter);  // the tree opens on C:\DATA itself
  keys->PushWhenWaiting(screen::kBiosEnter);
  CopyDirectory(state_);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  EXPECT_NE(RowOf(Shown(), 25).find("Kopieren in gleiches Verzeichnis nicht m"), std::string::npos);
}

// A source that cannot be opened is reported and left as it is: clearing its
// attributes to get at it would change the host's permissions.
TEST_F(DirectoryBackupTest, AnUnreadableSourceIsReportedAndKeepsItsAttributes) {
  drive_.Write("DATA/LOCKED.TXT", "locked");
  ::chmod(Host("DATA/LOCKED.TXT").c_str(), 0444);
  dos::SetFaultInjector([](dos::Operation operation, dos::Handle) -> uint16_t {
    return operation == dos::Operation::kOpen ? dos::kAccessDenied : 0;
  });
  keys->PushWhenWaiting(screen::kBiosEnter);  // the error text
  BackUp();
  dos::SetFaultInjector(nullptr);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  EXPECT_FALSE(drive_.Exists("BACK/LOCKED.TXT"));
  struct stat st {};
  ASSERT_EQ(::stat(Host("DATA/LOCKED.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

}  // namespace
}  // namespace karto::testing
