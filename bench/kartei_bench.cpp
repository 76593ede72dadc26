// kartei against its peers, each side a process started the way a user starts it.
//
// Read-in: 1,000 images of 1.44 MB with 100 files each (one tree copied, each
// copy with a serial number of its own), warm in the page cache, read into a
// fresh catalogue by `kartei einlesen`, against a shell loop of `mdir -/ -a` over
// the same images whose listing awk turns into CSV rows that the sqlite3 program
// imports into a table.
//
// Export: kartei ausgeben against the sqlite3 program: a catalogue of 1,000,000 files
// (10,000 diskettes of 100) written out as CSV, both as processes started the
// way a user starts them, with the page cache warm (each side once before it is
// timed). The peer holds the same rows in one table with an index on the
// diskette and writes them in the same order with `sqlite3 -csv -header`; its
// date and time are stored as the text the export writes, so it formats nothing.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/catalogue_builder.h"
#include "kartei/record_rows.h"

namespace {

constexpr int kDiskettes = 10000;
constexpr int kFilesPerDiskette = 100;

uint32_t Mixed(int32_t number) { return static_cast<uint32_t>(number) * 2654435761u; }

std::string DiskName(int d) {
  char name[12];
  std::snprintf(name, sizeof name, "DISK%05d", d);
  return name;
}

// File `number` of diskette `d`, made again from the numbers alone; one in three
// has a description, some with a comma or quotes that CSV must quote.
karto::FileRecord MakeFile(int d, int number) {
  static const char* const stems[] = {"READ", "SETUP", "CONF", "PROG", "DATA", "MAIN", "HELP", "TEXT"};
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "", "SYS", "HLP", "BAT"};
  const uint32_t mixed = Mixed(d * kFilesPerDiskette + number + 1);
  karto::FileRecord file;
  file.diskName = DiskName(d);
  file.fileName = std::string(stems[mixed % 8]) + std::to_string(number);
  file.extension = extensions[(mixed >> 4) % 8];
  file.directory = number < 50 ? "\\" : "\\PROG\\SUB";
  file.size = static_cast<int32_t>((mixed >> 3) & 0xFFFFF);
  const uint32_t date = (((mixed >> 20) % 40) << 9) | ((1 + (mixed >> 8) % 12) << 5) | (1 + mixed % 28);
  const uint32_t time = (((mixed >> 16) % 24) << 11) | (((mixed >> 5) % 60) << 5) | ((mixed >> 11) % 30);
  file.timeStamp = static_cast<int32_t>((date << 16) | time);
  if (mixed % 3 == 0) file.description = "Programm " + std::to_string(mixed % 1000) + ", Version \"2\"";
  if (number % 10 == 9) file.archiveName = "PAKET.ZIP";
  return file;
}

bool BuildKarto(const std::string& directory) {
  const auto disk = [](int d) {
    karto::DiskRecord disk;
    disk.diskName = DiskName(d);
    disk.capacity = 1457664;
    disk.sourceDrive = 'A';
    disk.fileCount = kFilesPerDiskette;
    return disk;
  };
  return bench::BuildCatalogue(directory, "C:\\KAT", {kDiskettes, kFilesPerDiskette, disk, MakeFile});
}

bool BuildSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  const auto exec = [&db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      !exec("CREATE TABLE files(disk TEXT, directory TEXT, name TEXT, extension TEXT, size INTEGER,"
            " date TEXT, time TEXT, archive TEXT, description TEXT)") ||
      !exec("CREATE INDEX files_disk ON files(disk)") || !exec("BEGIN")) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  bool ok = true;
  for (int d = 0; d < kDiskettes && ok; ++d)
    for (int f = 0; f < kFilesPerDiskette && ok; ++f) {
      const karto::FileRecord file = MakeFile(d, f);
      const std::string texts[] = {file.diskName, file.directory, file.fileName, file.extension, "",
                                   karto::IsoDate(file.timeStamp), karto::IsoTime(file.timeStamp),
                                   file.archiveName, file.description};
      for (int column = 0; column < 9; ++column)
        if (column == 4)
          sqlite3_bind_int(insert, 5, file.size);
        else
          sqlite3_bind_text(insert, column + 1, texts[column].data(), static_cast<int>(texts[column].size()),
                            SQLITE_TRANSIENT);
      ok = sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
  sqlite3_finalize(insert);
  ok = ok && exec("COMMIT");
  sqlite3_close(db);
  return ok;
}

// Runs a program in `directory` with its standard output in `outFile`; the time
// it took and its peak memory, or false when it failed.
bool RunProgram(const std::vector<std::string>& argv, const std::string& directory, const std::string& outFile,
                double& seconds, double& megabytes) {
  const double start = bench::Seconds();
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(directory.c_str()) != 0) _exit(125);
    setenv("KARTO_HOME", directory.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(126);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return false;
  seconds = bench::Seconds() - start;
  megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::size_t CountLines(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return 0;
  std::size_t lines = 0;
  for (int ch; (ch = std::fgetc(in)) != EOF;) lines += ch == '\n' ? 1 : 0;
  std::fclose(in);
  return lines;
}

}  // namespace

constexpr int kImages = 1000;

