// The catalogue at scale against SQLite: a catalogue of 1,000 diskettes with
// 1,000,000 file records built through the record operations, opened and closed as
// "Öffnen" does, then rebuilt ("Katalog wiederaufbauen") after 10% of the files were
// deleted. The build ends with a flush (KARTO) or a commit (SQLite) that makes it
// durable. The peer stores the same rows (the diskettes too, in their own table with
// the name unique) with the same two indexes; its rebuild is
// VACUUM, which likewise copies the rows densely and builds the indexes anew.
// Last, the files are sorted by size ("Sortieren", the working index filled from
// the data file and flushed); the peer creates an index on the size and commits.
// KARTO's drive C: is mounted through the drive map, as the program mounts it, and
// the sort's look for ESC after every block makes the terminal's system calls
// (bench/key_clock.h).
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/key_clock.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/rebuild_file.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"
#include "screens/catalogue_files.h"
#include "screens/working_index.h"

namespace {

constexpr int32_t kFiles = 1000000;
constexpr int kFilesPerDiskette = 1000;
constexpr int kDeleteEvery = 10;
// One open and close takes well under a millisecond; timed in a row they are more than noise.
constexpr int kOpenRounds = 200;

// A file record made again from its number alone, so neither side keeps the data.
karto::FileRecord MakeFile(int32_t number) {
  static const char* const stems[] = {"README", "INSTALL", "SETUP", "CONFIG", "PROG", "DATA", "MAIN", "HELP"};
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "", "SYS", "HLP", "ZIP"};
  const uint32_t mixed = static_cast<uint32_t>(number) * 2654435761u;
  karto::FileRecord file;
  file.diskName = "DISK" + std::to_string((number - 1) / kFilesPerDiskette);
  file.fileName = std::string(stems[mixed % 8]) + std::to_string(mixed % 97);
  file.fileName.resize(std::min<std::size_t>(file.fileName.size(), 8));
  file.extension = extensions[(mixed >> 8) % 8];
  file.directory = "\\PROG\\";
  file.size = static_cast<int32_t>(mixed % 2000000);
  file.timeStamp = static_cast<int32_t>(mixed);
  return file;
}

std::vector<double> RunKarto(const std::string& directory) {
  using namespace karto;
  screen::SetPresenter(std::make_unique<bench::KeyClock>());
  dos::MountDrive(2, dos::MakeMappedDrive(directory, false));
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  Catalogue().diskDataName = "C:\\BENCH.DSD";
  Catalogue().fileDataName = "C:\\BENCH.DFD";
  std::vector<double> times;

  double start = bench::Seconds();
  OpenCatalogue(true, false);
  if (!Catalogue().catalogueOpen) return {};
  for (int d = 0; d < kFiles / kFilesPerDiskette; ++d) {
    DiskRecord disk;
    disk.diskName = "DISK" + std::to_string(d);
    int32_t number = 0;
    if (!AddDiskRecord(disk, number)) return {};
  }
  for (int32_t i = 1; i <= kFiles; ++i) {
    int32_t number = 0;
    if (!AddFileRecord(MakeFile(i), number)) return {};
  }
  for (int32_t i = kDeleteEvery; i <= kFiles; i += kDeleteEvery)
    if (!DeleteFileRecord(MakeFile(i), i)) return {};
  FlushAllRecordFiles();
  if (!dbOk) return {};
  CloseCatalogue();
  times.push_back(bench::Seconds() - start);

  start = bench::Seconds();
  for (int round = 0; round < kOpenRounds; ++round) {
    OpenCatalogue(false, false);
    if (!Catalogue().catalogueOpen || RecordsInUse(Catalogue().FileTable) != kFiles - kFiles / kDeleteEvery) return {};
    CloseCatalogue();
  }
  times.push_back(bench::Seconds() - start);

  start = bench::Seconds();
  const TableLayout& layout = *LayoutOf(kFileTableKind);
  RebuildRecordFile(Catalogue().fileDataName, layout, layout.recordLength, FileKeyOfBytes, CopyRecordInUse);
  if (!dbOk) return {};
  times.push_back(bench::Seconds() - start);

  OpenCatalogue(false, false);
  if (!Catalogue().catalogueOpen) return {};
  start = bench::Seconds();
  if (!FillWorkingIndex(kFileTableKind, kFileBySize)) return {};
  FlushAllRecordFiles();
  if (!dbOk || IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) != kFiles - kFiles / kDeleteEvery) return {};
  times.push_back(bench::Seconds() - start);
  CloseCatalogue();
  return times;
}

