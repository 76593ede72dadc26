// The real program in a real terminal: `karto` in a tmux pane reads a FAT16 image of
// 10,000 files into a fresh catalogue, timed from the F2 that starts the read-in
// to the screen whose status line counts the diskette's files; the peer is
// `mdir -/ -a` listing the same image in a tmux pane of the same size, timed from
// the Enter that starts it to the end of its output on the screen, and once more
// with its listing sent to /dev/null (the bare listing, the screen not drawn). Both clocks
// read the screen the same way (capture-pane as fast as it answers), so the cost
// of looking is on both sides; starting the program and the catalogue lie outside
// both timers. The sides take turns run by run; the image is in the file cache.
//
// The file-manager copy: 1,000 small files of a C: folder, all marked with "+",
// copied with Ins onto A:\FILES of a fresh FAT16 image, timed from the N that
// answers "Mit Bestätigung?" to the panel drawn again without the copy window;
// the peer is `mcopy -m` of the same files onto the same kind of image in a pane,
// timed from the Enter that starts it (its process start, its reading of the
// folder and of the image inside its timer, as KARTO's copy reads the panel's
// entries and has its image open from the choice of the target). Both sides are
// also timed through one tmux client in control mode (bench/pane_control.h):
// its key and looks cost microseconds, where a tmux client started for each
// costs milliseconds, alike on both sides, which draws the ratio towards 1.
//
// The catalogue's jobs (search, list to a text file, sort) against the sqlite3
// program: bench/catalogue_jobs.h. The first line gives the time of one look at
// the pane (the clocks' resolution), the last the machine's load before and after.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/catalogue_comparison.h"
#include "bench/fat_images.h"
#include "bench/pane_clock.h"
#include "bench/pane_control.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using tmux_support::Quote;

using bench::Holds;
using bench::SecondsUntil;
using bench::SecondsUntilScreen;
using bench::Shows;

// A home for KARTO in `directory` with A: the image and C: the folder `c`.
std::string KartoCommand(const std::string& directory, const std::string& image, const fs::path& c) {
  return bench::KartoCommand(directory, "A: " + image + "\nC: " + c.string() + "\n", c.string());
}

