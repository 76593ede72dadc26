// Browsing at scale against SQLite: a catalogue of 1,000 diskettes with 1,000,000
// file records, built once per run through the record operations, then searched and
// sorted by the browse code itself ("Dateisuche" and the file orders, keys and
// screen through a headless presenter).
//
// The peer holds the same rows with an indexed name column. Its search fills a
// result table keyed like FileSelectIndex (name, record number) from the name index
// by a GLOB match; its sort builds an index over the size or the date. Every phase
// ends durable on both sides: KARTO flushes its files (which syncs), SQLite commits
// with synchronous=FULL. The search is also timed with the catalogue's files dropped
// from the system's file cache first (posix_fadvise DONTNEED on each file, after a
// close and before the reopen), so that every page comes from the disk.
//
// How the search and the sort scale: catalogues of 100,000, 1,000,000 and 4,000,000
// files on both sides, each phase in a child of its own per side, so that the peak
// memory printed is that phase's (the search of "*.*" holds every file in its
// result, the sort every file in its order). The 4,000,000 runs once, one round,
// unless KARTO_BENCH_RUNS says otherwise.
//
// Without a peer, as times per key: the file list's keys on this catalogue and on
// one of 10,000 files. (The diskette card's type-ahead recount has its own bench,
// disk_cards_bench, with a peer.)
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/key_clock.h"
#include "browse/browse_state.h"
#include "browse/file_list_view.h"
#include "browse/file_search.h"
#include "browse/sort_orders.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"
#include "platform/screen.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace {

constexpr int32_t kFiles = 1000000;
constexpr int kDiskettes = 1000;
constexpr int kFilesPerDiskette = kFiles / kDiskettes;
// The extension of one file in a hundred: the search "*.ZIP" finds 1 %, and a mask
// that starts with a wildcard gives neither side a prefix to seek to.
constexpr const char* kRareExtension = "ZIP";
constexpr int kRarePerHundred = 1;

// How often each phase runs inside one run; the median is reported.
constexpr int kSmallSearchRounds = 15;
constexpr int kColdSearchRounds = 5;
constexpr int kFullSearchRounds = 5;
constexpr int kSortRounds = 3;
constexpr int kScaleRounds = 5;  // each phase of the scaling table, except at 4,000,000 files

const std::vector<std::string> kPhases = {"search *.ZIP (1 %)", "search *.ZIP, file cache dropped",
                                          "search *.* (1,000,000 found)", "sort by size", "sort by date"};

uint32_t Mixed(int32_t number) { return static_cast<uint32_t>(number) * 2654435761u; }

std::string DiskName(int d) {
  char name[12];
  std::snprintf(name, sizeof name, "DISK%03d", d);
  return name;
}

// A file record made again from its number (1..kFiles) alone, so neither side keeps
// the data. Sizes span 0 to 2^31 - 1, dates 1980 to 2107 (from 2044 on the packed
// value is negative as a signed number).
karto::FileRecord MakeFile(int32_t number) {
  static const char* const stems[] = {"READ", "SETUP", "CONF", "PROG", "DATA",
                                      "MAIN", "HELP", "TEXT", "GAME", "TOOL"};
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "", "SYS", "HLP", "BAT"};
  const uint32_t mixed = Mixed(number);
  karto::FileRecord file;
  file.diskName = DiskName((number - 1) / kFilesPerDiskette);
  file.fileName = std::string(stems[mixed % 10]) + std::to_string((mixed >> 4) % 1000);
  file.fileName.resize(std::min<std::size_t>(file.fileName.size(), karto::kFileNameMax));
  const uint32_t kind = (mixed >> 12) % 100;
  file.extension = kind < kRarePerHundred ? kRareExtension : extensions[kind % 8];
  file.directory = "\\PROG\\";
  file.size = static_cast<int32_t>((mixed >> 3) & 0x7FFFFFFF);
  const uint32_t date = (((mixed >> 20) % 128) << 9) | ((1 + (mixed >> 8) % 12) << 5) | (1 + mixed % 28);
  const uint32_t time = (((mixed >> 16) % 24) << 11) | (((mixed >> 5) % 60) << 5) | ((mixed >> 11) % 30);
  file.timeStamp = static_cast<int32_t>((date << 16) | time);
  return file;
}

bool IsRare(int32_t number) { return (Mixed(number) >> 12) % 100 < kRarePerHundred; }

