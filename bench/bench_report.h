// What every benchmark shares: a clock, running one side of a comparison in a
// child process (so each side's peak memory is its own) several times in fresh
// directories and taking the median of each phase, the peers' SQLite settings,
// and the report lines.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

double Seconds();  // a monotonic clock
// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);

struct SideResult {
  std::vector<double> phaseSeconds;  // the median of each phase over the runs
  double peakMegabytes = 0;          // the largest of the runs
  int runs = 0;
  bool ok = false;
};

// One run of a side in the fresh directory it is given; returns its phase times
// (an empty list means failure).
using Side = std::function<std::vector<double>(const std::string& directory)>;

// The result with only the given phases (by index), to report them on a line of
// their own.
SideResult PhasesOf(const SideResult& result, const std::vector<std::size_t>& phases);

// Runs `side` `runs` times, each in a forked child and a fresh temporary directory.
SideResult RunSide(const Side& side, int runs);
// Runs every side `runs` times taking turns, run by run (first run of each side, then
// the second, ...), so that a change in the shared machine's load falls on all
// sides alike. A side that failed once stops and its result says so.
std::vector<SideResult> RunSidesInTurn(const std::vector<Side>& sides, int runs);

// The runs each comparison makes: KARTO_BENCH_RUNS, else `fallback`.
int RunsFromEnvironment(int fallback);

// Whether the files a phase reads are in the host's file cache (warm) or were
// dropped from it before the phase (cold).
enum class Cache { kWarm, kCold };

// "PHASE (warm): karto 1.234 s, PEER 2.345 s, ratio 0.53" per phase and the memory
// line. `peer` names the peer and its configuration. A ratio of two times under a
// millisecond is noise and is not printed.
void PrintComparison(const std::vector<std::string>& phases, const std::string& peer,
                     const SideResult& karto, const SideResult& other, Cache cache);

// The SQLite configurations every comparison runs: the same durability
// (synchronous=FULL, the default rollback journal) and the same page memory as
// KARTO; the strong one adds memory-mapped I/O and exclusive locking; the last
// also turns the rollback journal off, as KARTO has no atomic commit either and
// the journal is work KARTO does not do.
struct SqliteConfig {
  std::string label;  // the name and settings as the report lines show them
  bool mapped = false;
  bool journalOff = false;
};
std::vector<SqliteConfig> SqlitePeers(int64_t pageMemoryBytes);
// Applies a configuration to a freshly opened database; false when SQLite refused.
bool ApplySqliteConfig(sqlite3* db, const SqliteConfig& config, int64_t pageMemoryBytes);

// KARTO's side and `peer` once per configuration, all taking turns run by run;
// [0] is KARTO's result, [1 + i] that of configs[i].
using SqliteSide = std::function<std::vector<double>(const std::string& directory, const SqliteConfig& config)>;
std::vector<SideResult> RunAgainstSqlite(const Side& karto, const std::vector<SqliteConfig>& configs,
                                         const SqliteSide& peer, int runs);

// A fresh temporary directory (removed by RemoveDirectory).
std::string MakeTemporaryDirectory(const char* prefix);
void RemoveDirectory(const std::string& path);

// A shell command; true when it exited with 0.
bool RunCommand(const std::string& command);

}  // namespace bench
