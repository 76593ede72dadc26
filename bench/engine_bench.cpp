// The engine at catalogue scale against SQLite: 1,000,000 file records of 179
// bytes with the keys of the catalogue's file table (diskette name; file name
// and extension), then 100,000 exact lookups by name, a full walk of the name
// index, and the deletion of a tenth of the records with their keys. Both sides
// make the inserts and the deletions durable at the end of their phase (KARTO's
// flush, SQLite's commit with synchronous=FULL) and get the same page memory.
// KARTO's lookups take the pages the cache misses from a read-only mapping of
// the index file, as the mmap peers take theirs; the mapped pages count in the
// peak memory of both.
// The cost per operation is also printed for 100,000 and 4,000,000 records
// (arguments: the record counts to run, the first one compared in full). The
// program's search and sort at the same three sizes, with their peak memory, are
// in browse_bench's scaling table.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"

namespace {

constexpr int kLookups = 100000;
constexpr int kFilesPerDiskette = 100;
constexpr int32_t kRecordLength = 179;

// A realistic catalogue, made again from the record number alone, so neither
// side holds the data set in memory.
struct FileEntry {
  // Made only by MakeEntry; a record number always gives the same fields, so either side can
  // rebuild an entry's keys for lookups and deletions instead of storing them.
  std::string diskName, fileName, extension, directory;
  int32_t size, timeStamp;
};

// Numbers count from 1. Each stem and number has at most 16 × 1000 × 16 = 256,000 combinations
// with an extension, so at 1,000,000 records file names must repeat and the name index holds
// duplicates.
FileEntry MakeEntry(int32_t number) {
  static const char* const products[] = {"WORD", "DBASE", "LOTUS", "NORTON", "PCTOOLS", "TURBOC", "GAMES",
                                         "BACKUP", "DOS", "UTIL", "WINDOWS", "PKZIP", "FOXPRO", "CLIPPER"};
  static const char* const stems[] = {"README", "INSTALL", "SETUP", "CONFIG", "PROG", "DATA", "MAIN", "HELP",
                                      "FONT", "DRIVER", "PRINT", "TOOL", "MENU", "LIB", "DEMO", "GAME"};
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "DAT", "BAT", "SYS", "OVL", "HLP",
                                           "ZIP", "", "CFG", "INI", "BAS", "PAS", "C"};
  static const char* const directories[] = {"\\", "\\BIN\\", "\\DOC\\", "\\DATA\\", "\\UTIL\\SUB\\"};
  uint64_t state = static_cast<uint64_t>(number);
  // Every call moves `state` on, so the order of the draws below decides the data: adding or
  // swapping one changes all fields drawn after it.
  const auto random = [&state] {  // splitmix64: cheap next to the work measured
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
  };
  // Records 1 to 100 fall on diskette 0 and record 101 starts diskette 1, so every diskette name
  // is shared by 100 records in a row.
  const int32_t diskette = (number - 1) / kFilesPerDiskette;
  FileEntry entry;
  // The remainder picks the product and the quotient keeps the names apart: diskette 1 is DBASE_0,
  // diskette 15 is DBASE_1. The 14 must match the length of `products`.
  entry.diskName = std::string(products[diskette % 14]) + "_" + std::to_string(diskette / 14);
  entry.fileName = stems[random() % 16];
  entry.fileName += std::to_string(random() % 1000);
  // Cuts to the eight characters of a DOS name: INSTALL345 becomes INSTALL3. The min matters,
  // since a plain resize to 8 would pad README5 with a zero byte.
  entry.fileName.resize(std::min<size_t>(entry.fileName.size(), 8));
  entry.extension = extensions[random() % 16];
  entry.directory = directories[random() % 5];
  entry.size = static_cast<int32_t>(random() % 2000000);
  entry.timeStamp = static_cast<int32_t>(random());
  return entry;
}

// The key text for inserting, finding and deleting on both sides; a change here must reach all of
// them or lookups miss. Without an extension there is no dot; the longest key is 8 + 1 + 3 = 12
// characters.
std::string NameKey(const FileEntry& entry) {
  return entry.extension.empty() ? entry.fileName : entry.fileName + "." + entry.extension;
}

// Writes a length byte and then the text without a terminator, so a field takes up to max + 1
// bytes. Longer text is cut, and bytes after a shorter text are left as they were.
void PutString(uint8_t* at, const std::string& text, size_t max) {
  const size_t length = std::min(text.size(), max);
  at[0] = static_cast<uint8_t>(length);
  std::memcpy(at + 1, text.data(), length);
}

