/*
 * Times karto against the sqlite3 program on the same generated catalogue and prints the ratios.
 * Both stores are built first in a temporary directory, which also receives the text lists. The
 * expected search count and first sorted rows come from the row formulas and go to the sides with
 * the paths. Times are printed only if the sides succeeded and the two lists agree byte for byte.
 * Results are matched by position: karto is side 0, configuration p is side 1 + p.
 */
#include "bench/catalogue_comparison.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/catalogue_jobs.h"
#include "bench/catalogue_rows.h"
#include "engine/page_cache.h"

namespace bench {

namespace {

// Binary mode keeps the CR LF pairs, so the comparison sees the real bytes. A file that can't be
// opened gives an empty string, which the caller treats as a failure.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The peers: the sqlite3 program with KARTO's page memory, once durable as it
// comes (rollback journal, synchronous=FULL: every job that writes syncs) and
// once without journal and syncs, mapped, as KARTO's search and sort leave
// their result in its page cache without a sync.
std::vector<ShellConfig> ShellConfigs() {
  // The cache is brought up only to learn its size and released at once; a result of 0 leaves no
  // configurations, which the caller reports as a failed build.
  if (karto::InitPageCache() == 0) return {};
  const std::string kilobytes = std::to_string(karto::PageCacheBytes() / 1024);
  karto::ReleasePageCache();
  // SQLite reads a negative cache_size as KiB and a positive one as pages, hence the minus sign.
  return {{"sqlite3 (journal_mode=DELETE, synchronous=FULL, cache_size=" + kilobytes + " KiB)",
           "PRAGMA synchronous=FULL; PRAGMA cache_size=-" + kilobytes + ";"},
          {"sqlite3 (journal_mode=OFF, synchronous=OFF, cache_size=" + kilobytes +
               " KiB, mmap_size=4 GiB, locking_mode=EXCLUSIVE)",
           "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-" + kilobytes +
               "; PRAGMA mmap_size=4294967296; PRAGMA locking_mode=EXCLUSIVE;"}};
}

// A ratio below 1 means karto was faster: 0.5 s against 2.0 s prints 0.25.
void PrintLine(const std::string& job, const std::string& peer, double mine, double theirs) {
  std::printf("%s, key to finished screen (warm): karto %.3f s, %s %.3f s, ratio %.2f\n", job.c_str(), mine,
              peer.c_str(), theirs, mine / theirs);
}

}  // namespace

bool CompareCatalogueJobs(int runs) {
  const std::string data = MakeTemporaryDirectory("karto-e2e-catalogue");
  if (data.empty()) return false;
  CatalogueJobs jobs;
  jobs.kartoFolder = data + "/c";
  jobs.database = data + "/peer.db";
  // The catalogue is built in a child: the engine's state stays out of this process.
  const SideResult built = RunSide(
      [&](const std::string&) {
        const double start = Seconds();
        return BuildKartoCatalogue(jobs.kartoFolder) ? std::vector<double>{Seconds() - start}
                                                     : std::vector<double>{};
      },
      1);
  const double start = Seconds();
  const bool peerBuilt = BuildSqliteCatalogue(jobs.database);
  const double peerSeconds = Seconds() - start;
  const std::vector<ShellConfig> configs = ShellConfigs();
  if (!built.ok || !peerBuilt || configs.empty()) {
    std::printf("end to end: the catalogue could not be built\n");
    RemoveDirectory(data);
    return false;
  }
  jobs.zipCount = CatalogueZipCount();
  jobs.firstRows = FirstRowsBySize();

  // Separate copies of the jobs keep karto's list and the peers' list in different files until
  // they are compared.
  CatalogueJobs kartoJobs = jobs, peerJobs = jobs;
  kartoJobs.listCopy = data + "/karto-list.txt";
  peerJobs.listCopy = data + "/peer-list.txt";
  std::vector<Side> sides = {[&](const std::string& directory) { return RunKartoJobs(kartoJobs, directory); }};
  // Capturing `config` by reference holds because it names an element of `configs`, which outlives
  // the runs.
  for (const ShellConfig& config : configs)
    sides.push_back([&](const std::string& directory) { return RunSqliteJobs(peerJobs, config, directory); });
  const std::vector<SideResult> results = RunSidesInTurn(sides, runs);
  const std::string kartoList = ReadAll(kartoJobs.listCopy), peerList = ReadAll(peerJobs.listCopy);
  RemoveDirectory(data);

  for (const SideResult& result : results)
    if (!result.ok) {
      std::printf("end to end: a catalogue job failed\n");
      return false;
    }
  // The test for empty matters because two unreadable lists would compare equal.
  if (kartoList.empty() || kartoList != peerList) {
    // If one list is only the start of the other, the offset printed is the length of the shorter.
    const auto differ = std::mismatch(kartoList.begin(), kartoList.end(), peerList.begin(), peerList.end());
    std::printf("end to end: the two file lists differ (%zu and %zu bytes, from byte %zu on)\n", kartoList.size(),
                peerList.size(), static_cast<std::size_t>(differ.first - kartoList.begin()));
    return false;
  }
  std::printf("catalogue of %d files on %d diskettes, built outside the timers: karto %.1f s, sqlite %.1f s\n",
              kCatalogueFiles, kCatalogueDiskettes, built.phaseSeconds[0], peerSeconds);
  const std::vector<double>& mine = results[0].phaseSeconds;
  const std::string firstScreen = "sort by size, first screen of " + std::to_string(kListRows) + " rows";
  const std::string limit = " LIMIT " + std::to_string(kListRows);
  for (std::size_t p = 0; p < configs.size(); ++p) {
    const std::vector<double>& theirs = results[1 + p].phaseSeconds;
    const std::string& peer = configs[p].label;
    PrintLine("file search *.ZIP (" + std::to_string(jobs.zipCount) + " found)", peer, mine[kSearchJob],
              theirs[kSearchJob]);
    PrintLine("file list of " + std::to_string(kFilesPerCatalogueDiskette) + " files to a text file (same bytes)",
              peer + " view into .once", mine[kListJob], theirs[kListJob]);
    PrintLine(firstScreen, peer + " ORDER BY size" + limit, mine[kSortJob], theirs[kSortJob]);
    // The same karto time is set against a second peer time, which includes building the index.
    PrintLine(firstScreen, peer + " CREATE INDEX on size, then" + limit, mine[kSortJob], theirs[kSortWithIndexJob]);
  }
  return true;
}

}  // namespace bench
