// What every benchmark shares: a clock, the peak memory of a process, running one
// side of a comparison in a child process (so each side's peak memory is its
// own), and the report lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

double Seconds();  // a monotonic clock

struct SideResult {
  std::vector<double> phaseSeconds;
  double peakMegabytes = 0;
  bool ok = false;
};

// Runs `side` in a forked child; the child returns its phase times (an empty
// list means failure) and the parent gets them with the child's peak memory.
SideResult RunSide(const std::function<std::vector<double>()>& side);

// "PHASE: karto 1.234 s, PEER 2.345 s, ratio 0.53" per phase and the memory line.
void PrintComparison(const std::vector<std::string>& phases, const std::string& peer,
                     const SideResult& karto, const SideResult& other);

// A fresh temporary directory (removed by RemoveDirectory).
std::string MakeTemporaryDirectory(const char* prefix);
void RemoveDirectory(const std::string& path);

}  // namespace bench
