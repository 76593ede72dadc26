// The file manager's panel at scale: a host folder of 100,000 files mapped to a
// drive letter, read and sorted as the panel does it, and every file marked with
// "+" (in place, as the key does it). There is no peer program doing the same; the figures are set against the
// goals (read and sort within 1 s, marking all within 0.2 s), as medians of
// several runs.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "filemgr/panel.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "platform/dos.h"

namespace {

constexpr int kEntries = 100000;
constexpr uint8_t kDriveC = 2;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool MakeFolder(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kEntries; ++i) {
    // Names in no order, with extensions and sizes that differ.
    const unsigned mixed = static_cast<unsigned>(i) * 2654435761u;
    char name[32];
    std::snprintf(name, sizeof name, "%07X.%c%c", mixed >> 4, 'A' + mixed % 26, 'A' + i % 7);
    const int fd = ::open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return false;
    if (i % 3 == 0 && ::write(fd, name, 1 + mixed % 8) < 0) return false;
    ::close(fd);
  }
  return true;
}

}  // namespace

int main() {
  const int runs = bench::RunsFromEnvironment(5);
  char pattern[] = "/tmp/karto-filemgr-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = std::string(pattern) + "/panel";
  if (!MakeFolder(folder)) {
    std::fprintf(stderr, "filemgr_bench: could not make the folder\n");
    return 1;
  }
  dos::MountDrive(kDriveC, dos::MakeDirectoryDrive(folder));
  dos::SetCurrentDrive(kDriveC);

  std::vector<double> readSort, markAll;
  std::size_t listed = 0;
  int32_t marked = 0;
  for (int run = 0; run < runs; ++run) {
    karto::PanelList panel;
    double start = bench::Seconds();
    karto::ReadPanelEntries(panel, "*.*", false);
    karto::SortPanel(panel, karto::PanelSort::kName);
    readSort.push_back(bench::Seconds() - start);
    listed = panel.entries.size();

    start = bench::Seconds();
    panel.MarkAll(true);
    markAll.push_back(bench::Seconds() - start);
    marked = panel.marked;
  }
  dos::MountDrive(kDriveC, nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);

  std::printf("panel of %zu entries, %d runs\n", listed, runs);
  std::printf("read and sort: karto %.3f s (goal 1.000 s)\n", Median(readSort));
  std::printf("mark all (+): karto %.4f s for %d files (goal 0.200 s)\n", Median(markAll), marked);
  return listed == static_cast<std::size_t>(kEntries) ? 0 : 1;
}
