// A file list of one diskette with 10,000 files (style 3, the longest lines, with
// the condensed codes around every directory line) to a printer target that is a
// file, and that printer stream read by the page renderer into its page model. The
// goal is under a second each; and the whole list printed to the page renderer's
// program as the printer command, which writes it as a PDF. The peer does the same
// listing with SQLite and the same page memory: the diskette's row and its files'
// rows read in order through an index and formatted with the list's own line
// formats and printer codes into a file; both files must hold the same bytes.
// KARTO looks for ESC through the terminal's stand-in, so each look costs the
// system call it costs on a terminal.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/key_clock.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/record_operations.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "platform/mapped_drive.h"
#include "platform/drive.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "print/file_list.h"
#include "print/list_output.h"
#include "print/printer_codes.h"
#include "print/printer_stream.h"
#include "render/page_model.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kFilesPerDirectory = 100;

karto::DiskRecord MakeDisk() {
  karto::DiskRecord disk;
  disk.diskName = "BIG";
  disk.fileCount = kFiles;
  return disk;
}

// Gives both sides the same record for the same i, which the byte comparison in main rests on. For
// i = 4321: FILE4321.TXT in \DIR43, 159877 bytes, with a description because i is odd.
karto::FileRecord MakeFile(int i) {
  karto::FileRecord file;
  file.diskName = "BIG";
  file.fileName = "FILE" + std::to_string(i % 10000);
  file.extension = i % 3 ? "TXT" : "EXE";
  file.directory = "\\DIR" + std::to_string(i / kFilesPerDirectory);
  file.size = i * 37;
  // The DOS packed form, date in the high 16 bits and time in the low: year 1980 + 13, month 2,
  // day 3, 12:00.
  file.timeStamp = (((13 << 9) | (2 << 5) | 3) << 16) | (12 << 11);
  file.description = i % 2 ? "Beschreibung der Datei " + std::to_string(i) : "";
  return file;
}

// A file that cannot be opened gives an empty string, so callers have to treat empty as a failure.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns three times in the order main reads them: list to a file, stream to page model, list to
// PDF. An empty vector means failure. Filling the catalogue comes before the first timer.
std::vector<double> RunKarto(const std::string& directory, const std::string& listing) {
  using namespace karto;
  screen::SetPresenter(std::make_unique<bench::KeyClock>());
  dos::MountDrive(2, dos::MakeMappedDrive(directory, false));
  dos::SetCurrentDrive(2);
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  Catalogue().diskDataName = "C:\\BENCH.DSD";
  Catalogue().fileDataName = "C:\\BENCH.DFD";
  OpenCatalogue(true, false);
  if (!Catalogue().catalogueOpen) return {};
  int32_t number = 0;
  if (!AddDiskRecord(MakeDisk(), number)) return {};
  for (int i = 0; i < kFiles; ++i)
    if (!AddFileRecord(MakeFile(i), number)) return {};
  const std::string printed = directory + "/printer.prn";
  dos::SetPrinterTarget(printed);

  std::vector<double> times;
  double start = bench::Seconds();
  dos::Handle handle = dos::kNoHandle;
  // The dos calls return nonzero on an error, while the list writers and Close return true on
  // success, hence the mixed negations in these conditions.
  if (dos::BeginPrintJob() || dos::Open("LPT1", dos::OpenMode::kWrite, handle)) return {};
  ListOutput out(handle, true);
  // The order matters: header, body, close of the output, end of the job. The end of the job is
  // inside the timed phase.
  if (!WriteListHeader(out, "BIG", Settings().configRecord.FieldNames) || !WriteListBody(out, "BIG", kListBoth) ||
      !out.Close() || dos::EndPrintJob())
    return {};
  times.push_back(bench::Seconds() - start);

  const std::string stream = ReadAll(printed);
  // Kept for main, which compares it with the peer's list after the runs; each run overwrites it.
  // Reading and copying the stream fall between the timers.
  std::ofstream(listing, std::ios::binary) << stream;
  start = bench::Seconds();
  const render::PageModel model = render::ParsePrinterStream(stream, render::PageFormat{});
  std::size_t lines = 0;
  for (const render::Page& page : model.pages) lines += page.lines.size();
  // Every file takes a line of its own besides the headings, so fewer than 10,000 lines means that
  // part of the list was lost.
  if (lines < kFiles) return {};
  times.push_back(bench::Seconds() - start);

  // The same list printed with the page renderer as the printer: one job piped to
  // druckbild, which writes the PDF before the job ends.
  const std::string pdf = directory + "/liste.pdf";
  dos::SetPrinterTarget("|" + std::string(DRUCKBILD_EXECUTABLE) + " -o " + pdf);
  start = bench::Seconds();
  if (dos::BeginPrintJob() || dos::Open("LPT1", dos::OpenMode::kWrite, handle)) return {};
  ListOutput toRenderer(handle, true);
  if (!WriteListHeader(toRenderer, "BIG", Settings().configRecord.FieldNames) ||
      !WriteListBody(toRenderer, "BIG", kListBoth) || !toRenderer.Close() || dos::EndPrintJob())
    return {};
  times.push_back(bench::Seconds() - start);
  std::ifstream written(pdf, std::ios::binary);
  // A PDF starts with %PDF; an empty file fails here too, as peek then gives end of file.
  if (!written || written.peek() != '%') return {};
  CloseCatalogue();
  return times;
}