int32_t RareCount(int32_t files) {
  int32_t count = 0;
  for (int32_t i = 1; i <= files; ++i) count += IsRare(i) ? 1 : 0;
  return count;
}

// ---- KARTO ----

void UseCatalogueIn(const std::string& directory) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeMappedDrive(directory, false));
  dos::SetCurrentDrive(2);
  Catalogue().diskDataName = "C:\\BROWSE.DSD";
  Catalogue().fileDataName = "C:\\BROWSE.DFD";
}

const char* const kCatalogueFiles[] = {"BROWSE.DSD", "BROWSE.DSI", "BROWSE.DFD", "BROWSE.DFI"};

std::vector<double> BuildKarto(const std::string& directory, int32_t files) {
  using namespace karto;
  UseCatalogueIn(directory);
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  const double start = bench::Seconds();
  OpenCatalogue(true, false);
  if (!Catalogue().catalogueOpen) return {};
  for (int d = 0; d < files / kFilesPerDiskette; ++d) {
    DiskRecord disk;
    disk.diskName = DiskName(d);
    disk.capacity = 1457664;
    disk.sourceDrive = 'A';
    int32_t number = 0;
    if (!AddDiskRecord(disk, number)) return {};
  }
  for (int32_t i = 1; i <= files; ++i) {
    int32_t number = 0;
    if (!AddFileRecord(MakeFile(i), number)) return {};
  }
  CloseCatalogue();
  if (!dbOk) return {};
  return {bench::Seconds() - start};
}

// Drops the files from the system's file cache (they are clean after a close).
bool DropFromFileCache(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool dropped = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  close(fd);
  return dropped;
}

// The keys a user types: the mask into the search box, Enter; the key that ends the
// wait after the counters comes only when the program waits for it.
void TypeSearch(screen::HeadlessPresenter& keys, const std::string& mask) {
  keys.PushText(mask);
  keys.Push(screen::kBiosEnter);
  keys.PushWhenWaiting(screen::MakeKey(0x39, ' '));
}

// One search by FindFiles, made durable; false when it did not find `expected`.
bool TimedSearch(screen::HeadlessPresenter& keys, const std::string& mask, int32_t expected,
                 double& seconds) {
  using namespace karto;
  TypeSearch(keys, mask);
  const double start = bench::Seconds();
  const bool found = FindFiles();
  FlushAllRecordFiles();
  seconds = bench::Seconds() - start;
  CloseAllWindows();
  return found && dbOk && IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) == expected;
}

bool TimedSort(int criterion, int32_t files, double& seconds) {
  using namespace karto;
  const double start = bench::Seconds();
  const bool sorted = SortFiles(criterion);
  FlushAllRecordFiles();
  seconds = bench::Seconds() - start;
  CloseAllWindows();
  return sorted && dbOk && IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) == files;
}

// A fresh engine, the program's screen settings and the catalogue opened with
// `presenter` taking the keys; false when the catalogue did not open.
bool OpenForBrowsing(const std::string& catalogueDirectory, std::unique_ptr<screen::HeadlessPresenter> presenter) {
  using namespace karto;
  UseCatalogueIn(catalogueDirectory);
  InitRecordEngine();
  if (InitPageCache() == 0) return false;
  SetPalette(1);
  Settings().configRecord = DefaultConfig(true);
  screen::SetPresenter(std::move(presenter));
  OpenCatalogue(false, false);
  return Catalogue().catalogueOpen;
}

std::vector<double> RunKarto(const std::string& catalogueDirectory, int32_t rare) {
  using namespace karto;
  auto owned = std::make_unique<bench::KeyClock>();
  screen::HeadlessPresenter& keys = *owned;
  if (!OpenForBrowsing(catalogueDirectory, std::move(owned))) return {};

  std::vector<double> medians;
  std::vector<double> times(kSmallSearchRounds);
  for (double& t : times)
    if (!TimedSearch(keys, "*.ZIP", rare, t)) return {};
  medians.push_back(bench::Median(times));

  times.assign(kColdSearchRounds, 0);
  for (double& t : times) {
    CloseCatalogue();
    for (const char* name : kCatalogueFiles)
      if (!DropFromFileCache(catalogueDirectory + "/" + name)) return {};
    OpenCatalogue(false, false);
    if (!Catalogue().catalogueOpen || !TimedSearch(keys, "*.ZIP", rare, t)) return {};
  }
  medians.push_back(bench::Median(times));

  times.assign(kFullSearchRounds, 0);
  for (double& t : times)
    if (!TimedSearch(keys, "*.*", kFiles, t)) return {};
  medians.push_back(bench::Median(times));

  for (const int criterion : {kFileBySize, kFileByDate}) {
    times.assign(kSortRounds, 0);
    for (double& t : times)
      if (!TimedSort(criterion, kFiles, t)) return {};
    medians.push_back(bench::Median(times));
  }
  CloseCatalogue();
  return medians;
}

