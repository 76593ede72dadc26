// The page renderer at scale: a diskette's file list of 10,000 files as KARTO prints
// it in the third style (condensed file lines, a normal-width directory line every
// 40 files) piped through druckbild into a PDF, against groff setting the same
// lines in Courier into PostScript (no tool here reads ESC/P; groff does the nearest
// work: lines of text paginated into a page-description file). Both run as
// programs from the command line; each figure is the median of five runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_report.h"

namespace {

constexpr int kFiles = 10000;

std::string Line(int n) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer,
                "    DATEI%04d TXT  %10s  03.02.93  12:%02d  Beschreibung der Datei Nummer %-30d",
                n, std::to_string(1000 + n * 7).c_str(), n % 60, n);
  return buffer;
}

// The printer stream and the same text as a groff document.
void WriteInputs(const std::string& printerFile, const std::string& groffFile) {
  std::string stream = "\x1BP\r\n  Datei-Liste f\x81r Diskette: GROSS\r\n  ---------------------------------\r\n\r\n";
  std::string groff = ".nf\n.ft CR\n.ps 8\n.vs 10\nDatei-Liste\n\n";
  for (int n = 0; n < kFiles; ++n) {
    if (n % 40 == 0) {
      const std::string directory = "  \\VERZ" + std::to_string(n / 40) + std::string(40, '-');
      stream += "\x12" + directory + "\r\n\x1B\x0F";
      groff += "\\&" + directory + "\n";
    }
    stream += Line(n) + "\r\n";
    groff += "\\&" + Line(n) + "\n";
  }
  stream += "\x12\r\n";
  std::ofstream(printerFile, std::ios::binary) << stream;
  std::ofstream(groffFile, std::ios::binary) << groff;
}

// Median seconds of five runs of a shell command; empty when it fails.
std::vector<double> TimeCommand(const std::string& command) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    const double start = bench::Seconds();
    if (std::system(command.c_str()) != 0) return {};
    times.push_back(bench::Seconds() - start);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2]};
}

}  // namespace

int main() {
  const std::string dir = bench::MakeTemporaryDirectory("render-bench");
  if (dir.empty()) return 1;
  const std::string printerFile = dir + "/liste.prn", groffFile = dir + "/liste.tr";
  WriteInputs(printerFile, groffFile);

  // TimeCommand takes the median of its own runs, so each side runs once here.
  const bench::SideResult karto = bench::RunSide([&](const std::string&) {
    return TimeCommand(std::string(DRUCKBILD_EXECUTABLE) + " -o " + dir + "/liste.pdf < " + printerFile);
  }, 1);
  const bench::SideResult groff = bench::RunSide([&](const std::string&) {
    return TimeCommand("groff -Tps " + groffFile + " > " + dir + "/liste.ps");
  }, 1);
  bench::PrintComparison({"file list of 10,000 files to PDF (groff: PostScript)"}, "groff -Tps", karto, groff);
  bench::RemoveDirectory(dir);
  return karto.ok && groff.ok ? 0 : 1;
}
