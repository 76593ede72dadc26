// The read-in at scale: a 2.88 MB diskette with about 1,000 files in nested
// directories and a FAT16 image with 10,000 files in 250 directories, each read into
// a fresh catalogue ("Einlesen"). No program does the same work, so the peer is made
// of real tools: `mdir -/ -a` lists the image and SQLite stores the listed files and
// the diskette with the catalogue's keys and durability (one commit with
// synchronous=FULL, as the read-in ends with a flush that syncs). The listing alone
// is reported too. KARTO mounts its drives through the drive map's mapped drives and
// takes keys from a presenter that polls and draws as the terminal does, as the
// program does; the peer's process start is inside its timer, as the read-in's
// catalogue is opened outside KARTO's (both before the key).
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/fat_images.h"
#include "bench/key_clock.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/records.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"
#include "readin/drives.h"
#include "readin/read_in.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "ui/palette.h"

namespace {

using Layout = bench::ImageLayout;
constexpr const Layout& kDiskette = bench::kNestedDiskette;
constexpr const Layout& kFat16 = bench::kFat16Image;
using bench::FileCount;
using bench::MakeImage;

std::vector<double> RunKarto(const std::string& images, const std::string& directory) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeMappedDrive(directory, false));
  dos::SetCurrentDrive(2);
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  SetPalette(1);
  Settings().ArchiveMode = ArchiveAll;
  auto presenter = std::make_unique<bench::KeyClock>();
  bench::KeyClock& keys = *presenter;
  screen::SetPresenter(std::move(presenter));
  std::vector<double> times;
  for (const Layout* layout : {&kDiskette, &kFat16}) {
    const std::string base = std::string("C:\\") + layout->image;
    Catalogue().diskDataName = base.substr(0, base.size() - 4) + ".DSD";
    Catalogue().fileDataName = base.substr(0, base.size() - 4) + ".DFD";
    OpenCatalogue(true, false);
    if (!Catalogue().catalogueOpen) return {};
    dos::MountDrive(0, dos::MakeMappedDrive(images + "/" + layout->image, false));
    ScanDrives();
    keys.PushWhenWaiting(screen::MakeKey(0, 'A'));  // drive A:, then F2
    keys.PushWhenWaiting(screen::MakeKey(60, 0));
    const double start = bench::Seconds();
    ReadInDiskette();
    times.push_back(bench::Seconds() - start);
    if (keys.PendingKeys() + keys.LaterKeys() != 0 || RecordsInUse(Catalogue().FileTable) != FileCount(*layout))
      return {};
    CloseCatalogue();
  }
  return times;
}

// The slash option lists subdirectories as well, and the two colons stand for the image named by
// -i. Both peers use this command, so they measure the same listing.
std::string MdirCommand(const std::string& images, const Layout& layout) {
  return "MTOOLS_SKIP_CHECK=1 mdir -/ -a -i '" + images + "/" + layout.image + "' ::";
}

std::vector<double> RunMdir(const std::string& images) {
  std::vector<double> times;
  for (const Layout* layout : {&kDiskette, &kFat16}) {
    const double start = bench::Seconds();
    if (!bench::RunCommand(MdirCommand(images, *layout) + " >/dev/null")) return {};
    times.push_back(bench::Seconds() - start);
  }
  return times;
}

