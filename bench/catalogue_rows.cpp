/*
 * Generates the rows of a large test catalogue by arithmetic alone and stores them twice, as karto
 * record files and as an SQLite database. The diskette and file functions keep no state, so both
 * builders, the expected search count and the expected first rows draw on the same formulas, and a
 * changed formula reaches them together. The SQLite side also gets a view that lays out one
 * diskette's file list as text.
 */
#include "bench/catalogue_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bench/catalogue_builder.h"
#include "catalogue/day_number.h"
#include "catalogue/keys.h"
#include "platform/cp437.h"
#include "screens/config_record.h"

namespace bench {

namespace {

using namespace cp437_literals;

constexpr int kFilesPerDirectory = 100;
constexpr uint32_t kZipPerHundred = 1;

// The product wraps modulo 2^32, which unsigned arithmetic defines; as the factor is odd,
// different numbers give different results.
uint32_t Mixed(int32_t number) { return static_cast<uint32_t>(number) * 2654435761u; }

// Numbers the files from 1 across the catalogue, up to 1,000,000; starting at 0 would give the
// first file a mixed value of 0.
uint32_t MixedOf(int d, int n) { return Mixed(d * kFilesPerCatalogueDiskette + n + 1); }

// Goes by the mixed value and not by position, so the ZIP files are scattered over the diskettes.
bool IsZip(uint32_t mixed) { return (mixed >> 12) % 100 < kZipPerHundred; }

}  // namespace

// Zero padding makes name order equal number order, DISK000 to DISK099.
std::string CatalogueDiskName(int d) {
  char name[12];
  std::snprintf(name, sizeof name, "DISK%03d", d);
  return name;
}

karto::DiskRecord CatalogueDisk(int d) {
  karto::DiskRecord disk;
  disk.diskName = CatalogueDiskName(d);
  disk.capacity = 33554432;
  disk.freeBytes = 1048576 + d;
  disk.fileCount = kFilesPerCatalogueDiskette;
  disk.sourceDrive = 'A';
  disk.readDate = karto::ReadDateText(karto::DayNumber(1993, 2, 3));
  disk.userField1 = "Firma " + std::to_string(d);
  disk.userField2 = "Produkt " + std::to_string(d % 7);
  disk.userField3 = "Diskette " + std::to_string(d % 5 + 1);
  disk.userField4 = "Box " + std::to_string(d / 10);
  return disk;
}

// Sizes up to 3 MB, dates 1980 to 2107, the extension ZIP for one file in a hundred.
karto::FileRecord CatalogueFile(int d, int n) {
  static const char* const stems[] = {"READ", "SETUP", "CONF", "PROG", "DATA",
                                      "MAIN", "HELP", "TEXT", "GAME", "TOOL"};
  // ZIP is left out here, so that IsZip alone decides which files the search finds.
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "", "SYS", "HLP", "BAT"};
  // For d = 0, n = 0 the mixed value is 2654435761, which gives the stem and number SETUP235, the
  // extension BAT and 2435761 bytes.
  const uint32_t mixed = MixedOf(d, n);
  karto::FileRecord file;
  file.diskName = CatalogueDiskName(d);
  file.fileName = std::string(stems[mixed % 10]) + std::to_string((mixed >> 4) % 1000);
  file.fileName.resize(std::min<std::size_t>(file.fileName.size(), karto::kFileNameMax));
  file.extension = IsZip(mixed) ? "ZIP" : extensions[(mixed >> 12) % 8];
  file.directory = "\\DIR" + std::to_string(n / kFilesPerDirectory);
  file.size = static_cast<int32_t>(mixed % 3000000);
  // Packed DOS date: years since 1980 from bit 9, month from bit 5, day below. Days stop at 28 so
  // that they exist in every month. The mixed value 2654435761 gives year 99, month 2, day 6, that
  // is 6 February 2079.
  const uint32_t date = (((mixed >> 20) % 128) << 9) | ((1 + (mixed >> 8) % 12) << 5) | (1 + mixed % 28);
  // Hours from bit 11, minutes from bit 5, seconds in steps of two; the same mixed value gives
  // 15:37:42.
  const uint32_t time = (((mixed >> 16) % 24) << 11) | (((mixed >> 5) % 60) << 5) | ((mixed >> 11) % 30);
  file.timeStamp = static_cast<int32_t>((date << 16) | time);
  if (n % 2 == 1) file.description = "Beschreibung der Datei " + std::to_string(n);
  return file;
}

// Repeats the ZIP test of CatalogueFile without making the records, so the count matches the
// stored rows exactly.
int32_t CatalogueZipCount() {
  int32_t count = 0;
  for (int d = 0; d < kCatalogueDiskettes; ++d)
    for (int n = 0; n < kFilesPerCatalogueDiskette; ++n) count += IsZip(MixedOf(d, n)) ? 1 : 0;
  return count;
}

