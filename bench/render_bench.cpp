// The page renderer as the printer command runs it: a diskette's file list as KARTO
// prints it in the third style (a header, condensed file lines, a normal-width
// directory line every 40 files, 64 lines to a sheet of A4) piped into druckbild,
// which writes a PDF, against groff setting the same lines with the same page breaks
// (64 lines a sheet from half an inch below the top, file lines in 7 point Courier,
// the others in 12 point): into PDF with gropdf, the same output, and into PostScript
// with grops, a page description that needs no font outlines (no tool here reads
// ESC/P; groff does the nearest work). Two sizes: a list of 10,000 files and a 10 MB
// stream, the second for memory: druckbild draws sheet by sheet, groff also holds
// little more than a page.
//
// Every side is a program started directly (no shell), its input a file already read
// once (warm page cache); the sides take turns run by run. Peak memory is each
// program's own, from wait4.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"

extern char** environ;

namespace {

std::string Line(int n) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer,
                "    DATEI%04d TXT  %10s  03.02.93  12:%02d  Beschreibung der Datei Nummer %-30d",
                n % 10000, std::to_string(1000 + n * 7).c_str(), n % 60, n);
  return buffer;
}

// The printer stream and the same lines as a groff document, with `files` files.
void WriteInputs(int files, const std::string& printerFile, const std::string& groffFile) {
  std::string stream = "\x1BP\r\n  Datei-Liste f\x81r Diskette: GROSS\r\n  ---------------------------------\r\n\r\n";
  // A sheet: the first line half an inch from the top, 64 lines of 12 points (the
  // trap half a line above the bottom margin, where groff breaks as druckbild does).
  std::string groff =
      ".pl 11.69i\n.de hd\n.sp |0.5i\n..\n.de fo\n.bp\n..\n.wh 0 hd\n.wh -0.5i-6p fo\n"
      ".nf\n.ft CR\n.ps 12\n.vs 12p\n\n\\&  Datei-Liste f\\[u00FC]r Diskette: GROSS\n"
      "\\&  ---------------------------------\n\n";
  for (int n = 0; n < files; ++n) {
    if (n % 40 == 0) {
      const std::string directory = "  \\VERZ" + std::to_string(n / 40) + std::string(40, '-');
      stream += "\x12" + directory + "\r\n\x1B\x0F";
      groff += "\\&  \\e" + directory.substr(3) + "\n";
    }
    stream += Line(n) + "\r\n";
    groff += "\\&\\s7" + Line(n) + "\\s0\n";
  }
  stream += "\x12\r\n";
  std::ofstream(printerFile, std::ios::binary) << stream;
  std::ofstream(groffFile, std::ios::binary) << groff;
}

struct Run {
  double seconds = 0;
  double peakMegabytes = 0;
  bool ok = false;
};

// Runs `argv` with standard input from `input` and standard output to `output`.
Run RunProgram(const std::vector<std::string>& argv, const std::string& input, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  Run run;
  const double start = bench::Seconds();
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = bench::Seconds() - start;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// Pages of a PDF (as pdfinfo counts them) or of PostScript (its page comments).
int PageCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int pages = 0;
  if (std::getline(in, line) && line.rfind("%!PS", 0) == 0) {
    while (std::getline(in, line)) pages += line.rfind("%%Page: ", 0) == 0;
    return pages;
  }
  FILE* info = popen(("pdfinfo " + path).c_str(), "r");
  if (info == nullptr) return -1;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, info))
    if (std::sscanf(buffer, "Pages: %d", &pages) == 1) break;
  pclose(info);
  return pages;
}

struct Side {
  std::string name;
  std::vector<std::string> argv;
  std::string input, output;
  std::vector<double> times;
  bench::SideResult result;
};

void Compare(const std::string& phase, int files, const std::string& dir, int runs) {
  const std::string printerFile = dir + "/liste.prn", groffFile = dir + "/liste.tr";
  // Made in a child, so that this process stays small: a program it starts inherits
  // its peak memory until the program's own exec.
  std::fflush(nullptr);
  const pid_t maker = fork();
  if (maker == 0) {
    WriteInputs(files, printerFile, groffFile);
    _exit(0);
  }
  waitpid(maker, nullptr, 0);
  std::vector<Side> sides = {
      {"karto", {DRUCKBILD_EXECUTABLE, "-o", dir + "/liste.pdf"}, printerFile, "/dev/null", {}, {}},
      {"groff -Tpdf (gropdf, Courier)", {"groff", "-Tpdf", "-P-pa4"}, groffFile, dir + "/groff.pdf", {}, {}},
      {"groff -Tps (grops, Courier)", {"groff", "-Tps", "-P-pa4"}, groffFile, dir + "/groff.ps", {}, {}},
  };
  for (Side& side : sides) RunProgram(side.argv, side.input, side.output);  // warms the page cache
  for (int run = 0; run < runs; ++run)
    for (Side& side : sides) {
      const Run r = RunProgram(side.argv, side.input, side.output);
      side.result.ok = r.ok && (run == 0 || side.result.ok);
      side.times.push_back(r.seconds);
      side.result.peakMegabytes = std::max(side.result.peakMegabytes, r.peakMegabytes);
    }
  for (Side& side : sides) {
    side.result.phaseSeconds = {bench::Median(side.times)};
    side.result.runs = runs;
  }
  std::printf("%s (%jd KB of printer stream): pages: karto %d, gropdf %d, grops %d\n", phase.c_str(),
              static_cast<intmax_t>(std::filesystem::file_size(printerFile) / 1024), PageCount(dir + "/liste.pdf"),
              PageCount(dir + "/groff.pdf"), PageCount(dir + "/groff.ps"));
  bench::PrintComparison({phase + " to PDF"}, sides[1].name, sides[0].result, sides[1].result, bench::Cache::kWarm);
  bench::PrintComparison({phase + " to PDF (grops: PostScript)"}, sides[2].name, sides[0].result, sides[2].result,
                         bench::Cache::kWarm);
}

}  // namespace

int main() {
  const std::string dir = bench::MakeTemporaryDirectory("render-bench");
  if (dir.empty()) return 1;
  Compare("file list of 10,000 files", 10000, dir, bench::RunsFromEnvironment(5));
  // gropdf takes a quarter of a minute for this one.
  Compare("file list as a 10 MB stream", 105000, dir, bench::RunsFromEnvironment(3));
  bench::RemoveDirectory(dir);
  return 0;
}