// ---- The file list's keys (no peer: times per key) ----

constexpr int kListRounds = 20;

// "Auflisten" in name order: opening the list (Enter in the order menu), then
// rounds of PgDn, End, Home and a first letter typed ahead, each letter leading to
// another part of the index. Medians of the open, PgDn, End and the letters.
std::vector<double> RunListKeys(const std::string& catalogueDirectory) {
  using namespace karto;
  auto owned = std::make_unique<bench::KeyClock>();
  bench::KeyClock& clock = *owned;
  if (!OpenForBrowsing(catalogueDirectory, std::move(owned))) return {};
  enum Kind { kOpen, kPageDown, kEnd, kLetter, kOther };
  std::vector<Kind> kinds;
  const auto press = [&](screen::BiosKey key, Kind kind) {
    clock.Push(key);
    kinds.push_back(kind);
  };
  press(screen::MakeKey(0x50, 0), kOther);  // Down to "Dateiname"
  press(screen::kBiosEnter, kOpen);
  const std::string letters = "RSCPDMHTG";  // the first letters of the names
  for (int round = 0; round < kListRounds; ++round) {
    press(screen::MakeKey(0x51, 0), kPageDown);
    press(screen::MakeKey(0x4F, 0), kEnd);
    press(screen::MakeKey(0x47, 0), kOther);  // Home empties the typed letters
    press(screen::MakeKey(0, static_cast<uint8_t>(letters[round % letters.size()])), kLetter);
  }
  press(screen::kBiosEscape, kOther);
  ListFiles();
  CloseAllWindows();
  CloseCatalogue();
  if (clock.given.size() != kinds.size() || clock.waits.size() != kinds.size()) return {};
  std::vector<std::vector<double>> times(kOther);
  for (std::size_t i = 0; i + 1 < kinds.size(); ++i)
    if (kinds[i] != kOther) times[kinds[i]].push_back(clock.waits[i + 1] - clock.given[i]);
  return {bench::Median(times[kOpen]), bench::Median(times[kPageDown]), bench::Median(times[kEnd]),
          bench::Median(times[kLetter])};
}

// ---- SQLite ----

struct Sqlite {
  sqlite3* db = nullptr;
  ~Sqlite() { sqlite3_close(db); }
  bool Exec(const std::string& sql) const {
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "sqlite: %s: %s\n", sql.c_str(), message != nullptr ? message : "?");
    sqlite3_free(message);
    return ok;
  }
  bool Open(const std::string& path, const bench::SqliteConfig& config, int64_t pageMemory) {
    sqlite3_close(db);
    db = nullptr;
    return sqlite3_open(path.c_str(), &db) == SQLITE_OK && bench::ApplySqliteConfig(db, config, pageMemory);
  }
  int64_t Count(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    int64_t count = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
  }
};

std::string SqlitePath(const std::string& directory) { return directory + "/browse.db"; }

