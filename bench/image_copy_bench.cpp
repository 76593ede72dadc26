// Copying 1,000 small files from a host folder onto a FAT16 image: the file
// manager's own copy command, driven by keys as a user gives them ("+" marks
// every file, Ins copies, A: and its FILES directory are chosen, N answers "Mit
// Bestätigung?"), timed from the N to the next key the file manager waits for
// (the panel stands again); against one `mcopy -m` of the same files onto a fresh
// image of the same format, started directly (no shell in its timer).
//
// Both sides do the same work with the same durability: neither syncs while it
// copies (the file manager's copy writes nothing out, and mtools syncs nothing),
// so the first phase ends when the last file is in place; the second adds one
// fdatasync of the image, made the same way for both sides. Both images must list
// the same names, sizes and attributes (the file manager stamps its copies with
// the current time, mcopy -m keeps the sources' times) and pass fsck.fat. The
// sides take turns run by run, so that a change of load on the shared machine
// meets both. KARTO mounts both drives through the drive map's mapped drives and
// polls for ESC through a presenter that makes the terminal's system calls, as
// the program does; its set-up (mounts, the panel read) lies outside the timer,
// as mcopy's process start lies inside its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/fat_images.h"
#include "bench/key_clock.h"
#include "filemgr/file_manager.h"
#include "filemgr/manager_state.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"
#include "platform/screen.h"
#include "readin/drives.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

extern char** environ;

namespace {

using bench::kCopiedFiles;
using bench::MakeCopyTarget;

// The sources in `directory`/src, all of one time stamp.
bool MakeSources(const std::string& directory) {
  return bench::MakeCopySources(directory + "/src") &&
         bench::RunCommand("touch -d '1995-05-05 12:00:00' '" + directory + "/src/'*");
}

// One fdatasync of the image, as both sides get it for the second phase; its
// seconds, or a negative number when it failed.
double SyncImage(const std::string& image) {
  const double start = bench::Seconds();
  const int fd = ::open(image.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const bool synced = ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && synced ? bench::Seconds() - start : -1;
}

// The two phase times of a side: its copy, and its copy with the image synced.
// The image's listing (names, sizes, attributes) goes to `listing` for the
// comparison of both sides' work.
std::vector<double> Finish(const std::string& image, double copied, const std::string& listing) {
  const double sync = SyncImage(image);
  if (sync < 0) return {};
  if (!bench::RunCommand("fsck.fat -n '" + image + "' >/dev/null 2>&1")) return {};
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  if (!bench::RunCommand("(" + mtools + "mdir -a -i '" + image + "' ::FILES | awk '/DAT/ {print $1, $2, $3}'; " +
                         mtools + "mattrib -i '" + image + "' '::FILES/*') | sort > '" + listing + "'"))
    return {};
  return {copied, copied + sync};
}

std::vector<double> RunKarto(const std::string& sources, const std::string& directory, const std::string& listing) {
  using namespace karto;
  const std::string image = directory + "/karto.img";
  if (!MakeCopyTarget(image)) return {};
  dos::MountDrive(2, dos::MakeMappedDrive(sources, false));
  dos::MountDrive(0, dos::MakeMappedDrive(image, false));
  dos::SetCurrentDrive(2);
  SetPalette(1);
  Toolkit().soundOn = false;
  ScanDrives();
  auto owned = std::make_unique<bench::KeyClock>();
  bench::KeyClock& clock = *owned;
  screen::SetPresenter(std::move(owned));
  clock.PushText("+");
  clock.Push(screen::kBiosIns);  // copy the marked files
  clock.PushText("A");           // onto A:
  clock.Push(screen::kBiosEnd);  // the last directory of its tree, FILES
  clock.Push(screen::kBiosEnter);
  clock.PushText("N");  // without confirmation: the copy runs
  // Given only once the file manager waits again, so that the copy's polls for
  // ESC find no key typed ahead.
  clock.PushWhenWaiting(screen::kBiosEscape);
  FileManager(false);
  CloseAllWindows();
  dos::UnmountAllDrives();
  constexpr std::size_t kAnswer = 5;  // the N
  if (clock.waits.size() != kAnswer + 2) return {};
  return Finish(image, clock.waits[kAnswer + 1] - clock.given[kAnswer], listing);
}

std::vector<double> RunMcopy(const std::string& sources, const std::string& directory, const std::string& listing) {
  const std::string image = directory + "/mcopy.img";
  if (!MakeCopyTarget(image)) return {};
  std::vector<std::string> words = {"mcopy", "-m", "-i", image};
  for (const auto& entry : std::filesystem::directory_iterator(sources)) words.push_back(entry.path().string());
  words.push_back("::FILES/");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  const double start = bench::Seconds();
  pid_t child = 0;
  int status = 0;
  if (posix_spawnp(&child, "mcopy", nullptr, nullptr, argv.data(), environ) != 0) return {};
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return Finish(image, bench::Seconds() - start, listing);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main() {
  const std::string directory = bench::MakeTemporaryDirectory("karto-image-copy-bench");
  if (directory.empty() || !MakeSources(directory)) {
    std::printf("image copy: the source files could not be made\n");
    return 1;
  }
  const int runs = bench::RunsFromEnvironment(5);
  const std::string sources = directory + "/src";
  std::printf("image copy: the file manager's copy of %d files of 100..3,100 bytes onto a fresh 32 MB FAT16 image, "
              "median of %d runs\n",
              kCopiedFiles, runs);
  const std::string kartoListing = directory + "/karto.lst", mcopyListing = directory + "/mcopy.lst";
  const std::vector<bench::SideResult> results = bench::RunSidesInTurn(
      {[&](const std::string& work) { return RunKarto(sources, work, kartoListing); },
       [&](const std::string& work) { return RunMcopy(sources, work, mcopyListing); }},
      runs);
  const std::string kartoFiles = ReadAll(kartoListing);
  const bool sameWork = !kartoFiles.empty() && kartoFiles == ReadAll(mcopyListing);
  if (!sameWork) std::printf("image copy: the two images do not list the same files\n");
  bench::PrintComparison({"copy 1,000 files onto an image, key to panel, no sync on either side",
                          "the same, then one fdatasync of the image on either side"},
                         "mcopy -m (MTOOLS_SKIP_CHECK=1)", results[0], results[1], bench::Cache::kWarm);
  bench::RemoveDirectory(directory);
  return results[0].ok && results[1].ok && sameWork ? 0 : 1;
}