// The catalogue's FileRecord layout.
void MakeRecord(const FileEntry& entry, uint8_t* record) {
  // The callers reuse one buffer for all records, so without clearing, the tail of a longer
  // earlier string would stay behind a shorter one.
  std::memset(record, 0, kRecordLength);
  // Each field starts where the one before it ends, length byte included: 4 + 1 + 11 = 16, 16 + 1
  // + 8 = 25, up to 29 + 1 + 67 = 97. The first four bytes and those from 105 on stay zero.
  PutString(record + 4, entry.diskName, 11);
  PutString(record + 16, entry.fileName, 8);
  PutString(record + 25, entry.extension, 3);
  PutString(record + 29, entry.directory, 67);
  // Offset 97 is not aligned for an int32_t, hence memcpy and not an assignment through a cast
  // pointer.
  std::memcpy(record + 97, &entry.size, 4);
  std::memcpy(record + 101, &entry.timeStamp, 4);
}

// Distinct record numbers in a scattered order without a table in memory.
int32_t Scattered(int64_t i, int32_t records) {
  // The factor is 1,005,713, so with 1,000,000 records i = 1 gives 5,714 and i = 2 gives 11,427.
  // Numbers are distinct for i below `records` as long as `records` is not a multiple of the
  // primes 7919 or 127. The product passes 32 bits from i = 2,136 on, hence the 64-bit i.
  return static_cast<int32_t>((i * 7919 * 127) % records) + 1;
}

int32_t Deletions(int32_t records) { return records / 10; }

// Returns the seconds of insert, find, walk and delete in that order, which PerOperation and
// PrintScaling rely on, or an empty vector on failure. Engine calls report through the global
// dbOk, so it has to be read before a later call sets it again.
std::vector<double> RunKarto(const std::string& directory, int32_t records) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeMappedDrive(directory, false));
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  SetRecordFileExtensions("DFD", "DFI");
  RecordFile* file = nullptr;
  // Indexes are numbered from 1: index 1 takes the diskette names and index 2 the file names. No
  // keys are put into the third.
  const std::vector<KeyDescriptor> keys = {{12, 1}, {13, 1}, {13, 1}};  // the file table's indexes
  CreateRecordFile(file, "C:\\BENCH", kRecordLength, 3, keys);
  if (!dbOk) return {};
  std::vector<double> times;
  uint8_t record[kRecordLength];

  // Each changing phase is one batch, as it is one transaction on the peer.
  double start = bench::Seconds();
  BeginRecordBatch(file);
  for (int32_t i = 1; i <= records; ++i) {
    const FileEntry entry = MakeEntry(i);
    MakeRecord(entry, record);
    int32_t number = 0;
    // InsertRecord sets `number`, which both keys then carry, so it must come first.
    InsertRecord(file, number, record);
    InsertKey(file, 1, number, entry.diskName);
    InsertKey(file, 2, number, NameKey(entry));
    if (!dbOk) return {};
  }
  EndRecordBatch(file);
  FlushRecordFile(file);
  if (!dbOk) return {};
  times.push_back(bench::Seconds() - start);

  start = bench::Seconds();
  int found = 0;
  for (int i = 0; i < kLookups; ++i) {
    int32_t number = 0;
    // The record number found is not compared, because several records can share a name; only
    // success counts. Building the key lies inside the timer here and in RunSqlite alike.
    FindExactKey(file, 2, number, NameKey(MakeEntry(Scattered(i, records))));
    found += dbOk;
  }
  times.push_back(bench::Seconds() - start);
  if (found != kLookups) return {};

  start = bench::Seconds();
  int32_t walked = 0, number = 0;
  std::string key;
  RewindIndex(file, 2);
  // NextEntry clears dbOk at the end of the index, which ends the loop, so the walk is judged by
  // its count and not by dbOk.
  for (NextEntry(file, 2, number, key); dbOk; NextEntry(file, 2, number, key)) ++walked;
  times.push_back(bench::Seconds() - start);
  if (walked != records) return {};

  start = bench::Seconds();
  BeginRecordBatch(file);
  for (int32_t i = 0; i < Deletions(records); ++i) {
    // The victim serves both as the seed for MakeEntry and as the record number, which needs the
    // fresh file to have numbered its records 1, 2, 3 in order of insertion.
    const int32_t victim = Scattered(i + 3, records);
    const FileEntry entry = MakeEntry(victim);
    // The name alone does not single out an entry, as up to 100 records share it, so the record
    // number goes along with the key.
    DeleteKey(file, 1, victim, entry.diskName);
    DeleteKey(file, 2, victim, NameKey(entry));
    FreeRecord(file, victim);
    if (!dbOk) return {};
  }
  EndRecordBatch(file);
  FlushRecordFile(file);
  times.push_back(bench::Seconds() - start);
  // Checked after the clock has stopped: of 1,000,000 entries exactly 900,000 must remain.
  if (!dbOk || IndexEntryCount(file, 2) != records - Deletions(records)) return {};
  CloseRecordFile(file);
  return dbOk ? times : std::vector<double>{};
}