std::vector<double> RunSqlite(const std::string& directory, const bench::SqliteConfig& config,
                              int64_t pageMemory) {
  sqlite3* db = nullptr;
  const std::string path = directory + "/bench.db";
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return {};
  const auto exec = [&db](const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  std::vector<double> times;

  double start = bench::Seconds();
  if (!bench::ApplySqliteConfig(db, config, pageMemory) ||
      !exec("CREATE TABLE disks(id INTEGER PRIMARY KEY, record BLOB, name BLOB UNIQUE)") ||
      !exec("CREATE TABLE files(id INTEGER PRIMARY KEY, record BLOB, disk BLOB, name BLOB, size INTEGER)") ||
      !exec("CREATE INDEX files_disk ON files(disk)") || !exec("CREATE INDEX files_name ON files(name)"))
    return {};
  exec("BEGIN");
  sqlite3_stmt* addDisk = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO disks VALUES(?, ?, ?)", -1, &addDisk, nullptr);
  for (int d = 0; d < kFiles / kFilesPerDiskette; ++d) {
    karto::DiskRecord disk;
    disk.diskName = "DISK" + std::to_string(d);
    const karto::DiskBytes bytes = karto::ToBytes(disk);
    sqlite3_bind_int(addDisk, 1, d + 1);
    sqlite3_bind_blob(addDisk, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(addDisk, 3, disk.diskName.data(), static_cast<int>(disk.diskName.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(addDisk) != SQLITE_DONE) return {};
    sqlite3_reset(addDisk);
  }
  sqlite3_finalize(addDisk);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int32_t i = 1; i <= kFiles; ++i) {
    const karto::FileRecord file = MakeFile(i);
    const karto::FileBytes bytes = karto::ToBytes(file);
    const std::string name = karto::FileNameKey(file);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, file.diskName.data(), static_cast<int>(file.diskName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 4, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 5, file.size);
    if (sqlite3_step(insert) != SQLITE_DONE) return {};
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  const std::string remove = "DELETE FROM files WHERE id % " + std::to_string(kDeleteEvery) + " = 0";
  if (!exec(remove.c_str()) || !exec("COMMIT")) return {};
  sqlite3_close(db);
  times.push_back(bench::Seconds() - start);

  // Opening reads the schema and the table's size, as KARTO reads its headers.
  start = bench::Seconds();
  for (int round = 0; round < kOpenRounds; ++round) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || !bench::ApplySqliteConfig(db, config, pageMemory)) return {};
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(rowid) FROM files", -1, &count, nullptr);
    if (sqlite3_step(count) != SQLITE_ROW) return {};
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
  times.push_back(bench::Seconds() - start);

  start = bench::Seconds();
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || !bench::ApplySqliteConfig(db, config, pageMemory) ||
      !exec("VACUUM"))
    return {};
  times.push_back(bench::Seconds() - start);

  start = bench::Seconds();
  if (!exec("CREATE INDEX files_size ON files(size)")) return {};
  times.push_back(bench::Seconds() - start);
  sqlite3_close(db);
  return times;
}

}  // namespace

int main() {
  if (karto::InitPageCache() == 0) return 1;
  const int64_t pageMemory = karto::PageCacheBytes();
  karto::ReleasePageCache();
  const int runs = bench::RunsFromEnvironment(3);
  std::printf("catalogue: %d file records on %d diskettes, %d%% deleted before the rebuild\n",
              kFiles, kFiles / kFilesPerDiskette, 100 / kDeleteEvery);
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(pageMemory);
  const std::vector<bench::SideResult> results = bench::RunAgainstSqlite(
      RunKarto, peers,
      [&](const std::string& directory, const bench::SqliteConfig& peer) { return RunSqlite(directory, peer, pageMemory); },
      runs);
  bool ok = results[0].ok;
  for (std::size_t p = 0; p < peers.size(); ++p) {
    bench::PrintComparison({"build", "open+close x200", "rebuild", "sort by size"}, peers[p].label, results[0],
                           results[1 + p], bench::Cache::kWarm);
    ok = ok && results[1 + p].ok;
  }
  return ok ? 0 : 1;
}
