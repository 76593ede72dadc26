// The peer's side of the catalogue jobs: the sqlite3 program in a pane, each job
// one line typed at its prompt and timed from the Enter. Before a job the screen
// is cleared (readline's Ctrl-L), so that what a job shows is all that is on it.
// The markers a job waits for are made by the query ('gefunden: ' || changes()),
// so that the echo of the typed line never holds them.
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

constexpr const char* kPrompt = "sqlite> ";

// Types a line at the prompt. tmux takes a semicolon at the end of an argument
// for the end of its command, so a blank follows the line's last semicolon.
void Type(const TmuxSession& session, const std::string& line) { session.Text(line + " "); }

bool PromptOnRow(const std::vector<std::string>& rows, std::size_t row) {
  return row < rows.size() && rows[row].starts_with(kPrompt);
}

// A clear screen with the prompt on its first row.
bool ClearScreen(const TmuxSession& session) {
  session.Keys("C-l");
  return SecondsUntilScreen(
             session,
             [](const std::vector<std::string>& rows) {
               return PromptOnRow(rows, 1) && rows.size() > 2 && rows[2].find_first_not_of(' ') == std::string::npos;
             },
             Seconds()) >= 0;
}

// Types a line and enters it; its echo takes the rows from `row` on, and the next
// prompt comes below them. False when that prompt did not come.
bool EnterLine(const TmuxSession& session, const std::string& line, std::size_t row) {
  Type(session, line);
  session.Keys("Enter");
  return SecondsUntilScreen(
             session, [&](const std::vector<std::string>& rows) { return PromptOnRow(rows, row + 1); },
             Seconds()) >= 0;
}

// The result table filled from the name index, as KARTO fills FileSelectIndex.
double Search(const TmuxSession& session, const CatalogueJobs& jobs) {
  if (!ClearScreen(session)) return -1;
  Type(session,
      "BEGIN; DELETE FROM result; INSERT INTO result SELECT key, id FROM files INDEXED BY files_name "
      "WHERE key GLOB '*.ZIP'; COMMIT; SELECT 'gefunden: ' || changes();");
  const double start = Seconds();
  session.Keys("Enter");
  return SecondsUntil(session, "gefunden: " + std::to_string(jobs.zipCount), start);
}

// The view `listing` into a file, as the list is written: the file is named
// before (KARTO's text-file dialog comes before the diskette and the style too),
// and the job ends with the prompt below the line, which comes once the file is
// closed.
double ListToFile(const TmuxSession& session, const std::string& written) {
  if (!ClearScreen(session) || !EnterLine(session, ".separator \"\" \"\\r\\n\"", 1) ||
      !EnterLine(session, ".once " + written, 2))
    return -1;
  Type(session, "SELECT * FROM listing;");
  const double start = Seconds();
  session.Keys("Enter");
  const double seconds = SecondsUntilScreen(
      session, [](const std::vector<std::string>& rows) { return PromptOnRow(rows, 4); }, start);
  return fs::exists(written) ? seconds : -1;
}

// The list's first screen: its rows as the list shows them, by size.
std::string FirstRows(bool indexed) {
  return std::string("SELECT printf('  %-10s%-5s%s', name, ext, descr) FROM files ") +
         (indexed ? "INDEXED BY files_size " : "") + "ORDER BY size, id LIMIT " + std::to_string(kListRows) + ";";
}

// Without an index on the size the first rows come from one scan that keeps the
// smallest; with `buildIndex` the whole order is built first, as KARTO builds
// it. An index left by an earlier run is dropped before, untimed.
double Sort(const TmuxSession& session, const CatalogueJobs& jobs, bool buildIndex) {
  if (!ClearScreen(session) || !EnterLine(session, "DROP INDEX IF EXISTS files_size;", 1)) return -1;
  Type(session, buildIndex ? "CREATE INDEX files_size ON files(size); " + FirstRows(true) : FirstRows(false));
  const double start = Seconds();
  session.Keys("Enter");
  return SecondsUntilScreen(
      session, [&](const std::vector<std::string>& rows) { return HoldsInRows(rows, jobs.firstRows); }, start);
}

}  // namespace

std::vector<double> RunSqliteJobs(const CatalogueJobs& jobs, const ShellConfig& config,
                                  const std::string& directory) {
  const TmuxSession session(directory, "exec sqlite3 " + tmux_support::Quote(jobs.database));
  if (!Shows(session, kPrompt)) return {};
  // The settings, and the schema read as KARTO's -K reads the catalogue's headers.
  Type(session, config.pragmas + " SELECT 'be' || 'reit' FROM disks LIMIT 1;");
  session.Keys("Enter");
  if (!Shows(session, "bereit")) {
    std::fprintf(stderr, "sqlite3: the settings did not come to the prompt:\n%s\n", session.Dump().c_str());
    return {};
  }
  const std::string written = (fs::path(directory) / "liste.txt").string();
  std::vector<double> times = {Search(session, jobs)};
  if (times.back() >= 0) times.push_back(ListToFile(session, written));
  if (times.back() >= 0) times.push_back(Sort(session, jobs, false));
  if (times.back() >= 0) times.push_back(Sort(session, jobs, true));
  if (times.size() != 4 || times.back() < 0) {
    const char* const names[] = {"search", "list", "sort", "sort with an index"};
    std::fprintf(stderr, "sqlite3: the %s job did not come to its screen:\n%s\n", names[times.size() - 1],
                 session.Dump().c_str());
    return {};
  }
  std::error_code ignored;
  fs::copy_file(written, jobs.listCopy, fs::copy_options::overwrite_existing, ignored);
  return times;
}

}  // namespace bench