// The list as KARTO's printer target gets it: the list's printer codes and lines,
// CR LF after each line, gathered into writes of 8 KB by stdio.
struct PeerList {
  std::FILE* out;
  // Code numbers count from 1, the table from 0: Code(1) sends entry 0.
  void Code(int n) const { std::fputs(karto::ActivePrinterCodes()[n - 1].c_str(), out); }
  void Line(const std::string& text) const {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputs("\r\n", out);
  }
};

std::string Column(sqlite3_stmt* row, int column) {
  // SQLite gives a null pointer for an SQL NULL, from which a std::string must not be built. The
  // text is copied because the pointer does not outlive the next step.
  const unsigned char* text = sqlite3_column_text(row, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Returns a single time, the counterpart of RunKarto's first. Creating and filling the tables,
// with the commit, is done before the timer starts.
std::vector<double> RunSqlite(const std::string& directory, const bench::SqliteConfig& config, int64_t pageMemory,
                              const std::string& listing) {
  using namespace karto;
  sqlite3* db = nullptr;
  const std::string path = directory + "/bench.db";
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || !bench::ApplySqliteConfig(db, config, pageMemory)) return {};
  const auto exec = [&db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!exec("CREATE TABLE disks(id INTEGER PRIMARY KEY, record BLOB, name TEXT UNIQUE)") ||
      !exec("CREATE TABLE files(id INTEGER PRIMARY KEY, disk TEXT, name TEXT, ext TEXT, dir TEXT, size INTEGER,"
            " stamp INTEGER, descr TEXT)") ||
      !exec("CREATE INDEX files_disk ON files(disk)") || !exec("BEGIN"))
    return {};
  const DiskBytes diskBytes = ToBytes(MakeDisk());
  sqlite3_stmt* addDisk = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO disks(record, name) VALUES(?, 'BIG')", -1, &addDisk, nullptr);
  sqlite3_bind_blob(addDisk, 1, diskBytes.data(), static_cast<int>(diskBytes.size()), SQLITE_TRANSIENT);
  const bool diskAdded = sqlite3_step(addDisk) == SQLITE_DONE;
  sqlite3_finalize(addDisk);
  if (!diskAdded) return {};
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < kFiles; ++i) {
    const karto::FileRecord f = MakeFile(i);
    // Ids rise in the order of MakeFile, so ORDER BY id brings each directory's files back
    // together.
    sqlite3_bind_int(insert, 1, i + 1);
    sqlite3_bind_text(insert, 2, f.diskName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, f.fileName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, f.extension.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, f.directory.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 6, f.size);
    sqlite3_bind_int(insert, 7, f.timeStamp);
    sqlite3_bind_text(insert, 8, f.description.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) return {};
    // A stepped statement takes new bindings only after a reset.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (!exec("COMMIT")) return {};

  std::vector<double> times;
  const double start = bench::Seconds();
  std::FILE* out = std::fopen(listing.c_str(), "wb");
  if (!out) return {};
  const PeerList list{out};
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT record FROM disks WHERE name = 'BIG'", -1, &select, nullptr);
  // The size is checked first because DiskFromBytes gets a bare pointer and no length. The blob
  // belongs to the statement, so it is decoded before the finalize.
  if (sqlite3_step(select) != SQLITE_ROW || sqlite3_column_bytes(select, 0) != static_cast<int>(diskBytes.size()))
    return {};
  const DiskRecord disk = DiskFromBytes(static_cast<const uint8_t*>(sqlite3_column_blob(select, 0)));
  sqlite3_finalize(select);
  // From here on the sequence of codes and lines has to match what WriteListHeader and
  // WriteListBody put out, byte for byte, or main rejects the run.
  list.Code(kCodePica);
  list.Code(kCode6Lpi);
  std::fputs(ActivePrinterCodes()[kCodeLeftMargin - 1].c_str(), out);
  // Written on its own because fputs stops at a zero byte and cannot send one.
  std::fputc(0, out);
  for (const std::string& line : ListHeaderLines(disk, Settings().configRecord.FieldNames)) list.Line(line);

  sqlite3_prepare_v2(db, "SELECT name, ext, dir, size, stamp, descr FROM files WHERE disk = 'BIG' ORDER BY id", -1,
                     &select, nullptr);
  std::string previous;
  int rows = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    FileRecord file;
    file.diskName = disk.diskName;
    file.fileName = Column(select, 0);
    file.extension = Column(select, 1);
    file.directory = Column(select, 2);
    file.size = sqlite3_column_int(select, 3);
    file.timeStamp = sqlite3_column_int(select, 4);
    file.description = Column(select, 5);
    // The first row has no condensed print to end, but needs a blank line before its directory.
    // Later directories switch it off for their heading and on again: rows 0 to 99 are \DIR0, and
    // row 100 brings the first such change.
    if (rows == 0) {
      list.Line("");
      list.Line(DirectoryLine(file.directory));
      list.Code(kCodeCondensedOn);
    } else if (file.directory != previous) {
      list.Code(kCodeCondensedOff);
      list.Line(DirectoryLine(file.directory));
      list.Code(kCodeCondensedOn);
    }
    previous = file.directory;
    list.Line(FileLine(file, kListBoth));
    ++rows;
  }
  list.Line("");
  list.Code(kCodeCondensedOff);
  sqlite3_finalize(select);
  // fclose writes out what stdio still holds, so its result shows a late write error, and the
  // clock is read only after it.
  if (std::fclose(out) != 0 || rows != kFiles) return {};
  times.push_back(bench::Seconds() - start);
  sqlite3_close(db);
  return times;
}

}  // namespace