std::vector<std::string> FirstRowsBySize() {
  // The defaulted comparison goes by member order, so size must stay before number, which breaks
  // ties.
  struct Smallest {
    int32_t size, number;
    auto operator<=>(const Smallest&) const = default;
  };
  std::vector<Smallest> all;
  all.reserve(kCatalogueFiles);
  for (int d = 0; d < kCatalogueDiskettes; ++d)
    for (int n = 0; n < kFilesPerCatalogueDiskette; ++n)
      all.push_back({CatalogueFile(d, n).size, d * kFilesPerCatalogueDiskette + n});
  std::partial_sort(all.begin(), all.begin() + kListRows, all.end());
  std::vector<std::string> rows;
  for (int i = 0; i < kListRows; ++i) {
    // Undoes d * 10000 + n: number 250003 is file 3 of diskette 25.
    const karto::FileRecord file =
        CatalogueFile(all[i].number / kFilesPerCatalogueDiskette, all[i].number % kFilesPerCatalogueDiskette);
    std::string row = "  " + file.fileName;
    row.resize(12, ' ');
    row += file.extension;
    row.resize(17, ' ');
    rows.push_back(row + file.description);
  }
  return rows;
}

bool BuildKartoCatalogue(const std::string& folder) {
  std::filesystem::create_directories(std::filesystem::path(folder) / kCatalogueFolder);
  return BuildCatalogue(folder, kCatalogueName,
                        {kCatalogueDiskettes, kFilesPerCatalogueDiskette, CatalogueDisk, CatalogueFile});
}

namespace {

// The file list of one diskette as the list writes it to a text file (style 3,
// "Beides", no printer codes), one row per line; the text-file output of the
// sqlite3 program ends each with CR LF. A row that starts a directory carries the
// directory line before the file's. Numbers with thousands marks and the packed
// DOS date and time are formatted here, as the list formats them.
std::string ListingView(const std::string& diskName) {
  // The %s is a slot for a column name, filled by `marked`; 33554432 comes out as 33.554.432.
  const std::string thousands = "replace(printf('%,d', %s), ',', '.')";
  const auto marked = [&](const std::string& column) {
    std::string text = thousands;
    return text.replace(text.find("%s"), 2, column);
  };
  const std::string dashes50(50, '-');
  // hex(zeroblob(k)) yields k pairs of zeros, so the replace draws k dashes, 34 for a
  // seven-character name. In the arm for the files, lag(dir) is NULL on the diskette's first row,
  // which adds a blank line. Where it differs from dir, a directory starts, and its line, filled
  // with dashes to 50 characters, goes before the file's. The seconds of the stamp are not shown.
  return "CREATE VIEW listing AS "
         "WITH d AS (SELECT * FROM disks WHERE name = '" + diskName + "') "
         "SELECT '' FROM d "
         "UNION ALL SELECT '  " + std::string("Datei-Liste für Diskette: "_cp) +
         "' || name || '  [Eingelesen von ' || source || ' am ' || readdate || ']' FROM d "
         "UNION ALL SELECT '  ' || replace(hex(zeroblob(length(name) + 27)), '00', '-') FROM d "
         "UNION ALL SELECT '' FROM d "
         "UNION ALL SELECT '  [ Dateien: ' || filecount || ' - " + std::string("Kapazität: "_cp) + "' || " +
         marked("capacity") + " || ' Bytes, davon frei: ' || " + marked("free") + " || ' Bytes ]' FROM d "
         "UNION ALL SELECT '' FROM d "
         "UNION ALL SELECT '  ' || printf('%-12.12s', caption) || ': ' || "
         "CASE k WHEN 1 THEN field1 WHEN 2 THEN field2 WHEN 3 THEN field3 ELSE field4 END "
         "FROM fieldnames, d "
         "UNION ALL SELECT "
         "CASE WHEN previous IS NULL THEN char(13, 10) ELSE '' END || "
         "CASE WHEN previous IS dir THEN '' ELSE '  ' || substr(dir || '" + dashes50 + "', 1, 50) || char(13, 10) END || "
         "'    ' || printf('%-9.9s%-3.3s%10s  ', name, ext, " + marked("size") + ") || "
         "printf('%02d.%02d.%02d %02d:%02d', (stamp >> 16) & 31, (stamp >> 21) & 15, "
         "(1980 + ((stamp >> 25) & 127)) % 100, (stamp >> 11) & 31, (stamp >> 5) & 63) || "
         "'  ' || printf('%-60.60s', descr) "
         "FROM (SELECT *, lag(dir) OVER (ORDER BY id) AS previous FROM files WHERE disk = '" + diskName + "') "
         "UNION ALL SELECT '' FROM d";
}

}  // namespace

