// The read-in at scale against mtools: a 2.88 MB diskette with about 1,000 files in
// nested directories and a FAT16 image with 10,000 files in 250 directories, each
// read into a fresh catalogue ("Einlesen") and listed by `mdir -/ -a`, which walks
// the same directory tree of the same image.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/records.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "readin/drives.h"
#include "readin/read_in.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "tests/catalogue/screen_recorder.h"
#include "ui/palette.h"

namespace {

struct Layout {
  const char* image;
  int kilobytes;
  const char* mkfsOptions;
  int topDirectories;   // below the root
  int subDirectories;   // below each top directory
  int filesPerDirectory;
};
// 1 + 10 + 100 directories, 9 files each: 999 files.
constexpr Layout kDiskette = {"NESTED.IMG", 2880, "", 10, 10, 9};
// 1 + 249 directories, 40 files each: 10,000 files.
constexpr Layout kFat16 = {"FAT16.IMG", 65536, "-F 16", 249, 0, 40};

int32_t FileCount(const Layout& layout) {
  return (1 + layout.topDirectories * (1 + layout.subDirectories)) * layout.filesPerDirectory;
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

void WriteFiles(const std::string& directory, int count) {
  for (int n = 0; n < count; ++n)
    std::ofstream(directory + "/F" + std::to_string(n) + ".TXT") << std::string(100 + n, 'x');
}

// The tree on the host, then copied onto a fresh image in one mcopy.
bool MakeImage(const std::string& directory, const Layout& layout) {
  const std::string tree = directory + "/tree-" + layout.image;
  if (!Run("mkdir -p '" + tree + "'")) return false;
  WriteFiles(tree, layout.filesPerDirectory);
  for (int t = 0; t < layout.topDirectories; ++t) {
    const std::string top = tree + "/D" + std::to_string(t);
    Run("mkdir -p '" + top + "'");
    WriteFiles(top, layout.filesPerDirectory);
    for (int s = 0; s < layout.subDirectories; ++s) {
      const std::string sub = top + "/S" + std::to_string(s);
      Run("mkdir -p '" + sub + "'");
      WriteFiles(sub, layout.filesPerDirectory);
    }
  }
  const std::string image = directory + "/" + layout.image;
  return Run("mkfs.fat -C -n BENCH " + std::string(layout.mkfsOptions) + " '" + image + "' " +
             std::to_string(layout.kilobytes) + " >/dev/null") &&
         Run("cd '" + tree + "' && MTOOLS_SKIP_CHECK=1 mcopy -s -m -i '" + image + "' * ::/");
}

std::vector<double> RunKarto(const std::string& directory) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeDirectoryDrive(directory));
  dos::SetCurrentDrive(2);
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  SetPalette(1);
  ArchiveMode = ArchiveAll;
  auto recorder = std::make_unique<testing::ScreenRecorder>();
  testing::ScreenRecorder& keys = *recorder;
  screen::SetPresenter(std::move(recorder));
  std::vector<double> times;
  for (const Layout* layout : {&kDiskette, &kFat16}) {
    const std::string base = std::string("C:\\") + layout->image;
    diskDataName = base.substr(0, base.size() - 4) + ".DSD";
    fileDataName = base.substr(0, base.size() - 4) + ".DFD";
    OpenCatalogue(true, false);
    if (!catalogueOpen) return {};
    dos::MountDrive(0, dos::MakeImageDrive(directory + "/" + layout->image));
    ScanDrives();
    keys.Keys({screen::MakeKey(0, 'A'), screen::MakeKey(60, 0)});  // drive A:, then F2
    const double start = bench::Seconds();
    ReadInDiskette();
    times.push_back(bench::Seconds() - start);
    if (keys.KeysLeft() != 0 || RecordsInUse(FileTable) != FileCount(*layout)) return {};
    CloseCatalogue();
  }
  return times;
}

std::vector<double> RunMdir(const std::string& directory) {
  std::vector<double> times;
  for (const Layout* layout : {&kDiskette, &kFat16}) {
    const double start = bench::Seconds();
    if (!Run("MTOOLS_SKIP_CHECK=1 mdir -/ -a -i '" + directory + "/" + layout->image +
             "' :: >/dev/null"))
      return {};
    times.push_back(bench::Seconds() - start);
  }
  return times;
}

}  // namespace

int main() {
  const std::string directory = bench::MakeTemporaryDirectory("karto-readin-bench");
  if (directory.empty()) return 1;
  if (!MakeImage(directory, kDiskette) || !MakeImage(directory, kFat16)) {
    std::printf("readin: the images could not be made (mkfs.fat and mtools needed)\n");
    bench::RemoveDirectory(directory);
    return 1;
  }
  // The images were just written; their write-back must not fall into a phase.
  Run("sync");
  std::printf("readin: 2.88 MB image with 999 files in 111 directories; FAT16 image with "
              "10,000 files in 250 directories\n");
  const bench::SideResult karto = bench::RunSide([&] { return RunKarto(directory); });
  const bench::SideResult mdir = bench::RunSide([&] { return RunMdir(directory); });
  bench::PrintComparison({"read-in 2.88 MB", "read-in FAT16"}, "mdir", karto, mdir);
  bench::RemoveDirectory(directory);
  return karto.ok && mdir.ok ? 0 : 1;
}