int main() {
  const int runs = bench::RunsFromEnvironment(5);
  // The cache is set up here only to learn its size, which the SQLite side gets as its page
  // memory, and is released before RunKarto sets up its own.
  if (karto::InitPageCache() == 0) return 1;
  const int64_t pageMemory = karto::PageCacheBytes();
  karto::ReleasePageCache();
  // The lists get a directory of their own, since they are compared after all runs are over.
  const std::string listings = bench::MakeTemporaryDirectory("karto-print-lists");
  if (listings.empty()) return 1;
  const std::string kartoListing = listings + "/karto.prn", peerListing = listings + "/peer.prn";
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(pageMemory);
  const std::vector<bench::SideResult> results = bench::RunAgainstSqlite(
      [&](const std::string& directory) { return RunKarto(directory, kartoListing); }, peers,
      [&](const std::string& directory, const bench::SqliteConfig& config) {
        return RunSqlite(directory, config, pageMemory, peerListing);
      },
      runs);
  const std::string kartoList = ReadAll(kartoListing);
  // Two missing files would both read as empty and compare equal, hence the first test. The peers
  // share one path, so the list compared is that of the last peer run.
  const bool sameList = !kartoList.empty() && kartoList == ReadAll(peerListing);
  bench::RemoveDirectory(listings);
  if (!sameList) {
    std::printf("print_bench: the two sides did not write the same list\n");
    return 1;
  }
  // Side 0 is KARTO and side 1 + p is peer p.
  const bench::SideResult& karto = results[0];
  // Must come before phaseSeconds is indexed below, as a failed run returns no times.
  if (!karto.ok) {
    std::printf("print_bench: the KARTO side failed\n");
    return 1;
  }
  std::printf("file list of %d files, style 3 (goal: under 1 s each)\n", kFiles);
  for (std::size_t p = 0; p < peers.size(); ++p)
    bench::PrintComparison({"list to a file target"}, peers[p].label + " select + the list's line formats",
                           bench::PhasesOf(karto, {0}), results[1 + p], bench::Cache::kWarm);
  std::printf("printer stream to page model: karto %.3f s\n", karto.phaseSeconds[1]);
  std::printf("list through the page renderer to PDF (one print job): karto %.3f s\n", karto.phaseSeconds[2]);
  return 0;
}
