// The real program in a real terminal: `karto` in a tmux pane reads a FAT16 image of
// 10,000 files into a fresh catalogue, timed from the F2 that starts the read-in
// to the screen whose status line counts the diskette's files; the peer is
// `mdir -/ -a` listing the same image in a tmux pane of the same size, timed from
// the Enter that starts it to the end of its output on the screen, and once more
// with its listing sent to /dev/null (the bare listing, the screen not drawn). Both clocks
// read the screen the same way (capture-pane as fast as it answers), so the cost
// of looking is on both sides; starting the program and the catalogue lie outside
// both timers. The sides take turns run by run; the image is in the file cache.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/fat_images.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using tmux_support::Quote;

constexpr double kTimeLimit = 120;

// Polls the screen without pausing until some row holds the CP437 text; the
// seconds from `start`, or a negative number after the time limit.
double SecondsUntil(const TmuxSession& session, const std::string& text, double start) {
  while (bench::Seconds() - start < kTimeLimit) {
    for (const std::string& row : session.Rows())
      if (row.find(text) != std::string::npos) return bench::Seconds() - start;
  }
  return -1;
}

bool Shows(const TmuxSession& session, const std::string& text) { return session.WaitFor(text, kTimeLimit); }

// KARTO with KARTO_HOME in `directory`, A: the image and C: a folder of its own.
std::vector<double> RunKarto(const std::string& image, const std::string& directory) {
  const fs::path home = fs::path(directory) / "home", c = fs::path(directory) / "c";
  fs::create_directories(home);
  fs::create_directories(c / "KAT");
  fs::create_symlink(KARTO_HELP_FILE, home / "KARTO.HLP");
  std::ofstream(home / "KARTO.DRV") << "A: " << image << "\nC: " << c.string() << "\n";
  const TmuxSession session(directory, "exec env KARTO_HOME=" + Quote(home.string()) + " " + KARTO_EXECUTABLE);
  if (!Shows(session, "Aktive Datei:")) return {};
  session.Keys("D");  // "Datei", "Anlegen"
  if (!Shows(session, "Anlegen")) return {};
  session.Text("A");
  if (!Shows(session, "Dateiname:")) return {};
  session.Text("C:\\KAT\\BENCH");
  session.Keys("Enter");
  if (!Shows(session, "Aktive Datei: BENCH")) return {};
  session.Keys("I");  // "Diskette", "Einlesen" from A:
  if (!Shows(session, "Einlesen")) return {};
  session.Keys("E");
  if (!Shows(session, "von Laufwerk")) return {};
  session.Keys("A");
  if (!Shows(session, "Diskettendaten:")) return {};
  const double start = bench::Seconds();
  session.Keys("F2");
  const double seconds = SecondsUntil(session, "Dateien:  " + std::to_string(bench::FileCount(bench::kFat16Image)),
                                      start);
  if (seconds < 0) return {};
  return {seconds};
}

std::vector<double> RunMdir(const std::string& image, const std::string& directory, bool toScreen) {
  const TmuxSession session(directory, "read go; MTOOLS_SKIP_CHECK=1 mdir -/ -a -i " + Quote(image) + " ::" +
                                           (toScreen ? "" : " >/dev/null"));
  const double start = bench::Seconds();
  session.Keys("Enter");
  const double seconds = SecondsUntil(session, "[exit 0]", start);
  if (seconds < 0) return {};
  return {seconds};
}

}  // namespace

int main() {
  if (!tmux_support::HaveTmux()) {
    std::printf("end to end: tmux is needed\n");
    return 1;
  }
  const std::string images = bench::MakeTemporaryDirectory("karto-e2e-images");
  if (images.empty() || !bench::MakeImage(images, bench::kFat16Image)) {
    std::printf("end to end: the image could not be made (mkfs.fat and mtools needed)\n");
    bench::RemoveDirectory(images);
    return 1;
  }
  bench::RunCommand("sync");
  const std::string image = images + "/" + bench::kFat16Image.image;
  const int runs = bench::RunsFromEnvironment(5);
  const std::vector<bench::SideResult> results =
      bench::RunSidesInTurn({[&](const std::string& directory) { return RunKarto(image, directory); },
                             [&](const std::string& directory) { return RunMdir(image, directory, true); },
                             [&](const std::string& directory) { return RunMdir(image, directory, false); }},
                            runs);
  bench::RemoveDirectory(images);
  for (const bench::SideResult& result : results)
    if (!result.ok) {
      std::printf("end to end: benchmark failed\n");
      return 1;
    }
  // The processes timed are not the bench's children, so no memory line.
  std::printf("end to end, tmux 80x25, median of %d runs each, sides in turn\n", runs);
  const char* const peers[] = {"mdir -/ -a listing into the pane", "mdir -/ -a >/dev/null in the pane"};
  for (int p = 0; p < 2; ++p) {
    const double mine = results[0].phaseSeconds[0], theirs = results[1 + p].phaseSeconds[0];
    std::printf("read-in FAT16, 10,000 files, key to finished screen (warm): karto %.3f s, %s %.3f s, ratio %.2f\n",
                mine, peers[p], theirs, mine / theirs);
  }
  return 0;
}
