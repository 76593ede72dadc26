// "Löschen" broken off by a kill at any write: after the rebuild the user is asked
// for, the diskette is gone with all its file records, still there as it was, or
// named as incomplete by the rebuild; deleting it once more finishes the job.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "engine/btree.h"
#include "platform/cp437.h"
#include "readin/delete_diskette.h"
#include "tests/readin/read_in_fixture.h"
#include "tests/support/kill_at_write.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::KillAtLastWrite;
using testing::WritesLeft;

class InterruptedDeletion : public testing::ReadInTest {
 protected:
  static constexpr int kFiles = 60;

  void SetUp() override {
    ReadInTest::SetUp();
    for (const char* disk : {"BLEIBT", "WEG"}) {
      AddDisk(Disk(disk, 1457664, kFiles));
      for (int i = 0; i < kFiles; ++i) AddFile(File(disk, "F" + std::to_string(i), "DAT"));
    }
    FlushAllRecordFiles();
  }

  // The file records and the diskette record (if any) of a diskette.
  int FilesOf(const std::string& disk) {
    int count = 0;
    for (const FileRecord& file : FileRecords()) count += file.diskName == disk;
    return count;
  }
  bool DiskOf(const std::string& disk, DiskRecord& record) {
    for (const DiskRecord& d : DiskRecords())
      if (d.diskName == disk) return record = d, true;
    return false;
  }

  std::string ReportText() {
    const std::vector<uint8_t> bytes = HostExists("KAT.MSG") ? HostBytes("KAT.MSG") : std::vector<uint8_t>{};
    return std::string(bytes.begin(), bytes.end());
  }

};

TEST_F(InterruptedDeletion, KilledAtAnyWriteCanSimplyBeRepeated) {
  CloseCatalogue();
  std::map<std::string, std::vector<uint8_t>> original;
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) original[ext] = HostBytes(std::string("KAT.") + ext);
  // The killed program alone holds the catalogue, as it would: the test's own
  // process has it closed meanwhile, so that the rebuild finds it free.
  const auto restore = [&] {
    if (Catalogue().catalogueOpen) CloseCatalogue();
    for (const auto& [ext, bytes] : original) WriteHostBytes("KAT." + ext, bytes);
    std::filesystem::remove(Host("KAT.MSG"));
    screen_->waits.clear();
  };
  restore();
  OpenCatalogue(false, false);
  ASSERT_TRUE(Catalogue().catalogueOpen);
  WritesLeft() = 1 << 30;
  dos::SetFaultInjector(KillAtLastWrite);
  ASSERT_TRUE(DeleteDiskette("WEG", false));
  dos::SetFaultInjector(nullptr);
  const int writes = (1 << 30) - WritesLeft();
  CloseCatalogue();

  int brokenOff = 0;  // kills that left the diskette with part of its files
  for (int kill = 1; kill <= writes; kill += std::max(1, writes / 30)) {
    SCOPED_TRACE("killed at write " + std::to_string(kill) + " of " + std::to_string(writes));
    restore();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenCatalogue(false, false);
      WritesLeft() = kill;
      dos::SetFaultInjector(KillAtLastWrite);
      DeleteDiskette("WEG", false);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testing::kKilledStatus) << status;
    ResetCatalogueState();
    RebuildAndOpenKat();

    DiskRecord weg;
    const bool named = HostExists("KAT.MSG") && ReportText().find("»WEG«"_cp) != std::string::npos;
    if (FilesOf("WEG") > 0) {
      ASSERT_TRUE(DiskOf("WEG", weg)) << "file records without their diskette";
    }
    const bool whole = DiskOf("WEG", weg) && weg.fileCount == kFiles && FilesOf("WEG") == kFiles;
    if (DiskOf("WEG", weg) && !whole) {
      ++brokenOff;
      EXPECT_EQ(weg.fileCount, 0) << "a diskette that lost files is marked";
      EXPECT_TRUE(named) << "files left: " << FilesOf("WEG");
      EXPECT_TRUE(screen_->Showed("1 unvollständig"_cp)) << screen_->History();
    } else {
      EXPECT_FALSE(named) << "a whole or wholly deleted diskette is not named";
    }
    EXPECT_EQ(ReportText().find("»BLEIBT«"_cp), std::string::npos);
    if (DiskOf("WEG", weg)) {
      ASSERT_TRUE(DeleteDiskette("WEG", false)) << screen_->History();
    }
    EXPECT_EQ(FilesOf("WEG"), 0);
    EXPECT_FALSE(DiskOf("WEG", weg));
    EXPECT_EQ(FilesOf("BLEIBT"), kFiles);
    ExpectSoundCatalogue();
  }
  EXPECT_GT(brokenOff, 10) << "the kills must reach the middle of the deletion";
}

}  // namespace
}  // namespace karto
