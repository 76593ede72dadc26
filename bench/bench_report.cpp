/*
 * Measures two sides of a benchmark and prints them next to each other. RunSide starts each run in
 * a child process of its own with a fresh directory, so memory peaks and files do not carry over,
 * and receives the phase times through a pipe. From the runs it keeps the median time of each
 * phase and the highest memory peak. The SQLite functions give the peer's configurations and apply
 * them to a connection, and the labels printed must agree with the settings made.
 */
#include "bench/bench_report.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace bench {

namespace {

// One run in a child; false when the child failed or said nothing.
bool RunOnce(const Side& side, std::vector<double>& times, double& peakMegabytes) {
  const std::string directory = MakeTemporaryDirectory("karto-bench");
  if (directory.empty()) return false;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  // Output still buffered would be copied into the child by fork and could then appear twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(pipeEnds[0]);
    const std::vector<double> phases = side(directory);
    const size_t count = phases.size();
    // The message is the count followed by the raw doubles. Both ends are the same program, so
    // size and byte order agree.
    bool written = write(pipeEnds[1], &count, sizeof count) == sizeof count;
    if (count > 0)
      written = written && write(pipeEnds[1], phases.data(), count * sizeof(double)) ==
                               static_cast<ssize_t>(count * sizeof(double));
    // _exit skips the exit handlers and static destructors inherited from the parent, which must
    // run only there.
    _exit(written ? 0 : 1);
  }
  // As long as the parent holds a write end, read would wait forever for a child that died without
  // writing.
  close(pipeEnds[1]);
  size_t count = 0;
  bool ok = false;
  // The bound keeps a garbled count from causing a huge allocation. It also keeps the data small:
  // 99 doubles are 792 bytes, which a pipe takes in one piece, so a single read gets them all.
  if (read(pipeEnds[0], &count, sizeof count) == sizeof count && count > 0 && count < 100) {
    times.resize(count);
    ok = read(pipeEnds[0], times.data(), count * sizeof(double)) == static_cast<ssize_t>(count * sizeof(double));
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  // Waiting comes after reading, and before the directory is removed, so the child no longer uses
  // it. wait4 also returns the memory figures of just this child.
  wait4(child, &status, 0, &usage);
  RemoveDirectory(directory);
  // Linux reports ru_maxrss in KiB, so 204800 becomes 200 MB.
  peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Takes a copy, so sorting leaves the caller's order alone. 3, 1, 2 gives 2; with an even number
// the middle two are averaged, so 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The steady clock does not jump when the system time is set, but its zero point is arbitrary:
// only differences between two calls mean something.
double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

SideResult RunSide(const Side& side, int runs) {
  SideResult result;
  std::vector<std::vector<double>> all;
  for (int run = 0; run < runs; ++run) {
    std::vector<double> times;
    double peak = 0;
    // One failed run, or one with a different number of phases, spoils the whole side: the result
    // goes back with ok still false.
    if (!RunOnce(side, times, peak) || (!all.empty() && times.size() != all.front().size())) return result;
    all.push_back(times);
    result.peakMegabytes = std::max(result.peakMegabytes, peak);
  }
  if (all.empty()) return result;
  // The times are stored by run, so the values of one phase are gathered across the runs before
  // the median is taken.
  for (size_t phase = 0; phase < all.front().size(); ++phase) {
    std::vector<double> values;
    for (const auto& times : all) values.push_back(times[phase]);
    result.phaseSeconds.push_back(Median(values));
  }
  result.runs = runs;
  result.ok = true;
  return result;
}

// atoi gives 0 for text that is no number, so "abc", "0" and "100" all lead to the fallback, while
// "7" gives 7.
int RunsFromEnvironment(int fallback) {
  const char* text = std::getenv("KARTO_BENCH_RUNS");
  const int runs = text != nullptr ? std::atoi(text) : 0;
  return runs >= 1 && runs <= 99 ? runs : fallback;
}

void PrintComparison(const std::vector<std::string>& phases, const std::string& peer,
                     const SideResult& karto, const SideResult& other) {
  if (!karto.ok || !other.ok) {
    // Names one side only: the peer if karto succeeded, otherwise karto, even when both failed.
    std::printf("benchmark failed (%s side)\n", karto.ok ? peer.c_str() : "karto");
    return;
  }
  for (size_t i = 0; i < phases.size() && i < karto.phaseSeconds.size() && i < other.phaseSeconds.size(); ++i) {
    const double mine = karto.phaseSeconds[i], theirs = other.phaseSeconds[i];
    std::printf("%s: karto %.3f s, %s %.3f s, ", phases[i].c_str(), mine, peer.c_str(), theirs);
    // Times this short are mostly noise, so no ratio is given. Otherwise it is karto's time over
    // the peer's: 0.5 s against 2 s prints 0.25, and below 1 karto is faster.
    if (mine < 0.001 && theirs < 0.001)
      std::printf("no ratio (both under 1 ms)\n");
    else
      std::printf("ratio %.2f\n", mine / theirs);
  }
  std::printf("peak memory: karto %.0f MB, %s %.0f MB (runs per side: %d)\n", karto.peakMegabytes, peer.c_str(),
              other.peakMegabytes, std::min(karto.runs, other.runs));
}

std::vector<SqliteConfig> SqlitePeers(int64_t pageMemoryBytes) {
  const std::string memory = "cache_size=" + std::to_string(pageMemoryBytes / 1024) + " KiB";
  return {{"sqlite (synchronous=FULL, " + memory + ")", false},
          {"sqlite-mmap (synchronous=FULL, " + memory + ", mmap_size=4 GiB, locking_mode=EXCLUSIVE)", true}};
}

bool ApplySqliteConfig(sqlite3* db, const SqliteConfig& config, int64_t pageMemoryBytes) {
  const auto exec = [db](const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  // SQLite reads a negative cache_size as KiB and a positive one as pages. 64 MiB therefore
  // becomes -65536, independent of the page size.
  if (!exec("PRAGMA synchronous=FULL") || !exec("PRAGMA cache_size=-" + std::to_string(pageMemoryBytes / 1024)))
    return false;
  // 4294967296 bytes are the 4 GiB named in the label. The plain configuration stops at
  // !config.mapped and keeps SQLite's defaults for both settings.
  return !config.mapped || (exec("PRAGMA mmap_size=4294967296") && exec("PRAGMA locking_mode=EXCLUSIVE"));
}

std::string MakeTemporaryDirectory(const char* prefix) {
  // mkdtemp replaces the six X in place, so it needs a writable string, which then holds the real
  // path. An empty result tells the caller that no directory was made.
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

void RemoveDirectory(const std::string& path) {
  // The error code keeps remove_all from throwing; a directory that cannot be removed does not
  // fail the run.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace bench
