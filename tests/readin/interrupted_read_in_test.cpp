// A read-in ended by a kill at any write leaves nothing unannounced: after the
// rebuild the diskette is either complete, absent, or named as incomplete in the
// report file, and deleting it lets it be read again.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "platform/cp437.h"
#include "readin/delete_diskette.h"
#include "readin/read_in.h"
#include "tests/readin/read_in_fixture.h"
#include "tests/support/kill_at_write.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

using testing::KillAtLastWrite;
using testing::WritesLeft;

class InterruptedReadIn : public testing::ReadInTest {
 protected:
  static constexpr int kFiles = 7;  // ROOT.TXT and two in each of three directories

  void SetUp() override {
    ReadInTest::SetUp();
    Format(1440, "HALB");
    Put("/ROOT.TXT", "r");
    for (const char* dir : {"/DIR1", "/DIR2", "/DIR3"}) {
      MakeDir(dir);
      Put(std::string(dir) + "/FILE.TXT", "f");
      Put(std::string(dir) + "/MORE.TXT", "m");
    }
    MountImage();
    CloseCatalogue();
    for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) original_[ext] = HostBytes(std::string("KAT.") + ext);
  }

  // The killed program alone holds the catalogue, as it would: the test's own
  // process has it closed meanwhile, so that the rebuild finds it free.
  void Restore() {
    if (Catalogue().catalogueOpen) CloseCatalogue();
    for (const auto& [ext, bytes] : original_) WriteHostBytes("KAT." + ext, bytes);
    std::filesystem::remove(Host("KAT.MSG"));
  }
  void OpenKat() {
    Catalogue().diskDataName = "C:\\KAT.DSD";
    Catalogue().fileDataName = "C:\\KAT.DFD";
    OpenCatalogue(false, false);
  }
  void ReadIn() {
    screen_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the label question
    ReadInDiskette();
  }

  // Runs work in a child from the saved catalogue, killed at its kill-th write;
  // then rebuilds the catalogue as the user would and opens it.
  void KillAndRebuild(int kill, const std::function<void()>& work) {
    Restore();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenKat();
      WritesLeft() = kill;
      dos::SetFaultInjector(KillAtLastWrite);
      work();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testing::kKilledStatus) << status;
    ResetCatalogueState();
    screen_->waits.clear();
    RebuildAndOpenKat();
  }

  // The rebuild's report names the diskette HALB, and it alone, as incomplete.
  void ExpectNamedIncomplete() const {
    const std::vector<uint8_t> msg = HostBytes("KAT.MSG");
    EXPECT_EQ(std::string(msg.begin(), msg.end()),
              std::string("Diskette »HALB« unvollständig eingelesen\r\n"_cp));
  }

  std::map<std::string, std::vector<uint8_t>> original_;
};

TEST_F(InterruptedReadIn, KilledAtAnyWriteIsNamedOrAbsentAndCanBeReadAgain) {
  OpenKat();
  ASSERT_TRUE(Catalogue().catalogueOpen);
  WritesLeft() = 1 << 30;
  dos::SetFaultInjector(KillAtLastWrite);
  ReadIn();
  dos::SetFaultInjector(nullptr);
  const int writes = (1 << 30) - WritesLeft();
  ASSERT_EQ(FileRecords().size(), static_cast<std::size_t>(kFiles)) << screen_->History();

  int named = 0;  // kills that left an incomplete diskette for the rebuild to name
  for (int kill = 1; kill <= writes; kill += std::max(1, writes / 25)) {
    SCOPED_TRACE("killed at write " + std::to_string(kill) + " of " + std::to_string(writes));
    KillAndRebuild(kill, [this] { ReadIn(); });
    if (HasFatalFailure()) return;

    const std::vector<DiskRecord> disks = DiskRecords();
    const std::size_t files = FileRecords().size();
    if (disks.empty()) {
      EXPECT_EQ(files, 0u) << "file records of no diskette";
    } else if (disks[0].fileCount == kFiles) {
      EXPECT_EQ(files, static_cast<std::size_t>(kFiles));
    } else {
      EXPECT_EQ(disks[0].fileCount, 0);
      ++named;
      ExpectNamedIncomplete();
      EXPECT_TRUE(screen_->Showed("Katalog »KAT« wiederaufgebaut, 1 unvollständig: KAT.MSG"_cp))
          << screen_->History();
      ASSERT_TRUE(DeleteDiskette("HALB", false));
      EXPECT_TRUE(DiskRecords().empty());
      EXPECT_TRUE(FileRecords().empty());
    }
    if (DiskRecords().empty()) {
      ReadIn();
      ASSERT_EQ(DiskRecords().size(), 1u) << screen_->History();
      EXPECT_EQ(DiskRecords()[0].fileCount, kFiles);
      EXPECT_EQ(FileRecords().size(), static_cast<std::size_t>(kFiles));
    }
    ExpectSoundCatalogue();
  }
  EXPECT_GT(named, 0) << "no kill fell inside the read-in";
}

// "Löschen und neu einlesen" killed at any write: the diskette is never gone. After
// the rebuild it is the old one whole, the new one whole, or named incomplete.
TEST_F(InterruptedReadIn, KilledReReadLeavesTheOldOrTheNewDisketteNeverNeither) {
  OpenKat();
  screen_->Keys({Letter('A'), kF2Key});
  ReadInDiskette();
  ASSERT_EQ(FileRecords().size(), static_cast<std::size_t>(kFiles)) << screen_->History();
  ASSERT_EQ(screen_->KeysLeft(), 0u);
  CloseCatalogue();
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) original_[ext] = HostBytes(std::string("KAT.") + ext);
  Put("/NEW.TXT", "n");
  MountImage();
  const auto readAgain = [this] {
    screen_->Keys({Letter('A'), Letter('N'), kF2Key});
    ReadInDiskette();
  };

  Restore();
  OpenKat();
  WritesLeft() = 1 << 30;
  dos::SetFaultInjector(KillAtLastWrite);
  readAgain();
  dos::SetFaultInjector(nullptr);
  const int writes = (1 << 30) - WritesLeft();
  ASSERT_EQ(FileRecords().size(), static_cast<std::size_t>(kFiles + 1)) << screen_->History();

  int named = 0;
  for (int kill = 1; kill <= writes; kill += std::max(1, writes / 25)) {
    SCOPED_TRACE("killed at write " + std::to_string(kill) + " of " + std::to_string(writes));
    KillAndRebuild(kill, readAgain);
    if (HasFatalFailure()) return;

    const std::vector<DiskRecord> disks = DiskRecords();
    ASSERT_EQ(disks.size(), 1u) << "the diskette was lost";
    const std::size_t files = FileRecords().size();
    if (disks[0].fileCount == kFiles || disks[0].fileCount == kFiles + 1) {
      EXPECT_EQ(files, static_cast<std::size_t>(disks[0].fileCount));
    } else {
      EXPECT_EQ(disks[0].fileCount, 0);
      ++named;
      ExpectNamedIncomplete();
    }
    ExpectSoundCatalogue();
  }
  EXPECT_GT(named, 0) << "no kill fell inside the re-read";
}

}  // namespace
}  // namespace karto
