// A file list of one diskette with 10,000 files (style 3, the longest lines, with
// the condensed codes around every directory line) to a printer target that is a
// file, and that printer stream read by the page renderer into its page model. The
// goal is under a second each; and the whole list printed to the page renderer's
// program as the printer command, which writes it as a PDF. The peer does the same listing with SQLite: the
// diskette's rows read in order through an index and formatted by snprintf into a
// file of the same lines.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/record_operations.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "print/file_list.h"
#include "print/list_output.h"
#include "render/page_model.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kFilesPerDirectory = 100;

karto::FileRecord MakeFile(int i) {
  karto::FileRecord file;
  file.diskName = "BIG";
  file.fileName = "FILE" + std::to_string(i % 10000);
  file.extension = i % 3 ? "TXT" : "EXE";
  file.directory = "\\DIR" + std::to_string(i / kFilesPerDirectory);
  file.size = i * 37;
  file.timeStamp = (((13 << 9) | (2 << 5) | 3) << 16) | (12 << 11);
  file.description = i % 2 ? "Beschreibung der Datei " + std::to_string(i) : "";
  return file;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<double> RunKarto(const std::string& directory) {
  using namespace karto;
  screen::SetPresenter(std::make_unique<screen::HeadlessPresenter>());
  dos::MountDrive(2, dos::MakeDirectoryDrive(directory));
  dos::SetCurrentDrive(2);
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  Catalogue().diskDataName = "C:\\BENCH.DSD";
  Catalogue().fileDataName = "C:\\BENCH.DFD";
  OpenCatalogue(true, false);
  if (!Catalogue().catalogueOpen) return {};
  DiskRecord disk;
  disk.diskName = "BIG";
  disk.fileCount = kFiles;
  int32_t number = 0;
  if (!AddDiskRecord(disk, number)) return {};
  for (int i = 0; i < kFiles; ++i)
    if (!AddFileRecord(MakeFile(i), number)) return {};
  const std::string printed = directory + "/printer.prn";
  dos::SetPrinterTarget(printed);

  std::vector<double> times;
  double start = bench::Seconds();
  dos::Handle handle = dos::kNoHandle;
  if (dos::BeginPrintJob() || dos::Open("LPT1", dos::OpenMode::kWrite, handle)) return {};
  ListOutput out(handle, true);
  if (!WriteListHeader(out, "BIG", Settings().configRecord.FieldNames) || !WriteListBody(out, "BIG", kListBoth) ||
      !out.Close() || dos::EndPrintJob())
    return {};
  times.push_back(bench::Seconds() - start);

  const std::string stream = ReadAll(printed);
  start = bench::Seconds();
  const render::PageModel model = render::ParsePrinterStream(stream, render::PageFormat{});
  std::size_t lines = 0;
  for (const render::Page& page : model.pages) lines += page.lines.size();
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
  if (!written || written.peek() != '%') return {};
  CloseCatalogue();
  return times;
}

std::vector<double> RunSqlite(const std::string& directory, const bench::SqliteConfig& config) {
  sqlite3* db = nullptr;
  const std::string path = directory + "/bench.db";
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || !bench::ApplySqliteConfig(db, config, 8 << 20)) return {};
  const auto exec = [&db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!exec("CREATE TABLE files(id INTEGER PRIMARY KEY, disk TEXT, name TEXT, ext TEXT, dir TEXT, size INTEGER,"
            " stamp INTEGER, descr TEXT)") ||
      !exec("CREATE INDEX files_disk ON files(disk)") || !exec("BEGIN"))
    return {};
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < kFiles; ++i) {
    const karto::FileRecord f = MakeFile(i);
    sqlite3_bind_int(insert, 1, i + 1);
    sqlite3_bind_text(insert, 2, f.diskName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, f.fileName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, f.extension.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, f.directory.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 6, f.size);
    sqlite3_bind_int(insert, 7, f.timeStamp);
    sqlite3_bind_text(insert, 8, f.description.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) return {};
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (!exec("COMMIT")) return {};

  std::vector<double> times;
  const double start = bench::Seconds();
  std::FILE* out = std::fopen((directory + "/list.prn").c_str(), "wb");
  if (!out) return {};
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, ext, dir, size, stamp, descr FROM files WHERE disk = 'BIG' ORDER BY id", -1,
                     &select, nullptr);
  std::string previous;
  int rows = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    const std::string dir = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    if (dir != previous) std::fprintf(out, "\x12  %-50.50s\r\n\x1B\x0F", dir.c_str());
    previous = dir;
    const int stamp = sqlite3_column_int(select, 4);
    std::fprintf(out, "    %-9s%-3s%10d  %02d.%02d.%02d %02d:%02d  %-60s\r\n", sqlite3_column_text(select, 0),
                 sqlite3_column_text(select, 1), sqlite3_column_int(select, 3), (stamp >> 16) & 31,
                 (stamp >> 21) & 15, ((stamp >> 25) + 80) % 100, (stamp >> 11) & 31, (stamp >> 5) & 63,
                 sqlite3_column_text(select, 5));
    ++rows;
  }
  sqlite3_finalize(select);
  if (std::fclose(out) != 0 || rows != kFiles) return {};
  times.push_back(bench::Seconds() - start);
  sqlite3_close(db);
  return times;
}

}  // namespace

int main() {
  const int runs = bench::RunsFromEnvironment(5);
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(8 << 20);
  const std::vector<bench::SideResult> results = bench::RunAgainstSqlite(
      RunKarto, peers, [](const std::string& directory, const bench::SqliteConfig& config) {
        return RunSqlite(directory, config);
      }, runs);
  const bench::SideResult& karto = results[0];
  if (!karto.ok) {
    std::printf("print_bench: the KARTO side failed\n");
    return 1;
  }
  std::printf("file list of %d files, style 3 (goal: under 1 s each)\n", kFiles);
  for (std::size_t p = 0; p < peers.size(); ++p)
    bench::PrintComparison({"list to a file target"}, peers[p].label + " select + snprintf",
                           bench::PhasesOf(karto, {0}), results[1 + p], bench::Cache::kWarm);
  std::printf("printer stream to page model: karto %.3f s\n", karto.phaseSeconds[1]);
  std::printf("list through the page renderer to PDF (one print job): karto %.3f s\n", karto.phaseSeconds[2]);
  return 0;
}
