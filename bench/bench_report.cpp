/*
 * Measures competing implementations and prints how they compare. Each run of a side takes place
 * in a forked child with its own temporary directory, and the child sends its phase times to the
 * parent through a pipe. RunSidesInTurn collects the runs and reduces them to a median per phase,
 * which PrintComparison sets against another side's. The SQLite functions describe the peer
 * configurations, apply them to a connection and run them through the same path.
 */
#include "bench/bench_report.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {

namespace {

// One run in a child; false when the child failed or said nothing.
bool RunOnce(const Side& side, std::vector<double>& times, double& peakMegabytes) {
  const std::string directory = MakeTemporaryDirectory("karto-bench");
  if (directory.empty()) return false;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  // Unwritten stdio output would be copied into the child by fork and could then appear twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(pipeEnds[0]);
    const std::vector<double> phases = side(directory);
    const size_t count = phases.size();
    // The child sends the number of phases first and then the times, and the parent reads them in
    // the same order.
    bool written = write(pipeEnds[1], &count, sizeof count) == sizeof count;
    if (count > 0)
      written = written && write(pipeEnds[1], phases.data(), count * sizeof(double)) ==
                               static_cast<ssize_t>(count * sizeof(double));
    // Ends the child without the exit handlers and stdio buffers inherited from the parent.
    _exit(written ? 0 : 1);
  }
  // While the parent held a write end, its read would not see the end of the data if the child
  // died without writing.
  close(pipeEnds[1]);
  size_t count = 0;
  bool ok = false;
  // The count is checked before it sizes the vector: no phases, or 100 and more, make the run
  // fail.
  if (read(pipeEnds[0], &count, sizeof count) == sizeof count && count > 0 && count < 100) {
    times.resize(count);
    ok = read(pipeEnds[0], times.data(), count * sizeof(double)) == static_cast<ssize_t>(count * sizeof(double));
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  // Also collects the child's process entry. The usage is that of this child alone; on Linux
  // ru_maxrss is in KiB, so 204800 becomes 200 MB.
  wait4(child, &status, 0, &usage);
  RemoveDirectory(directory);
  peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Sorts its own copy. An even number of values gives the mean of the middle two: 1, 2, 3, 10
// yields 2.5. No values yield 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The steady clock is not moved by changes to the system time. Its starting point is arbitrary, so
// only differences between two calls mean anything.
double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Takes the phases in the order requested and skips numbers out of range. Everything else is
// copied, so the peak memory is still that of the whole run.
SideResult PhasesOf(const SideResult& result, const std::vector<std::size_t>& phases) {
  SideResult only = result;
  only.phaseSeconds.clear();
  for (const std::size_t phase : phases)
    if (phase < result.phaseSeconds.size()) only.phaseSeconds.push_back(result.phaseSeconds[phase]);
  return only;
}

SideResult RunSide(const Side& side, int runs) { return RunSidesInTurn({side}, runs).front(); }

std::vector<SideResult> RunSidesInTurn(const std::vector<Side>& sides, int runs) {
  std::vector<SideResult> results(sides.size());
  std::vector<std::vector<std::vector<double>>> all(sides.size());  // per side, per run, per phase
  std::vector<bool> failed(sides.size(), false);
  // The sides alternate within each run, as in A B, A B, so that a slow change in the machine's
  // load affects them alike.
  for (int run = 0; run < runs; ++run)
    for (size_t s = 0; s < sides.size(); ++s) {
      if (failed[s]) continue;
      std::vector<double> times;
      double peak = 0;
      // A run also fails when its number of phases differs from the side's first run, since the
      // medians below index every run alike. A failed side is not run again and gets no medians.
      failed[s] = !RunOnce(sides[s], times, peak) || (!all[s].empty() && times.size() != all[s].front().size());
      if (failed[s]) continue;
      all[s].push_back(times);
      results[s].peakMegabytes = std::max(results[s].peakMegabytes, peak);
    }
  for (size_t s = 0; s < sides.size(); ++s) {
    if (failed[s] || all[s].empty()) continue;
    // The median is taken for each phase separately, so the values of one result may come from
    // different runs.
    for (size_t phase = 0; phase < all[s].front().size(); ++phase) {
      std::vector<double> values;
      for (const auto& times : all[s]) values.push_back(times[phase]);
      results[s].phaseSeconds.push_back(Median(values));
    }
    results[s].runs = runs;
    results[s].ok = true;
  }
  return results;
}

int RunsFromEnvironment(int fallback) {
  const char* text = std::getenv("KARTO_BENCH_RUNS");
  // Text that is not a number gives 0 and so the fallback, as does a value above 99.
  const int runs = text != nullptr ? std::atoi(text) : 0;
  return runs >= 1 && runs <= 99 ? runs : fallback;
}

void PrintComparison(const std::vector<std::string>& phases, const std::string& peer,
                     const SideResult& karto, const SideResult& other, Cache cache) {
  if (!karto.ok || !other.ok) {
    std::printf("benchmark failed (%s side)\n", karto.ok ? peer.c_str() : "karto");
    return;
  }
  // Stops at the shortest of the three lists.
  for (size_t i = 0; i < phases.size() && i < karto.phaseSeconds.size() && i < other.phaseSeconds.size(); ++i) {
    const double mine = karto.phaseSeconds[i], theirs = other.phaseSeconds[i];
    std::printf("%s (%s): karto %.3f s, %s %.3f s, ", phases[i].c_str(), cache == Cache::kWarm ? "warm" : "cold",
                mine, peer.c_str(), theirs);
    // Times this short would give a meaningless ratio. Otherwise a ratio below 1 means karto was
    // faster: 0.5 s against 2 s prints 0.25.
    if (mine < 0.001 && theirs < 0.001)
      std::printf("no ratio (both under 1 ms)\n");
    else
      std::printf("ratio %.2f\n", mine / theirs);
  }
  std::printf("peak memory: karto %.0f MB, %s %.0f MB (runs per side: %d)\n", karto.peakMegabytes, peer.c_str(),
              other.peakMegabytes, std::min(karto.runs, other.runs));
}

std::vector<SqliteConfig> SqlitePeers(int64_t pageMemoryBytes) {
  // These texts only label the results; ApplySqliteConfig makes the settings, so both must be
  // changed together. 67108864 bytes appear as 65536 KiB.
  const std::string memory = "cache_size=" + std::to_string(pageMemoryBytes / 1024) + " KiB";
  const std::string mapped = memory + ", mmap_size=4 GiB, locking_mode=EXCLUSIVE";
  return {{"sqlite (synchronous=FULL, " + memory + ")", false, false},
          {"sqlite-mmap (synchronous=FULL, " + mapped + ")", true, false},
          {"sqlite-mmap-nojournal (synchronous=FULL, " + mapped + ", journal_mode=OFF)", true, true}};
}

bool ApplySqliteConfig(sqlite3* db, const SqliteConfig& config, int64_t pageMemoryBytes) {
  const auto exec = [db](const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  // SQLite reads a negative cache_size as KiB and a positive one as a number of pages, hence the
  // minus sign.
  if (!exec("PRAGMA synchronous=FULL") || !exec("PRAGMA cache_size=-" + std::to_string(pageMemoryBytes / 1024)))
    return false;
  if (config.journalOff && !exec("PRAGMA journal_mode=OFF")) return false;
  return !config.mapped || (exec("PRAGMA mmap_size=4294967296") && exec("PRAGMA locking_mode=EXCLUSIVE"));
}

std::vector<SideResult> RunAgainstSqlite(const Side& karto, const std::vector<SqliteConfig>& configs,
                                         const SqliteSide& peer, int runs) {
  std::vector<Side> sides = {karto};
  for (const SqliteConfig& config : configs)
    sides.push_back([&peer, &config](const std::string& directory) { return peer(directory, config); });
  return RunSidesInTurn(sides, runs);
}

std::string MakeTemporaryDirectory(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  // Replaces the X characters in place, so the pattern must be a writable string. Failure gives an
  // empty string, which callers must check before using the path.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

void RemoveDirectory(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace bench