bool BuildSqliteCatalogue(const std::string& path) {
  sqlite3* db = nullptr;
  const auto exec = [&db](const std::string& sql) {
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "sqlite: %s\n", message != nullptr ? message : "?");
    sqlite3_free(message);
    return ok;
  };
  // The chain stops at the first failure. BEGIN comes last so that the rows below share one
  // transaction instead of a commit for each.
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            exec("CREATE TABLE disks(name TEXT PRIMARY KEY, source TEXT, readdate TEXT, filecount INTEGER, "
                 "capacity INTEGER, free INTEGER, field1 TEXT, field2 TEXT, field3 TEXT, field4 TEXT)") &&
            exec("CREATE TABLE fieldnames(k INTEGER PRIMARY KEY, caption TEXT)") &&
            exec("CREATE TABLE files(id INTEGER PRIMARY KEY, disk TEXT, key TEXT, name TEXT, ext TEXT, dir TEXT, "
                 "size INTEGER, stamp INTEGER, descr TEXT)") &&
            exec("CREATE INDEX files_disk ON files(disk)") && exec("CREATE INDEX files_name ON files(key)") &&
            exec("CREATE TABLE result(key TEXT, id INTEGER, PRIMARY KEY(key, id)) WITHOUT ROWID") &&
            exec(ListingView(CatalogueDiskName(kListedDiskette))) && exec("BEGIN");
  const karto::ConfigRecord config = karto::DefaultConfig(true);
  for (int k = 1; k <= 4 && ok; ++k) {
    sqlite3_stmt* caption = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO fieldnames VALUES(?, ?)", -1, &caption, nullptr);
    sqlite3_bind_int(caption, 1, k);
    sqlite3_bind_text(caption, 2, config.FieldNames[k - 1].c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(caption) == SQLITE_DONE;
    sqlite3_finalize(caption);
  }
  sqlite3_stmt* addDisk = nullptr;
  sqlite3_stmt* addFile = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO disks VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &addDisk, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &addFile, nullptr);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because some values are temporaries that
  // are gone before the step.
  const auto text = [](sqlite3_stmt* statement, int column, const std::string& value) {
    sqlite3_bind_text(statement, column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  int32_t id = 0;
  for (int d = 0; d < kCatalogueDiskettes && ok; ++d) {
    const karto::DiskRecord disk = CatalogueDisk(d);
    text(addDisk, 1, disk.diskName);
    text(addDisk, 2, std::string(1, disk.sourceDrive));
    // The read-in date as the list shows it: one line per list, formatted once here.
    text(addDisk, 3, karto::FormatDate(karto::DayNumberOfReadDate(disk.readDate), "dd.mm.yy"));
    sqlite3_bind_int(addDisk, 4, disk.fileCount);
    sqlite3_bind_int(addDisk, 5, disk.capacity);
    sqlite3_bind_int(addDisk, 6, disk.freeBytes);
    for (int k = 1; k <= 4; ++k) text(addDisk, 6 + k, disk.UserField(k));
    ok = sqlite3_step(addDisk) == SQLITE_DONE;
    sqlite3_reset(addDisk);
    for (int n = 0; n < kFilesPerCatalogueDiskette && ok; ++n) {
      const karto::FileRecord file = CatalogueFile(d, n);
      // Ids run from 1 in the order the files are made; the view orders by them to find where a
      // directory starts.
      sqlite3_bind_int(addFile, 1, ++id);
      text(addFile, 2, file.diskName);
      text(addFile, 3, karto::FileNameKey(file));
      text(addFile, 4, file.fileName);
      text(addFile, 5, file.extension);
      text(addFile, 6, file.directory);
      sqlite3_bind_int(addFile, 7, file.size);
      // Stamps from 2044 on have the top bit set and are negative as int32_t; the cast stores them
      // as positive numbers.
      sqlite3_bind_int64(addFile, 8, static_cast<uint32_t>(file.timeStamp));
      text(addFile, 9, file.description);
      ok = sqlite3_step(addFile) == SQLITE_DONE;
      sqlite3_reset(addFile);
    }
  }
  // Statements are finalized before the close, since sqlite3_close refuses while they are open.
  // After a failure COMMIT is skipped, and closing rolls an open transaction back.
  sqlite3_finalize(addDisk);
  sqlite3_finalize(addFile);
  ok = ok && exec("COMMIT");
  sqlite3_close(db);
  return ok;
}

}  // namespace bench
