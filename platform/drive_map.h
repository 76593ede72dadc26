// The drive map file KARTO.DRV: which host place stands behind each drive letter
// A: .. J:, and the printer target LPT1.
//
//     A: ~/disks/disk1.img      # a diskette image
//     B: /media/floppy removable
//     LPT1: |lp -o raw
//     RUN: dosbox {drive} -c "{dospath} {params}"
//
// RUN: is the runner of DOS programs (platform/child_program.h names its
// placeholders). One line per entry, "#" at the start or after a blank begins a comment, "~"
// is the home directory, relative places are taken from the map's directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct DriveMapping {
  uint8_t drive = 0;      // 0 = A
  std::string place;      // host path
  bool removable = false; // the line says "removable"
};

struct DriveMap {
  std::vector<DriveMapping> drives;    // in the order of the file; a letter at most once
  std::optional<std::string> printer;  // the LPT1 line's target
  std::optional<std::string> runner;   // the RUN line's command
};

inline constexpr const char* kDriveMapFileName = "KARTO.DRV";

// Lines that cannot be understood are reported (CP437 text with the line number)
// and left out; the rest applies. With a `commandRefusal` (CP437, why the file
// cannot be trusted) the command lines, `LPT1: |...` and `RUN:`, are reported with
// it and left out.
DriveMap ParseDriveMap(std::string_view text, const std::string& mapDirectory, std::vector<std::string>& problems,
                       std::string_view commandRefusal = {});

// Why the command lines of a map file with these owner and mode bits must not be
// taken ("" when they may): a map can start programs, so it must belong to the
// user (or root, as the system's own files do) and no one else may write it.
std::string CommandRefusal(unsigned owner, unsigned mode);

// Reads the map the user named (`namedFile`, a host path), or else the first
// KARTO.DRV of KARTO's own places (program_files.h: OwnDirectories) — never one
// that merely lies in the current directory, which is a stranger's (an unpacked
// archive, a stick) — and installs it; without a map only C: (the host root) is
// installed. Returns whether a map was read.
bool LoadDriveMap(std::vector<std::string>& problems, const std::optional<std::string>& namedFile = std::nullopt);
// For the console programs (WANDLER, kartei): loads the map from KARTO's own places
// and writes its problems to standard error, in the terminal's encoding — they are
// the platform's, not part of a program's own texts.
void LoadDriveMapOnConsole();

// Mounts every mapped letter (a place that is missing now is a drive without a
// diskette), C: as the host root unless mapped otherwise, sets the printer
// target and the runner, and makes current the drive and directory that hold the host's
// current directory.
void InstallDriveMap(const DriveMap& map);

// The DOS name ("C:\HOME\ME\KARTO.CFG") of a host path inside a mapped directory,
// by the mapping with the longest matching place; false when no mapped directory
// holds it or the name cannot be a DOS name.
bool DosNameOfHostPath(const std::string& hostPath, std::string& dosName);

}  // namespace dos
