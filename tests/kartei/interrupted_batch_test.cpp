// kartei einlesen killed at any write. The batch flushes the catalogue once for
// many diskettes, so a kill nearly always leaves it to the rebuild; after the
// rebuild every diskette the progress line had counted as done is there whole,
// the one under way is whole, absent or named incomplete, and no other is
// missing, cut short or extra.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

#include "catalogue/catalogue_state.h"
#include "kartei/batch_read_in.h"
#include "kartei/progress_line.h"
#include "platform/cp437.h"
#include "tests/readin/read_in_fixture.h"
#include "tests/support/kill_at_write.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::KillAtLastWrite;
using testing::WritesLeft;

class InterruptedBatch : public testing::ReadInTest {
 protected:
  // The images in the order the batch reads them, each named by its label.
  const std::vector<std::string> labels_ = {"EINS", "ZWEI", "DREI", "VIER", "FUENF"};

  void SetUp() override {
    ReadInTest::SetUp();
    Shell("mkdir -p bilder SUB && echo x > SUB/A.TXT && echo y > SUB/B.TXT && zip -qr P.ZIP SUB");
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      const std::string image = "bilder/" + std::string(1, static_cast<char>('a' + i)) + ".img";
      Shell("mkfs.fat -C -i 1000000" + std::to_string(i) + " -n " + labels_[i] + " " + image +
            " 720 && mmd -i " + image + " ::DIR && mcopy -i " + image + " SUB/A.TXT SUB/B.TXT :: && mcopy -i " +
            image + " SUB/A.TXT P.ZIP ::DIR");
    }
    CloseCatalogue();
    for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) original_[ext] = HostBytes(std::string("KAT.") + ext);
  }

  // The batch in a child from the saved catalogue, killed at its kill-th write (0:
  // never; the writes are then counted). Every call of its progress line draws,
  // into the file `progress`. The child's exit status.
  int RunBatch(int kill) {
    if (Catalogue().catalogueOpen) CloseCatalogue();
    for (const auto& [ext, bytes] : original_) WriteHostBytes("KAT." + ext, bytes);
    std::filesystem::remove(Host("KAT.MSG"));
    const pid_t child = fork();
    if (child == 0) {
      std::FILE* err = std::fopen(Host("err").c_str(), "w");
      std::FILE* shown = std::fopen(Host("progress").c_str(), "w");
      if (err == nullptr || shown == nullptr) _exit(125);
      auto now = std::chrono::steady_clock::time_point();
      ProgressLine progress(shown, true, [&now] { return now += std::chrono::seconds(1); });
      BatchReadInOptions options;
      options.places = {Host("bilder")};
      options.readers = 2;
      WritesLeft() = kill > 0 ? kill : 1 << 30;
      dos::SetFaultInjector(KillAtLastWrite);
      const int status = BatchReadIn("C:\\KAT", options, ArchiveAll, err, progress);
      dos::SetFaultInjector(nullptr);
      if (kill == 0) std::fprintf(shown, "\nwrites %d\n", (1 << 30) - WritesLeft());
      std::fclose(shown);
      _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The images the progress line last counted as done.
  int ReportedDone() const {
    const std::string shown = testing::ReadFile(Host("progress"));
    int done = 0;
    const std::regex drawn("\r\033\\[K(\\d+)/\\d+ Images");
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), drawn); it != std::sregex_iterator(); ++it)
      done = std::stoi((*it)[1]);
    return done;
  }

  void Rebuild() {
    ResetCatalogueState();
    screen_->waits.clear();
    RebuildAndOpenKat();
  }

  std::map<std::string, std::vector<uint8_t>> original_;
};

TEST_F(InterruptedBatch, KilledAtAnyWriteKeepsEveryDisketteCountedAsDone) {
  ASSERT_EQ(RunBatch(0), 0) << testing::ReadFile(Host("err"));
  std::smatch counted;
  const std::string shown = testing::ReadFile(Host("progress"));
  ASSERT_TRUE(std::regex_search(shown, counted, std::regex("writes (\\d+)")));
  const int writes = std::stoi(counted[1]);
  // Each diskette whole, as the run that was not killed stored it.
  Rebuild();
  std::map<std::string, int> filesWhole;
  for (const FileRecord& file : FileRecords()) ++filesWhole[file.diskName];
  std::map<std::string, uint16_t> countWhole;
  for (const DiskRecord& disk : DiskRecords()) countWhole[disk.diskName] = disk.fileCount;
  ASSERT_EQ(countWhole.size(), labels_.size());
  ASSERT_GT(filesWhole["EINS"], 3);

  int namedIncomplete = 0, doneBeforeKill = 0;
  for (int kill = 1; kill <= writes; kill += std::max(1, writes / 40)) {
    SCOPED_TRACE("killed at write " + std::to_string(kill) + " of " + std::to_string(writes));
    ASSERT_EQ(RunBatch(kill), testing::kKilledStatus) << testing::ReadFile(Host("err"));
    const int reported = ReportedDone();
    Rebuild();
    if (HasFatalFailure()) return;

    std::map<std::string, int> filesOf;
    for (const FileRecord& file : FileRecords()) ++filesOf[file.diskName];
    std::size_t whole = 0;
    std::string incomplete;
    for (const DiskRecord& disk : DiskRecords()) {
      if (disk.fileCount == countWhole[disk.diskName] && filesOf[disk.diskName] == filesWhole[disk.diskName]) {
        EXPECT_EQ(disk.diskName, labels_[whole]) << "whole out of turn";  // in record order, as read
        ++whole;
      } else {
        EXPECT_EQ(disk.fileCount, 0) << disk.diskName;
        EXPECT_TRUE(incomplete.empty()) << "two diskettes incomplete: " << incomplete << ", " << disk.diskName;
        incomplete = disk.diskName;
      }
      filesOf.erase(disk.diskName);
    }
    EXPECT_TRUE(filesOf.empty()) << "file records of no diskette";
    EXPECT_GE(static_cast<int>(whole), reported) << "a diskette counted as done was lost";
    if (!incomplete.empty()) {
      ++namedIncomplete;
      const std::vector<uint8_t> msg = HostBytes("KAT.MSG");
      EXPECT_EQ(std::string(msg.begin(), msg.end()),
                std::string("Diskette »"_cp) + incomplete + std::string("« unvollständig eingelesen\r\n"_cp));
    }
    doneBeforeKill = std::max(doneBeforeKill, reported);
    ExpectSoundCatalogue();
  }
  EXPECT_GT(namedIncomplete, 0) << "no kill fell inside a diskette";
  EXPECT_GE(doneBeforeKill, 3) << "no kill fell after several diskettes";
}

}  // namespace
}  // namespace karto
