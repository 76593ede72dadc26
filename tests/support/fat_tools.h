// The real FAT tools as judges of an image: mkfs.fat, fsck.fat and the mtools,
// run as child processes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace karto::testing {

// What a command printed on both streams.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Every line of `fsck.fat -n` that reports a fault, except those allowed: the
// image is sound when the list is empty. `allowLost` lets lost clusters pass, all
// that a write cut off anywhere may leave (never FAT copies that differ).
inline std::vector<std::string> FsckComplaints(const std::string& image, bool allowLost = false) {
  std::vector<std::string> complaints;
  const std::string output = CommandOutput("PATH=\"$PATH:/usr/sbin:/sbin\" fsck.fat -n '" + image + "'");
  if (!output.starts_with("fsck.fat ")) return {"fsck.fat did not run: " + output};
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.starts_with("fsck.fat ") || line == "Leaving filesystem unchanged." ||
        line.find(" files, ") != std::string::npos)
      continue;
    if (allowLost && line.starts_with("Reclaimed ")) continue;
    complaints.push_back(line);
  }
  return complaints;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

}  // namespace karto::testing
