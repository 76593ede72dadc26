/*
 * Times a screen change by reading the pane again and again until a test on its rows holds. The
 * two basic loops take the look as a function, so they serve a TmuxSession here and another client
 * elsewhere; the functions that take a session only wrap its Rows() for them. KartoCommand
 * prepares a home folder and returns the shell line that starts the program with it.
 */
#include "bench/pane_clock.h"

#include <filesystem>
#include <fstream>

#include "bench/bench_report.h"

namespace bench {

namespace fs = std::filesystem;

double SecondsUntilLooked(const PaneLook& look, const ScreenTest& done, double start) {
  // The limit is checked only before a look, and the time returned is read after the test, so it
  // includes the look that found the screen.
  while (Seconds() - start < kPaneTimeLimit)
    if (done(look())) return Seconds() - start;
  return -1;
}

double MedianLookSeconds(const PaneLook& look, int looks) {
  std::vector<double> times;
  for (int n = 0; n < looks; ++n) {
    const double start = Seconds();
    (void)look();
    times.push_back(Seconds() - start);
  }
  return Median(times);
}

double SecondsUntilScreen(const TmuxSession& session, const ScreenTest& done, double start) {
  return SecondsUntilLooked([&session] { return session.Rows(); }, done, start);
}

bool Holds(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

double SecondsUntil(const TmuxSession& session, const std::string& text, double start) {
  return SecondsUntilScreen(session, [&](const std::vector<std::string>& rows) { return Holds(rows, text); }, start);
}

bool Shows(const TmuxSession& session, const std::string& text) { return session.WaitFor(text, kPaneTimeLimit); }

bool HoldsInRows(const std::vector<std::string>& rows, const std::vector<std::string>& lines) {
  const auto trimmed = [](std::string text) {
    // For a row of blanks find_last_not_of gives npos; npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  if (lines.empty()) return true;
  // The sum on the left avoids an unsigned wrap when there are more lines than rows; 25 rows and 3
  // lines try 0 to 22.
  for (std::size_t first = 0; first + lines.size() <= rows.size(); ++first) {
    std::size_t same = 0;
    while (same < lines.size() && trimmed(rows[first + same]) == trimmed(lines[same])) ++same;
    if (same == lines.size()) return true;
  }
  return false;
}

double CaptureSeconds(const TmuxSession& session, int looks) {
  return MedianLookSeconds([&session] { return session.Rows(); }, looks);
}

std::string KartoCommand(const std::string& directory, const std::string& driveMap, const std::string& folder,
                         const std::string& arguments) {
  const fs::path home = fs::path(directory) / "home";
  fs::create_directories(home);
  // Throws when the link already exists, so each call needs a `directory` without one.
  fs::create_symlink(KARTO_HELP_FILE, home / "KARTO.HLP");
  std::ofstream(home / "KARTO.DRV") << driveMap;
  return "cd " + tmux_support::Quote(folder) + " && exec env KARTO_HOME=" + tmux_support::Quote(home.string()) + " " +
         KARTO_EXECUTABLE + (arguments.empty() ? "" : " " + arguments);
}

}  // namespace bench