// Runs the same four phases on the same entries as RunKarto and returns times in the same order,
// empty on failure. Keys are stored as blobs, which SQLite compares byte by byte.
std::vector<double> RunSqlite(const std::string& directory, int32_t records, const bench::SqliteConfig& config,
                              int64_t pageMemory) {
  sqlite3* db = nullptr;
  if (sqlite3_open((directory + "/bench.db").c_str(), &db) != SQLITE_OK) return {};
  const auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!bench::ApplySqliteConfig(db, config, pageMemory) ||
      !exec("CREATE TABLE files(id INTEGER PRIMARY KEY, record BLOB, disk BLOB, name BLOB)") ||
      !exec("CREATE INDEX files_disk ON files(disk)") || !exec("CREATE INDEX files_name ON files(name)"))
    return {};
  std::vector<double> times;
  uint8_t record[kRecordLength];
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?)", -1, &insert, nullptr);

  double start = bench::Seconds();
  exec("BEGIN");
  for (int32_t i = 1; i <= records; ++i) {
    const FileEntry entry = MakeEntry(i);
    MakeRecord(entry, record);
    const std::string name = NameKey(entry);
    // Binding the id explicitly gives each entry the number it has on KARTO's side, so the later
    // deletions hit the same entries.
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_blob(insert, 2, record, kRecordLength, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, entry.diskName.data(), static_cast<int>(entry.diskName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 4, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) return {};
    // A stepped statement must be reset before it can be bound again.
    sqlite3_reset(insert);
  }
  if (!exec("COMMIT")) return {};
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(insert);

  sqlite3_stmt* lookup = nullptr;
  // An index entry holds the name followed by the id, so this order needs no sort and the query is
  // answered from files_name without reading the table.
  sqlite3_prepare_v2(db, "SELECT id FROM files WHERE name = ? ORDER BY name, id LIMIT 1", -1, &lookup, nullptr);
  start = bench::Seconds();
  // One transaction around all lookups; otherwise each SELECT would open and close a read
  // transaction of its own.
  exec("BEGIN");
  int found = 0;
  for (int i = 0; i < kLookups; ++i) {
    const std::string name = NameKey(MakeEntry(Scattered(i, records)));
    sqlite3_bind_blob(lookup, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    found += sqlite3_step(lookup) == SQLITE_ROW;
    sqlite3_reset(lookup);
  }
  exec("COMMIT");
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(lookup);
  if (found != kLookups) return {};

  sqlite3_stmt* walk = nullptr;
  // Only columns held in files_name are asked for, so this walks the index in order, as NextEntry
  // does, and leaves the records unread.
  sqlite3_prepare_v2(db, "SELECT id, name FROM files ORDER BY name, id", -1, &walk, nullptr);
  start = bench::Seconds();
  exec("BEGIN");
  int32_t walked = 0;
  size_t bytes = 0;
  while (sqlite3_step(walk) == SQLITE_ROW) {
    ++walked;
    bytes += static_cast<size_t>(sqlite3_column_bytes(walk, 1));
  }
  exec("COMMIT");
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(walk);
  if (walked != records || bytes == 0) return {};

  sqlite3_stmt* remove = nullptr;
  sqlite3_prepare_v2(db, "DELETE FROM files WHERE id = ?", -1, &remove, nullptr);
  start = bench::Seconds();
  exec("BEGIN");
  for (int32_t i = 0; i < Deletions(records); ++i) {
    sqlite3_bind_int(remove, 1, Scattered(i + 3, records));
    // A DELETE that matches no row also ends with SQLITE_DONE, so the change count is what shows
    // that the record was there.
    if (sqlite3_step(remove) != SQLITE_DONE || sqlite3_changes(db) != 1) return {};
    sqlite3_reset(remove);
  }
  if (!exec("COMMIT")) return {};
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(remove);
  sqlite3_close(db);
  return times;
}

// Microseconds per operation of each phase.
std::vector<double> PerOperation(const bench::SideResult& side, int32_t records) {
  // In phase order. The lookups stay at 100,000 whatever the size: 2.5 s are 25 µs per lookup, but
  // 2.5 µs per insert at 1,000,000 records.
  const double counts[] = {static_cast<double>(records), kLookups, static_cast<double>(records),
                           static_cast<double>(Deletions(records))};
  std::vector<double> micros;
  for (size_t i = 0; i < side.phaseSeconds.size() && i < 4; ++i) micros.push_back(side.phaseSeconds[i] * 1e6 / counts[i]);
  return micros;
}

struct Scale {
  int32_t records;
  std::vector<std::pair<std::string, bench::SideResult>> sides;  // karto first
};

// Without a blank, find returns npos and substr keeps the whole label, as for "karto".
std::string ShortName(const std::string& label) { return label.substr(0, label.find(' ')); }

// Takes the row labels from the first scale and finds the sides by position, so all scales must
// list the same sides in the same order, and there must be at least one scale.
void PrintScaling(const std::vector<Scale>& scales) {
  static const char* const phases[] = {"insert", "find", "walk", "delete"};
  std::printf("scaling, microseconds per operation (median) at");
  for (const Scale& scale : scales) std::printf(" | %d records", scale.records);
  std::printf("\n");
  for (size_t side = 0; side < scales.front().sides.size(); ++side) {
    for (int phase = 0; phase < 4; ++phase) {
      std::printf("  %s %s:", phases[phase], ShortName(scales.front().sides[side].first).c_str());
      for (const Scale& scale : scales) {
        const std::vector<double> micros = PerOperation(scale.sides[side].second, scale.records);
        if (micros.size() > static_cast<size_t>(phase))
          std::printf(" | %.2f", micros[phase]);
        else
          std::printf(" | failed");
      }
      std::printf("\n");
    }
    std::printf("  peak memory %s:", ShortName(scales.front().sides[side].first).c_str());
    for (const Scale& scale : scales) std::printf(" | %.0f MB", scale.sides[side].second.peakMegabytes);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  // Text that is not a number becomes 0, which the lower limit of 1000 in the loop below turns
  // into exit code 1.
  for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<int32_t>(std::atol(argv[i])));
  if (sizes.empty()) sizes = {1000000, 100000, 4000000};
  // The cache is set up here only to learn its size, which the SQLite peers are then given, and
  // released again.
  if (karto::InitPageCache() == 0) return 1;
  const int64_t pageMemory = karto::PageCacheBytes();
  karto::ReleasePageCache();
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(pageMemory);
  const int runs = bench::RunsFromEnvironment(3);

  bool ok = true;
  std::vector<Scale> scales;
  for (const int32_t records : sizes) {
    if (records < 1000) return 1;
    // The largest size runs once unless told otherwise: one run of it takes minutes.
    const int runsHere = records > 1000000 ? bench::RunsFromEnvironment(1) : runs;
    Scale scale{records, {}};
    const std::vector<bench::SideResult> results = bench::RunAgainstSqlite(
        [&](const std::string& d) { return RunKarto(d, records); }, peers,
        [&](const std::string& d, const bench::SqliteConfig& peer) { return RunSqlite(d, records, peer, pageMemory); },
        runsHere);
    scale.sides.emplace_back("karto", results[0]);
    for (std::size_t p = 0; p < peers.size(); ++p) scale.sides.emplace_back(peers[p].label, results[1 + p]);
    // A failed side does not stop the remaining sizes; it shows as "failed" in the table and in
    // the exit code.
    for (const auto& side : scale.sides) ok = ok && side.second.ok;
    if (scales.empty()) {
      std::printf("engine: %d records of %d bytes, %d lookups, full walk, %d deletions; %d KiB of page memory\n",
                  records, kRecordLength, kLookups, Deletions(records), static_cast<int>(pageMemory / 1024));
      for (size_t p = 1; p < scale.sides.size(); ++p)
        bench::PrintComparison({"insert", "find", "walk", "delete"}, scale.sides[p].first, scale.sides[0].second,
                               scale.sides[p].second, bench::Cache::kWarm);
    }
    scales.push_back(std::move(scale));
  }
  // Sorted only now, since the first size given is the one compared in full: the default order
  // 1,000,000, 100,000, 4,000,000 prints as rising columns.
  std::sort(scales.begin(), scales.end(), [](const Scale& a, const Scale& b) { return a.records < b.records; });
  PrintScaling(scales);
  return ok ? 0 : 1;
}