// The rows of MakeFile with the name key of FileNameIndex (text in the binary
// collation orders bytes as KARTO's keys do; GLOB does not match blobs), the size
// and the date as numbers ordered like KARTO's keys (the packed date as unsigned),
// and the record's bytes, so that both sides hold the same data. The indexes exist
// before the rows come, as KARTO's do while diskettes are read in, so that both
// name indexes grow the same way: one built after the rows would lie in key order
// on disk, as no catalogue that grew by read-ins does.
std::vector<double> BuildSqlite(const std::string& directory, int32_t files) {
  Sqlite sqlite;
  const double start = bench::Seconds();
  if (sqlite3_open(SqlitePath(directory).c_str(), &sqlite.db) != SQLITE_OK ||
      !sqlite.Exec("PRAGMA synchronous=FULL") ||
      !sqlite.Exec("CREATE TABLE files(id INTEGER PRIMARY KEY, disk TEXT, name TEXT, size INTEGER, "
                   "date INTEGER, record BLOB)") ||
      !sqlite.Exec("CREATE TABLE result(name TEXT, id INTEGER, PRIMARY KEY(name, id)) WITHOUT ROWID") ||
      !sqlite.Exec("CREATE INDEX files_disk ON files(disk, name)") ||
      !sqlite.Exec("CREATE INDEX files_name ON files(name)"))
    return {};
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(sqlite.db, "INSERT INTO files VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  sqlite.Exec("BEGIN");
  for (int32_t i = 1; i <= files; ++i) {
    const karto::FileRecord file = MakeFile(i);
    const karto::FileBytes bytes = karto::ToBytes(file);
    const std::string name = karto::FileNameKey(file);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_text(insert, 2, file.diskName.data(), static_cast<int>(file.diskName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, file.size);
    sqlite3_bind_int64(insert, 5, static_cast<uint32_t>(file.timeStamp));
    sqlite3_bind_blob(insert, 6, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) return {};
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (!sqlite.Exec("COMMIT")) return {};
  return {bench::Seconds() - start};
}

// The result table emptied and filled from the name index by the pattern.
bool SqliteSearch(const Sqlite& sqlite, const char* pattern, int64_t expected, double& seconds) {
  const std::string fill = std::string("INSERT INTO result SELECT name, id FROM files INDEXED BY files_name "
                                       "WHERE name GLOB '") + pattern + "'";
  const double start = bench::Seconds();
  const bool ok = sqlite.Exec("BEGIN") && sqlite.Exec("DELETE FROM result") && sqlite.Exec(fill) &&
                  sqlite.Exec("COMMIT");
  seconds = bench::Seconds() - start;
  return ok && sqlite.Count("SELECT count(*) FROM result") == expected;
}

bool SqliteSort(const Sqlite& sqlite, const char* column, double& seconds) {
  const std::string name = std::string("files_by_") + column;
  const double start = bench::Seconds();
  const bool ok = sqlite.Exec("DROP INDEX IF EXISTS " + name) &&
                  sqlite.Exec("CREATE INDEX " + name + " ON files(" + column + ")");
  seconds = bench::Seconds() - start;
  return ok;
}

// ---- Scaling: one phase per child ----

struct ScalePhase {
  const char* name;
  const char* kartoMask;  // nullptr: the sort by size
  const char* sqlitePattern;
  bool rare;  // finds the 1 % of "*.ZIP", else every file
};
const ScalePhase kScalePhases[] = {
    {"search *.ZIP", "*.ZIP", "*.ZIP", true}, {"search *.*", "*.*", "*", false}, {"sort by size", nullptr, nullptr, false}};

// The median of `rounds` runs of the phase in one child (a phase of a small
// catalogue is short enough for the disk's syncs to vary it).
std::vector<double> RunKartoPhase(const std::string& catalogueDirectory, const ScalePhase& phase, int32_t files,
                                  int rounds) {
  using namespace karto;
  auto owned = std::make_unique<bench::KeyClock>();
  screen::HeadlessPresenter& keys = *owned;
  if (!OpenForBrowsing(catalogueDirectory, std::move(owned))) return {};
  const int32_t expected = phase.rare ? RareCount(files) : files;
  std::vector<double> times(static_cast<std::size_t>(rounds));
  for (double& t : times)
    if (!(phase.kartoMask != nullptr ? TimedSearch(keys, phase.kartoMask, expected, t)
                                     : TimedSort(kFileBySize, files, t)))
      return {};
  CloseCatalogue();
  return {bench::Median(times)};
}

std::vector<double> RunSqlitePhase(const std::string& catalogueDirectory, const bench::SqliteConfig& config,
                                   int64_t pageMemory, const ScalePhase& phase, int32_t files, int rounds) {
  Sqlite sqlite;
  if (!sqlite.Open(SqlitePath(catalogueDirectory), config, pageMemory)) return {};
  const int32_t expected = phase.rare ? RareCount(files) : files;
  std::vector<double> times(static_cast<std::size_t>(rounds));
  for (double& t : times)
    if (!(phase.sqlitePattern != nullptr ? SqliteSearch(sqlite, phase.sqlitePattern, expected, t)
                                         : SqliteSort(sqlite, "size", t)))
      return {};
  return {bench::Median(times)};
}

struct ScaleColumn {
  int32_t files = 0;
  std::vector<std::vector<bench::SideResult>> phases;  // per phase: karto, then each peer
};

// Builds the catalogue of `files` on both sides in `directory` (unless `built`)
// and runs every phase on each side.
ScaleColumn RunScale(const std::string& directory, int32_t files, bool built,
                     const std::vector<bench::SqliteConfig>& peers, int64_t pageMemory, int runs, int rounds) {
  ScaleColumn column;
  column.files = files;
  if (!built && !(bench::RunSide([&](const std::string&) { return BuildKarto(directory, files); }, 1).ok &&
                  bench::RunSide([&](const std::string&) { return BuildSqlite(directory, files); }, 1).ok))
    return column;
  ::sync();  // the builds' writes reach the disk before any phase, not during the first
  for (const ScalePhase& phase : kScalePhases)
    column.phases.push_back(bench::RunAgainstSqlite(
        [&](const std::string&) { return RunKartoPhase(directory, phase, files, rounds); }, peers,
        [&](const std::string&, const bench::SqliteConfig& peer) {
          return RunSqlitePhase(directory, peer, pageMemory, phase, files, rounds);
        },
        runs));
  return column;
}

std::string ShortName(const std::string& label) { return label.substr(0, label.find(' ')); }

// One line per phase and side: microseconds per file of the catalogue, then the
// phase's peak memory; false when a side failed somewhere.
bool PrintScaling(const std::vector<ScaleColumn>& columns, const std::vector<bench::SqliteConfig>& peers) {
  bool ok = true;
  std::printf("search and sort scaling (warm), microseconds per file of the catalogue (median of %d rounds, 1 at "
              "4,000,000), peak memory of the phase's child, at",
              kScaleRounds);
  for (const ScaleColumn& column : columns) std::printf(" | %d files", column.files);
  std::printf("\n");
  std::vector<std::string> sides = {"karto"};
  for (const bench::SqliteConfig& peer : peers) sides.push_back(ShortName(peer.label));
  for (std::size_t phase = 0; phase < std::size(kScalePhases); ++phase)
    for (std::size_t side = 0; side < sides.size(); ++side) {
      std::printf("  %s %s:", kScalePhases[phase].name, sides[side].c_str());
      for (const ScaleColumn& column : columns) {
        const bench::SideResult* result =
            phase < column.phases.size() ? &column.phases[phase][side] : nullptr;
        if (result != nullptr && result->ok)
          std::printf(" | %.3f, %.0f MB", result->phaseSeconds[0] * 1e6 / column.files, result->peakMegabytes);
        else
          std::printf(" | failed");
        ok = ok && result != nullptr && result->ok;
      }
      std::printf("\n");
    }
  return ok;
}

std::vector<double> RunSqlite(const std::string& catalogueDirectory, const bench::SqliteConfig& config,
                              int64_t pageMemory, int32_t rare) {
  const std::string path = SqlitePath(catalogueDirectory);
  Sqlite sqlite;
  if (!sqlite.Open(path, config, pageMemory)) return {};
  std::vector<double> medians;
  std::vector<double> times(kSmallSearchRounds);
  for (double& t : times)
    if (!SqliteSearch(sqlite, "*.ZIP", rare, t)) return {};
  medians.push_back(bench::Median(times));

  times.assign(kColdSearchRounds, 0);
  for (double& t : times) {
    sqlite3_close(sqlite.db);
    sqlite.db = nullptr;
    if (!DropFromFileCache(path) || !sqlite.Open(path, config, pageMemory) ||
        sqlite.Count("SELECT count(*) FROM sqlite_master") < 0)  // reads the schema, as KARTO's open reads headers
      return {};
    if (!SqliteSearch(sqlite, "*.ZIP", rare, t)) return {};
  }
  medians.push_back(bench::Median(times));

  times.assign(kFullSearchRounds, 0);
  for (double& t : times)
    if (!SqliteSearch(sqlite, "*", kFiles, t)) return {};
  medians.push_back(bench::Median(times));

  for (const char* column : {"size", "date"}) {
    times.assign(kSortRounds, 0);
    for (double& t : times)
      if (!SqliteSort(sqlite, column, t)) return {};
    medians.push_back(bench::Median(times));
  }
  return medians;
}

}  // namespace

int main() {
  if (karto::InitPageCache() == 0) return 1;
  const int64_t pageMemory = karto::PageCacheBytes();
  karto::ReleasePageCache();
  const int runs = bench::RunsFromEnvironment(1);
  const int32_t rare = RareCount(kFiles);
  const std::string data = bench::MakeTemporaryDirectory("karto-browse-bench");
  if (data.empty()) return 1;
  std::printf("browse: %d file records on %d diskettes, \"*.ZIP\" matches %d; medians of %d to %d rounds per run\n",
              kFiles, kDiskettes, rare, kSortRounds, kSmallSearchRounds);

  // The data is built once; each side then runs on it in children of its own.
  const bench::SideResult kartoBuild = bench::RunSide([&](const std::string&) { return BuildKarto(data, kFiles); }, 1);
  const bench::SideResult sqliteBuild =
      bench::RunSide([&](const std::string&) { return BuildSqlite(data, kFiles); }, 1);
  bool ok = kartoBuild.ok && sqliteBuild.ok;
  if (ok)
    std::printf("build (once, not compared): karto %.3f s, sqlite %.3f s\n", kartoBuild.phaseSeconds[0],
                sqliteBuild.phaseSeconds[0]);
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(pageMemory);
  const std::vector<bench::SideResult> results =
      ok ? bench::RunAgainstSqlite([&](const std::string&) { return RunKarto(data, rare); }, peers,
                                   [&](const std::string&, const bench::SqliteConfig& peer) {
                                     return RunSqlite(data, peer, pageMemory, rare);
                                   },
                                   runs)
         : std::vector<bench::SideResult>(1 + peers.size());
  const std::vector<std::size_t> warm = {0, 2, 3, 4}, cold = {1};
  for (std::size_t p = 0; p < peers.size(); ++p) {
    for (const auto& [phases, cache] : {std::pair{warm, bench::Cache::kWarm}, std::pair{cold, bench::Cache::kCold}}) {
      std::vector<std::string> names;
      for (const std::size_t phase : phases) names.push_back(kPhases[phase]);
      bench::PrintComparison(names, peers[p].label, bench::PhasesOf(results[0], phases),
                             bench::PhasesOf(results[1 + p], phases), cache);
    }
    ok = ok && results[0].ok && results[1 + p].ok;
  }

  // The same keys on a catalogue of 10,000 files: a key's time must not grow with
  // the catalogue.
  const std::string small = bench::MakeTemporaryDirectory("karto-browse-bench");
  constexpr int32_t kSmallFiles = 10000;
  const bool smallBuilt =
      !small.empty() && bench::RunSide([&](const std::string&) { return BuildKarto(small, kSmallFiles); }, 1).ok;
  const bench::SideResult listSmall =
      smallBuilt ? bench::RunSide([&](const std::string&) { return RunListKeys(small); }, runs) : bench::SideResult{};
  const bench::SideResult listLarge =
      ok ? bench::RunSide([&](const std::string&) { return RunListKeys(data); }, runs) : bench::SideResult{};
  if (listSmall.ok && listLarge.ok) {
    const char* const keys[] = {"open the list", "PgDn", "End", "type-ahead letter"};
    std::printf("file list, median per key (%d rounds), 10,000 and 1,000,000 files:\n", kListRounds);
    for (std::size_t i = 0; i < 4; ++i)
      std::printf("%s: karto %.2f ms at 10,000, %.2f ms at 1,000,000\n", keys[i],
                  listSmall.phaseSeconds[i] * 1000, listLarge.phaseSeconds[i] * 1000);
  } else {
    std::printf("file list: benchmark failed\n");
    ok = false;
  }
  bench::RemoveDirectory(small);

  // The scaling table: the catalogue above in the middle, one of a tenth and one
  // of four times its size beside it, each removed when done.
  std::vector<ScaleColumn> columns;
  for (const int32_t files : {kFiles / 10, kFiles, 4 * kFiles}) {
    const bool shared = files == kFiles;
    const std::string directory = shared ? data : bench::MakeTemporaryDirectory("karto-browse-bench");
    // The largest catalogue once, in one round unless told otherwise.
    const bool large = files > kFiles;
    const int runsHere = large ? bench::RunsFromEnvironment(1) : runs;
    columns.push_back(directory.empty() ? ScaleColumn{files, {}}
                                        : RunScale(directory, files, shared, peers, pageMemory, runsHere,
                                                   large ? 1 : kScaleRounds));
    if (!shared) bench::RemoveDirectory(directory);
  }
  ok = PrintScaling(columns, peers) && ok;

  bench::RemoveDirectory(data);
  return ok ? 0 : 1;
}
