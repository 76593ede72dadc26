// The engine at catalogue scale against SQLite: 1,000,000 file records of 179
// bytes with the keys of the catalogue's file table (diskette name; file name
// and extension), then 100,000 exact lookups by name, a full walk of the name
// index, and 100,000 deletions with their keys.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"

namespace {

constexpr int32_t kRecords = 1000000;
constexpr int kLookups = 100000;
constexpr int kDeletions = 100000;
constexpr int kFilesPerDiskette = 100;
constexpr int32_t kRecordLength = 179;

// A realistic catalogue, made again from the record number alone, so neither
// side holds the data set in memory.
struct FileEntry {
  std::string diskName, fileName, extension, directory;
  int32_t size, timeStamp;
};

FileEntry MakeEntry(int32_t number) {
  static const char* const products[] = {"WORD", "DBASE", "LOTUS", "NORTON", "PCTOOLS", "TURBOC", "GAMES",
                                         "BACKUP", "DOS", "UTIL", "WINDOWS", "PKZIP", "FOXPRO", "CLIPPER"};
  static const char* const stems[] = {"README", "INSTALL", "SETUP", "CONFIG", "PROG", "DATA", "MAIN", "HELP",
                                      "FONT", "DRIVER", "PRINT", "TOOL", "MENU", "LIB", "DEMO", "GAME"};
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "DAT", "BAT", "SYS", "OVL", "HLP",
                                           "ZIP", "", "CFG", "INI", "BAS", "PAS", "C"};
  static const char* const directories[] = {"\\", "\\BIN\\", "\\DOC\\", "\\DATA\\", "\\UTIL\\SUB\\"};
  uint64_t state = static_cast<uint64_t>(number);
  const auto random = [&state] {  // splitmix64: cheap next to the work measured
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
  };
  const int32_t diskette = (number - 1) / kFilesPerDiskette;
  FileEntry entry;
  entry.diskName = std::string(products[diskette % 14]) + "_" + std::to_string(diskette / 14);
  entry.fileName = stems[random() % 16];
  entry.fileName += std::to_string(random() % 1000);
  entry.fileName.resize(std::min<size_t>(entry.fileName.size(), 8));
  entry.extension = extensions[random() % 16];
  entry.directory = directories[random() % 5];
  entry.size = static_cast<int32_t>(random() % 2000000);
  entry.timeStamp = static_cast<int32_t>(random());
  return entry;
}

std::string NameKey(const FileEntry& entry) {
  return entry.extension.empty() ? entry.fileName : entry.fileName + "." + entry.extension;
}

void PutString(uint8_t* at, const std::string& text, size_t max) {
  const size_t length = std::min(text.size(), max);
  at[0] = static_cast<uint8_t>(length);
  std::memcpy(at + 1, text.data(), length);
}

// The catalogue's FileRecord layout.
void MakeRecord(const FileEntry& entry, uint8_t* record) {
  std::memset(record, 0, kRecordLength);
  PutString(record + 4, entry.diskName, 11);
  PutString(record + 16, entry.fileName, 8);
  PutString(record + 25, entry.extension, 3);
  PutString(record + 29, entry.directory, 67);
  std::memcpy(record + 97, &entry.size, 4);
  std::memcpy(record + 101, &entry.timeStamp, 4);
}

// Distinct record numbers in a scattered order without a table in memory.
int32_t Scattered(int i) { return static_cast<int32_t>((static_cast<int64_t>(i) * 7919 * 127) % kRecords) + 1; }