// The images: one made by mkfs.fat and mcopy with 100 files in two folders,
// copied with the serial number (boot sector offset 39) changed.
bool BuildImages(const std::string& directory) {
  const std::string make =
      "cd '" + directory + "' && export MTOOLS_SKIP_CHECK=1 && mkdir -p imgs src/SUB && "
      "for i in $(seq 1 60); do head -c $((i * 97)) /dev/urandom > src/F$i.DAT; done && "
      "for i in $(seq 1 40); do head -c $((i * 131)) /dev/urandom > src/SUB/S$i.TXT; done && "
      "mkfs.fat -C base.img 1440 >/dev/null && mcopy -s -i base.img src/* :: >/dev/null";
  if (!bench::RunCommand(make)) return false;
  std::FILE* in = std::fopen((directory + "/base.img").c_str(), "rb");
  if (in == nullptr) return false;
  std::vector<unsigned char> image(1474560);
  const bool read = std::fread(image.data(), 1, image.size(), in) == image.size();
  std::fclose(in);
  if (!read) return false;
  for (int i = 0; i < kImages; ++i) {
    const uint32_t serial = 0x10000000u + static_cast<uint32_t>(i);
    for (int b = 0; b < 4; ++b) image[39 + b] = static_cast<unsigned char>(serial >> (8 * b));
    char name[64];
    std::snprintf(name, sizeof name, "/imgs/D%04d.img", i);
    std::FILE* out = std::fopen((directory + name).c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (std::fclose(out) != 0 || !written) return false;
  }
  return true;
}

// One side of a comparison: the program, where its standard output goes, and a
// shell command run before each of its runs, untimed.
struct Side {
  std::vector<std::string> argv;
  std::string outFile;
  std::string fresh = "true";
};

// Both sides `runs` times after one run each that warms the cache, taking turns
// run by run so that a change of the machine's load falls on both alike.
std::pair<bench::SideResult, bench::SideResult> MeasureInTurn(const Side& karto, const Side& peer,
                                                              const std::string& directory, int runs) {
  bench::SideResult results[2];
  std::vector<double> times[2];
  const Side* sides[2] = {&karto, &peer};
  for (int run = 0; run <= runs; ++run)
    for (int s = 0; s < 2; ++s) {
      double seconds = 0, megabytes = 0;
      if (!bench::RunCommand("cd '" + directory + "' && " + sides[s]->fresh) ||
          !RunProgram(sides[s]->argv, directory, sides[s]->outFile, seconds, megabytes))
        return {};
      if (run == 0) continue;
      times[s].push_back(seconds);
      results[s].peakMegabytes = std::max(results[s].peakMegabytes, megabytes);
    }
  for (int s = 0; s < 2; ++s) {
    results[s].phaseSeconds = {bench::Median(times[s])};
    results[s].runs = runs;
    results[s].ok = true;
  }
  return {results[0], results[1]};
}

void CompareReadIn(int runs) {
  const std::string directory = bench::MakeTemporaryDirectory("kartei-readin-bench");
  if (!BuildImages(directory)) {
    std::printf("benchmark failed (building the images)\n");
    bench::RemoveDirectory(directory);
    return;
  }
  const std::string loop = R"(for f in imgs/*.img; do echo "#$f"; mdir -/ -a -i "$f" ::; done | )"
      R"(awk '/^#/ { disk = substr($0, 2); next } )"
      R"(NF >= 4 && !/Directory for|bytes free|files +[0-9]+ bytes/ )"
      R"({ gsub(/"/, "\"\""); print "\"" disk "\",\"" $0 "\"" }' > list.csv && )"
      R"(sqlite3 peer.db 'CREATE TABLE listing(disk TEXT, line TEXT)' '.import --csv list.csv listing')";
  const auto [karto, peer] = MeasureInTurn(
      {{KARTEI_EXECUTABLE, "einlesen", "--anlegen", "KAT", "imgs"}, directory + "/readin.out", "rm -f KAT.*"},
      {{"bash", "-c", "export MTOOLS_SKIP_CHECK=1; " + loop}, directory + "/readin.out", "rm -f peer.db list.csv"},
      directory, runs);
  bench::PrintComparison({"read in 1,000 images of 100 files"}, "mdir -/ -a loop + awk + sqlite3 .import",
                         karto, peer, bench::Cache::kWarm);
  const std::string count = "cd '" + directory + "' && sqlite3 peer.db 'SELECT count(*) FROM listing'";
  std::printf("rows stored by the peer: ");
  std::fflush(stdout);
  if (!bench::RunCommand(count)) std::printf("?\n");
  bench::RemoveDirectory(directory);
}

int main() {
  CompareReadIn(bench::RunsFromEnvironment(3));
  const std::string directory = bench::MakeTemporaryDirectory("kartei-bench");
  const std::string database = directory + "/kat.db";
  std::printf("building a catalogue of %d files and the same rows in SQLite ...\n", kDiskettes * kFilesPerDiskette);
  std::fflush(stdout);
  if (!BuildKarto(directory) || !BuildSqlite(database)) {
    std::printf("benchmark failed (building)\n");
    bench::RemoveDirectory(directory);
    return 1;
  }
  const int runs = bench::RunsFromEnvironment(3);
  const auto [karto, peer] = MeasureInTurn(
      {{KARTEI_EXECUTABLE, "ausgeben", "KAT"}, directory + "/karto.csv"},
      {{"sqlite3", "-csv", "-header", database,
        "SELECT disk, directory, name, extension, size, date, time, archive, description"
        " FROM files ORDER BY disk"},
       directory + "/sqlite.csv"},
      directory, runs);
  bench::PrintComparison({"export 1,000,000 files to CSV"}, "sqlite3 -csv (CLI, index on disk)", karto, peer,
                         bench::Cache::kWarm);
  const std::size_t kartoLines = CountLines(directory + "/karto.csv");
  const std::size_t peerLines = CountLines(directory + "/sqlite.csv");
  if (kartoLines != peerLines) std::printf("the two exports differ in lines: %zu and %zu\n", kartoLines, peerLines);
  bench::RemoveDirectory(directory);
  return karto.ok && peer.ok && kartoLines == peerLines ? 0 : 1;
}
