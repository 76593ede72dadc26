// The file manager on a host folder of 100,000 files: opening it (the panel read,
// sorted by name and drawn, the drive's label and space shown) and "+" (every file
// marked), driven by keys through a headless presenter that notes when the program
// asks for the next key; and the panel's other orders (size, date, extension)
// sorted by the file manager's own sort. No other program shows a DOS panel, so
// these are times, not ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/key_clock.h"
#include "filemgr/file_manager.h"
#include "filemgr/manager_state.h"
#include "filemgr/panel.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"
#include "platform/screen.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "screens/file_name_dialog.h"
#include "ui/file_names.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kRounds = 5;

// Files in scattered order with sizes and dates that make every order visible.
bool MakeFolder(const std::string& folder) {
  static const char* const extensions[] = {"TXT", "DOC", "EXE", "COM", "BAT", "SYS", "HLP", "DAT"};
  if (mkdir(folder.c_str(), 0755) != 0) return false;
  for (int i = 0; i < kEntries; ++i) {
    const uint32_t mixed = static_cast<uint32_t>(i) * 2654435761u;
    char name[32];
    std::snprintf(name, sizeof name, "F%07u.%s", mixed % 10000000u, extensions[mixed % 8]);
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool sized = ftruncate(fd, static_cast<off_t>((mixed >> 4) % 100000)) == 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(400000000 + (mixed >> 3) % 900000000), 0}};
    const bool dated = futimens(fd, times) == 0;
    close(fd);
    if (!sized || !dated) return false;
  }
  return true;
}

std::vector<double> RunFileManager(const std::string& folder) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeMappedDrive(folder, false));
  dos::SetCurrentDrive(2);
  SetPalette(1);
  Toolkit().soundOn = false;
  ScanDrives();
  ClearDirectoryList();
  ReadIn().treeStale = true;
  std::vector<double> open, plus, bySize, byDate, byExtension;
  for (int round = 0; round < kRounds; ++round) {
    auto owned = std::make_unique<bench::KeyClock>();
    bench::KeyClock& clock = *owned;
    screen::SetPresenter(std::move(owned));
    clock.PushText("+");
    clock.Push(screen::kBiosEscape);
    ManagerSettings() = FileManagerSettings{};
    const double start = bench::Seconds();
    FileManager(false);
    CloseAllWindows();
    if (clock.waits.size() != 2) return {};
    open.push_back(clock.waits[0] - start);
    plus.push_back(clock.waits[1] - clock.given[0]);

    PanelList panel;
    ReadPanelEntries(panel, "*.*", false);
    if (panel.files != kEntries) return {};
    for (auto [sort, times] : {std::pair{PanelSort::kSize, &bySize}, std::pair{PanelSort::kDate, &byDate},
                               std::pair{PanelSort::kExtension, &byExtension}}) {
      const double sortStart = bench::Seconds();
      SortPanel(panel, sort);
      times->push_back(bench::Seconds() - sortStart);
    }
  }
  return {bench::Median(open), bench::Median(plus), bench::Median(bySize), bench::Median(byDate),
          bench::Median(byExtension)};
}

}  // namespace

int main() {
  const std::string directory = bench::MakeTemporaryDirectory("karto-panel-bench");
  const std::string folder = directory + "/PANEL";
  if (directory.empty() || !MakeFolder(folder)) return 1;
  const int runs = bench::RunsFromEnvironment(1);
  const bench::SideResult karto = bench::RunSide([&](const std::string&) { return RunFileManager(folder); }, runs);
  bench::RemoveDirectory(directory);
  if (!karto.ok) {
    std::printf("benchmark failed (karto side)\n");
    return 1;
  }
  const char* const phases[] = {"open: read, sort by name and draw", "\"+\": every file marked",
                                "sort by size", "sort by date", "sort by extension"};
  std::printf("file manager: a host folder of %d files, medians of %d rounds\n", kEntries, kRounds);
  for (std::size_t i = 0; i < karto.phaseSeconds.size(); ++i)
    std::printf("%s: karto %.4f s\n", phases[i], karto.phaseSeconds[i]);
  std::printf("peak memory: karto %.0f MB\n", karto.peakMegabytes);
  return 0;
}