std::vector<double> RunKarto(const std::string& directory) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeDirectoryDrive(directory));
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  SetRecordFileExtensions("DFD", "DFI");
  RecordFile* file = nullptr;
  const std::vector<KeyDescriptor> keys = {{12, 1}, {13, 1}, {13, 1}};  // the file table's indexes
  CreateRecordFile(file, "C:\\BENCH", kRecordLength, 3, keys);
  if (!dbOk) return {};
  std::vector<double> times;
  uint8_t record[kRecordLength];

  double start = bench::Seconds();
  for (int32_t i = 1; i <= kRecords; ++i) {
    const FileEntry entry = MakeEntry(i);
    MakeRecord(entry, record);
    int32_t number = 0;
    InsertRecord(file, number, record);
    InsertKey(file, 1, number, entry.diskName);
    InsertKey(file, 2, number, NameKey(entry));
    if (!dbOk) return {};
  }
  FlushRecordFile(file);
  if (!dbOk) return {};
  times.push_back(bench::Seconds() - start);

  start = bench::Seconds();
  int found = 0;
  for (int i = 0; i < kLookups; ++i) {
    int32_t number = 0;
    FindExactKey(file, 2, number, NameKey(MakeEntry(Scattered(i))));
    found += dbOk;
  }
  times.push_back(bench::Seconds() - start);
  if (found != kLookups) return {};

  start = bench::Seconds();
  int32_t walked = 0, number = 0;
  std::string key;
  RewindIndex(file, 2);
  for (NextEntry(file, 2, number, key); dbOk; NextEntry(file, 2, number, key)) ++walked;
  times.push_back(bench::Seconds() - start);
  if (walked != kRecords) return {};

  start = bench::Seconds();
  for (int i = 0; i < kDeletions; ++i) {
    const int32_t victim = Scattered(i + 3);
    const FileEntry entry = MakeEntry(victim);
    DeleteKey(file, 1, victim, entry.diskName);
    DeleteKey(file, 2, victim, NameKey(entry));
    FreeRecord(file, victim);
    if (!dbOk) return {};
  }
  FlushRecordFile(file);
  times.push_back(bench::Seconds() - start);
  if (!dbOk || IndexEntryCount(file, 2) != kRecords - kDeletions) return {};
  CloseRecordFile(file);
  return dbOk ? times : std::vector<double>{};
}

std::vector<double> RunSqlite(const std::string& directory) {
  sqlite3* db = nullptr;
  if (sqlite3_open((directory + "/bench.db").c_str(), &db) != SQLITE_OK) return {};
  const auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!exec("PRAGMA synchronous=OFF") || !exec("PRAGMA journal_mode=OFF") ||
      !exec("CREATE TABLE files(id INTEGER PRIMARY KEY, record BLOB, disk BLOB, name BLOB)") ||
      !exec("CREATE INDEX files_disk ON files(disk)") || !exec("CREATE INDEX files_name ON files(name)"))
    return {};
  std::vector<double> times;
  uint8_t record[kRecordLength];
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?)", -1, &insert, nullptr);

  double start = bench::Seconds();
  exec("BEGIN");
  for (int32_t i = 1; i <= kRecords; ++i) {
    const FileEntry entry = MakeEntry(i);
    MakeRecord(entry, record);
    const std::string name = NameKey(entry);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_blob(insert, 2, record, kRecordLength, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, entry.diskName.data(), static_cast<int>(entry.diskName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 4, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) return {};
    sqlite3_reset(insert);
  }
  exec("COMMIT");
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(insert);

  sqlite3_stmt* lookup = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM files WHERE name = ? ORDER BY name, id LIMIT 1", -1, &lookup, nullptr);
  start = bench::Seconds();
  exec("BEGIN");
  int found = 0;
  for (int i = 0; i < kLookups; ++i) {
    const std::string name = NameKey(MakeEntry(Scattered(i)));
    sqlite3_bind_blob(lookup, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    found += sqlite3_step(lookup) == SQLITE_ROW;
    sqlite3_reset(lookup);
  }
  exec("COMMIT");
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(lookup);
  if (found != kLookups) return {};

  sqlite3_stmt* walk = nullptr;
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
  if (walked != kRecords || bytes == 0) return {};

  sqlite3_stmt* remove = nullptr;
  sqlite3_prepare_v2(db, "DELETE FROM files WHERE id = ?", -1, &remove, nullptr);
  start = bench::Seconds();
  exec("BEGIN");
  for (int i = 0; i < kDeletions; ++i) {
    sqlite3_bind_int(remove, 1, Scattered(i + 3));
    if (sqlite3_step(remove) != SQLITE_DONE || sqlite3_changes(db) != 1) return {};
    sqlite3_reset(remove);
  }
  exec("COMMIT");
  times.push_back(bench::Seconds() - start);
  sqlite3_finalize(remove);
  sqlite3_close(db);
  return times;
}

}  // namespace

int main() {
  const std::string directory = bench::MakeTemporaryDirectory("karto-engine-bench");
  if (directory.empty()) return 1;
  std::printf("engine: %d records of %d bytes, %d lookups, full walk, %d deletions\n", kRecords, kRecordLength,
              kLookups, kDeletions);
  const bench::SideResult karto = bench::RunSide([&] { return RunKarto(directory); });
  const bench::SideResult sqlite = bench::RunSide([&] { return RunSqlite(directory); });
  bench::PrintComparison({"insert", "find", "walk", "delete"}, "sqlite", karto, sqlite);
  bench::RemoveDirectory(directory);
  return karto.ok && sqlite.ok ? 0 : 1;
}