std::vector<double> RunKartoReadIn(const std::string& image, const std::string& directory) {
  const fs::path c = fs::path(directory) / "c";
  fs::create_directories(c / "KAT");
  const TmuxSession session(directory, KartoCommand(directory, image, c));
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

using bench::kCopiedFiles;
using bench::MakeCopyTarget;

bool HoldsCopies(const std::string& image) {
  return bench::RunCommand("test \"$(MTOOLS_SKIP_CHECK=1 mdir -b -i " + Quote(image) + " ::FILES | wc -l)\" = " +
                           std::to_string(kCopiedFiles));
}

// The copy's end on KARTO's side: the panel stands again without the copy window.
bool PanelAgain(const std::vector<std::string>& rows) {
  return Holds(rows, "F2-Zeigen F3/9-Verz.") && !Holds(rows, "Mit Best") && !Holds(rows, "Datei            :");
}

// How a copy phase is timed: a tmux client started for the key and for each
// look, as the other phases are, or one control-mode client that stays.
enum class PaneClock : uint8_t { kClientPerLook, kControlMode };

// The seconds from `key` to the screen that `done` holds; negative on failure.
double TimeKey(const TmuxSession& session, PaneClock clock, const std::string& key, const bench::ScreenTest& done) {
  if (clock == PaneClock::kClientPerLook) {
    const double start = bench::Seconds();
    session.Keys(key);
    return SecondsUntilScreen(session, done, start);
  }
  bench::PaneControl control(session);
  if (!control.ok()) return -1;
  const double start = bench::Seconds();
  control.Keys(key);
  return control.SecondsUntil(done, start);
}

std::vector<double> RunKartoCopy(const std::string& sources, const std::string& directory, PaneClock clock) {
  const std::string image = directory + "/target.img";
  if (!MakeCopyTarget(image)) return {};
  const TmuxSession session(directory, KartoCommand(directory, image, sources));
  if (!Shows(session, "Aktive Datei:")) return {};
  session.Keys("D");  // "Datei", "Extra", "Dateimanager" on C:
  if (!Shows(session, "Extra")) return {};
  session.Keys("E");
  if (!Shows(session, "Dateimanager")) return {};
  session.Keys("D");
  if (!Shows(session, "F2-Zeigen F3/9-Verz.")) return {};
  session.Text("+");
  if (!Shows(session, "Mark.Dat.  :           1.000")) return {};
  session.Keys("IC");  // Ins: copy, to A:\FILES
  if (!Shows(session, "ZIEL-Laufwerk:")) return {};
  session.Keys("A");
  if (!Shows(session, "FILES")) return {};
  session.Keys("End");
  if (!Shows(session, "A:\\FILES")) return {};
  session.Keys("Enter");
  if (!Shows(session, "Mit Best")) return {};
  const double seconds = TimeKey(session, clock, "N", PanelAgain);
  if (seconds < 0 || !HoldsCopies(image)) return {};
  return {seconds};
}

std::vector<double> RunMcopy(const std::string& sources, const std::string& directory, PaneClock clock) {
  const std::string image = directory + "/target.img";
  if (!MakeCopyTarget(image)) return {};
  const TmuxSession session(sources, "read go; MTOOLS_SKIP_CHECK=1 mcopy -m -i " + Quote(image) + " * ::FILES/");
  const double seconds =
      TimeKey(session, clock, "Enter", [](const std::vector<std::string>& rows) { return Holds(rows, "[exit 0]"); });
  if (seconds < 0 || !HoldsCopies(image)) return {};
  return {seconds};
}

// The machine's load average over the last minute.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string load;
  in >> load;
  return load.empty() ? "?" : load;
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
  const std::string loadBefore = LoadAverage();
  const std::string sources = images + "/src";
  if (!bench::MakeCopySources(sources)) return 1;
  std::vector<bench::Side> sides = {[&](const std::string& directory) { return RunKartoReadIn(image, directory); },
                                    [&](const std::string& directory) { return RunMdir(image, directory, true); },
                                    [&](const std::string& directory) { return RunMdir(image, directory, false); }};
  for (const PaneClock clock : {PaneClock::kClientPerLook, PaneClock::kControlMode}) {
    sides.push_back([&, clock](const std::string& directory) { return RunKartoCopy(sources, directory, clock); });
    sides.push_back([&, clock](const std::string& directory) { return RunMcopy(sources, directory, clock); });
  }
  const std::vector<bench::SideResult> results = bench::RunSidesInTurn(sides, runs);
  bench::RemoveDirectory(images);
  for (const bench::SideResult& result : results)
    if (!result.ok) {
      std::printf("end to end: benchmark failed\n");
      return 1;
    }
  // The processes timed are not the bench's children, so no memory line.
  const TmuxSession idle("/", "exec sleep 600");
  std::printf("end to end, tmux 80x25, median of %d runs each, sides in turn; one look at the pane %.1f ms\n", runs,
              bench::CaptureSeconds(idle, 50) * 1000);
  const char* const peers[] = {"mdir -/ -a listing into the pane", "mdir -/ -a >/dev/null in the pane"};
  for (int p = 0; p < 2; ++p) {
    const double mine = results[0].phaseSeconds[0], theirs = results[1 + p].phaseSeconds[0];
    std::printf("read-in FAT16, 10,000 files, key to finished screen (warm): karto %.3f s, %s %.3f s, ratio %.2f\n",
                mine, peers[p], theirs, mine / theirs);
  }
  double controlLook = 0;
  {
    bench::PaneControl control(idle);
    controlLook = control.LookSeconds(50);
  }
  const char* const clocks[] = {"a tmux client per key and look", "one control-mode client"};
  for (int c = 0; c < 2; ++c) {
    const double mine = results[3 + 2 * c].phaseSeconds[0], theirs = results[4 + 2 * c].phaseSeconds[0];
    std::printf("file-manager copy, 1,000 files onto A:\\FILES, key to finished screen (warm), %s: karto %.4f s, "
                "mcopy -m in the pane %.4f s, ratio %.2f\n",
                clocks[c], mine, theirs, mine / theirs);
  }
  std::printf("one look through the control-mode client %.3f ms\n", controlLook * 1000);
  const bool catalogueJobs = bench::CompareCatalogueJobs(runs);
  std::printf("load average (1 min): %s before, %s after\n", loadBefore.c_str(), LoadAverage().c_str());
  return catalogueJobs ? 0 : 1;
}
