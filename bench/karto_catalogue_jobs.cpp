// KARTO's side of the catalogue jobs: the program in a pane, driven by its menus.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/catalogue_jobs.h"
#include "bench/catalogue_rows.h"
#include "bench/pane_clock.h"
#include "tests/support/tmux_session.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// The key lines (row 25) of the menu bar and of an open pull-down, in UTF-8: their
// arrows and the Enter glyph have no CP437 form outside the screen's video memory.
const std::string kBarKeys = " [←][→]  ◄┘-Auswahl";
const std::string kPullDownKeys = "   ◄┘-Auswahl  ESC-Abbruch";

bool KeyLineIs(const TmuxSession& session, const std::string& keys) {
  return tmux_support::Poll(kPaneTimeLimit, [&] {
    const std::vector<std::string> rows = session.Utf8Rows();
    return rows.size() > 25 && rows[25].substr(0, rows[25].find_last_not_of(' ') + 1) == keys;
  });
}

std::string RightAligned(int32_t number) {
  std::string text = std::to_string(number);
  return std::string(text.size() < 20 ? 20 - text.size() : 0, ' ') + text;
}

// "Diskette", "Dateisuche", the mask; timed from its Enter.
double Search(const TmuxSession& session, const CatalogueJobs& jobs) {
  session.Keys("I");
  if (!Shows(session, "Dateisuche")) return -1;
  session.Keys("D");
  if (!Shows(session, "Suchmuster:")) return -1;
  session.Text("*.ZIP");
  if (!Shows(session, "*.ZIP")) return -1;
  const std::string searched = "durchsucht :" + RightAligned(kCatalogueFiles);
  const std::string found = "gefunden   :" + RightAligned(jobs.zipCount);
  const double start = Seconds();
  session.Keys("Enter");
  const double seconds = SecondsUntilScreen(
      session,
      [&](const std::vector<std::string>& rows) {
        return Holds(rows, found) && Holds(rows, searched) && Holds(rows, "Beliebige Taste");
      },
      start);
  session.Keys("Space");  // the cards of the files found
  if (seconds < 0 || !Shows(session, "[*.ZIP]")) return -1;
  session.Keys("Escape");
  if (!KeyLineIs(session, kPullDownKeys)) return -1;
  session.Keys("Escape");
  return KeyLineIs(session, kBarKeys) ? seconds : -1;
}

// "Drucken", "Liste in Datei ausg." to D:\LISTE.TXT, the last diskette, style 3;
// timed from the style's key.
double ListToFile(const TmuxSession& session, const std::string& written) {
  session.Keys("R");
  if (!Shows(session, "Liste in Datei")) return -1;
  session.Keys("T");
  if (!Shows(session, "Textdatei:")) return -1;
  session.Text("D:\\LISTE");
  session.Keys("Enter");
  if (!Shows(session, "Name (Label):")) return -1;
  session.Keys("End");
  if (!Shows(session, "Name (Label): " + CatalogueDiskName(kListedDiskette))) return -1;
  session.Keys("Enter");
  if (!Shows(session, "Beides")) return -1;
  const double start = Seconds();
  session.Keys("B");
  const double seconds = SecondsUntil(session, "Drucken beendet ...", start);
  if (seconds < 0 || !fs::exists(written)) return -1;
  session.Keys("Space");
  if (!KeyLineIs(session, kPullDownKeys)) return -1;
  session.Keys("Escape");
  return KeyLineIs(session, kBarKeys) ? seconds : -1;
}

// "Diskette", "Auflisten", the order "Datei-Größe" (G); timed from its key.
double SortBySize(const TmuxSession& session, const CatalogueJobs& jobs) {
  session.Keys("I");
  if (!Shows(session, "Auflisten")) return -1;
  session.Keys("A");
  if (!Shows(session, "Datei-Zeit")) return -1;
  const double start = Seconds();
  session.Keys("G");
  return SecondsUntilScreen(
      session, [&](const std::vector<std::string>& rows) { return HoldsInRows(rows, jobs.firstRows); }, start);
}

}  // namespace

std::vector<double> RunKartoJobs(const CatalogueJobs& jobs, const std::string& directory) {
  const fs::path out = fs::path(directory) / "out";
  fs::create_directories(out);
  const std::string command =
      KartoCommand(directory, "C: " + jobs.kartoFolder + "\nD: " + out.string() + "\n", jobs.kartoFolder,
                   tmux_support::Quote("-K") + " " + tmux_support::Quote(kCatalogueName));
  const TmuxSession session(directory, command);
  const std::string name = kCatalogueName;
  if (!Shows(session, "Aktive Datei: " + name.substr(name.rfind('\\') + 1))) return {};
  const double search = Search(session, jobs);
  const std::string written = (out / "LISTE.TXT").string();
  const double list = search < 0 ? -1 : ListToFile(session, written);
  const double sort = list < 0 ? -1 : SortBySize(session, jobs);
  if (sort < 0) {
    std::fprintf(stderr, "karto: the %s job did not come to its screen:\n%s\n",
                 search < 0 ? "search" : list < 0 ? "list" : "sort", session.Dump().c_str());
    return {};
  }
  std::error_code ignored;
  fs::copy_file(written, jobs.listCopy, fs::copy_options::overwrite_existing, ignored);
  return {search, list, sort};
}

}  // namespace bench