// One line of a directory listing as a file record; false for anything else
// (headings, totals, directories).
bool ParseListedFile(const std::string& line, const std::string& directory, karto::FileRecord& file) {
  // "NAME     EXT      SIZE YYYY-MM-DD  HH:MM"
  if (line.size() < 40 || line[0] == ' ' || line.find("<DIR>") != std::string::npos) return false;
  const auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // Fixed columns: name from 0, extension from 9, size from 12 to 22, date from 24, time from 36.
  file.fileName = trimmed(line.substr(0, 8));
  file.extension = trimmed(line.substr(9, 3));
  file.directory = directory;
  std::string size;
  // Only digits are kept, so a size printed in groups, such as 1 234, is read as 1234.
  for (char c : line.substr(12, 11))
    if (c >= '0' && c <= '9') size += c;
  // A line without a digit in the size columns is not a file.
  if (size.empty()) return false;
  file.size = static_cast<int32_t>(std::stol(size));
  // atoi stops at the first character that is no digit, so each number ends at its dash, colon or
  // blank.
  const int year = std::atoi(line.c_str() + 24), month = std::atoi(line.c_str() + 29), day = std::atoi(line.c_str() + 32);
  const int hour = std::atoi(line.c_str() + 36), minute = std::atoi(line.c_str() + 39);
  // The DOS layout with the seconds left at 0, since the listing shows minutes only. 1993-02-03
  // 12:30 gives 6723 in the upper 16 bits and 25536 in the lower.
  file.timeStamp = static_cast<int32_t>(((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) |
                                        (minute << 5));
  return true;
}

// Times the whole job for each image, from opening a new database to closing it. The listing is
// read from a pipe while rows are inserted, and one transaction covers files and diskette.
std::vector<double> RunMdirSqlite(const std::string& images, const std::string& directory,
                                  const bench::SqliteConfig& config, int64_t pageMemory) {
  std::vector<double> times;
  for (const Layout* layout : {&kDiskette, &kFat16}) {
    const double start = bench::Seconds();
    sqlite3* db = nullptr;
    const std::string path = directory + "/" + layout->image + ".db";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return {};
    const auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    // UNIQUE makes SQLite build an index on the diskette name, so there are three keys besides the
    // ids: diskette name, file by diskette and file by name.
    if (!bench::ApplySqliteConfig(db, config, pageMemory) ||
        !exec("CREATE TABLE disks(id INTEGER PRIMARY KEY, record BLOB, name BLOB UNIQUE)") ||
        !exec("CREATE TABLE files(id INTEGER PRIMARY KEY, record BLOB, disk BLOB, name BLOB)") ||
        !exec("CREATE INDEX files_disk ON files(disk)") || !exec("CREATE INDEX files_name ON files(name)") ||
        !exec("BEGIN"))
      return {};
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO files(record, disk, name) VALUES(?, ?, ?)", -1, &insert, nullptr);
    FILE* listing = popen(MdirCommand(images, *layout).c_str(), "r");
    if (listing == nullptr) return {};
    char line[512];
    std::string directoryName = "\\";
    int32_t files = 0;
    while (std::fgets(line, sizeof line, listing) != nullptr) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.rfind("Directory for ::", 0) == 0) {
        directoryName = text.substr(16);
        for (char& c : directoryName) c = c == '/' ? '\\' : c;
        if (directoryName.back() != '\\') directoryName += '\\';
        continue;
      }
      karto::FileRecord file;
      file.diskName = "BENCH";
      if (!ParseListedFile(text, directoryName, file)) continue;
      // Record and key come from the catalogue's own functions, so SQLite stores the same bytes.
      const karto::FileBytes bytes = karto::ToBytes(file);
      const std::string name = karto::FileNameKey(file);
      // SQLite must copy the blobs, since these buffers end with the pass.
      sqlite3_bind_blob(insert, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 2, file.diskName.data(), static_cast<int>(file.diskName.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) return {};
      sqlite3_reset(insert);
      ++files;
    }
    // pclose returns the exit status of mdir, so a listing that broke off fails here, as does a
    // wrong number of parsed files.
    if (pclose(listing) != 0 || files != FileCount(*layout)) return {};
    sqlite3_finalize(insert);
    // The diskette comes last because its file count is known only after the listing.
    karto::DiskRecord disk;
    disk.diskName = "BENCH";
    disk.fileCount = static_cast<uint16_t>(files);
    const karto::DiskBytes diskBytes = karto::ToBytes(disk);
    sqlite3_stmt* addDisk = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO disks(record, name) VALUES(?, 'BENCH')", -1, &addDisk, nullptr);
    sqlite3_bind_blob(addDisk, 1, diskBytes.data(), static_cast<int>(diskBytes.size()), SQLITE_TRANSIENT);
    const bool added = sqlite3_step(addDisk) == SQLITE_DONE;
    sqlite3_finalize(addDisk);
    // The commit lies inside the timed part, so the cost of making the data durable counts.
    if (!added || !exec("COMMIT")) return {};
    // Both statements are finalized by now; sqlite3_close would refuse to close with one still
    // open.
    sqlite3_close(db);
    times.push_back(bench::Seconds() - start);
  }
  return times;
}

}  // namespace

int main() {
  const std::string images = bench::MakeTemporaryDirectory("karto-readin-images");
  if (images.empty()) return 1;
  if (!MakeImage(images, kDiskette) || !MakeImage(images, kFat16)) {
    std::printf("readin: the images could not be made (mkfs.fat and mtools needed)\n");
    bench::RemoveDirectory(images);
    return 1;
  }
  // The images were just written; their write-back must not fall into a phase.
  bench::RunCommand("sync");
  if (karto::InitPageCache() == 0) return 1;
  const int64_t pageMemory = karto::PageCacheBytes();
  karto::ReleasePageCache();
  const int runs = bench::RunsFromEnvironment(5);
  std::printf("readin: 2.88 MB image with 999 files in 111 directories; FAT16 image with "
              "10,000 files in 250 directories\n");
  const std::vector<std::string> phases = {"read-in 2.88 MB", "read-in FAT16"};
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(pageMemory);
  std::vector<bench::Side> sides = {[&](const std::string& directory) { return RunKarto(images, directory); },
                                    [&](const std::string&) { return RunMdir(images); }};
  for (const bench::SqliteConfig& peer : peers)
    sides.push_back([&](const std::string& directory) { return RunMdirSqlite(images, directory, peer, pageMemory); });
  const std::vector<bench::SideResult> results = bench::RunSidesInTurn(sides, runs);
  bool ok = true;
  for (std::size_t p = 0; p < peers.size(); ++p) {
    bench::PrintComparison(phases, "mdir -/ -a + " + peers[p].label, results[0], results[2 + p], bench::Cache::kWarm);
    ok = ok && results[2 + p].ok;
  }
  bench::PrintComparison(phases, "mdir -/ -a (listing only)", results[0], results[1], bench::Cache::kWarm);
  bench::RemoveDirectory(images);
  return ok && results[0].ok && results[1].ok ? 0 : 1;
}
