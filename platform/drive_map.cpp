/*
 * Reads a text map of drive letters, a printer and a runner line, mounts the drives and picks the
 * starting drive and directory. The file is read together with a judgement of its owner and mode,
 * parsed line by line, then installed as a whole. A line that cannot be used becomes a problem
 * message and is skipped, so installation goes ahead with the rest. The installed mappings stay in
 * one static list, which the translation of host paths into DOS names searches later.
 */
#include "platform/drive_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/child_program.h"
#include "platform/cp437.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/packed_image.h"
#include "platform/host_names.h"
#include "platform/mapped_drive.h"
#include "platform/printer.h"
#include "platform/program_files.h"

namespace dos {

using namespace cp437_literals;

namespace {
namespace fs = std::filesystem;

constexpr uint8_t kDriveC = 2;

// The mappings installed last, for turning host paths into DOS names.
std::vector<DriveMapping>& Installed() {
  // Shared by the functions below; a pointer into it, such as HoldingMapping returns, does not
  // outlive the next InstallDriveMap.
  static std::vector<DriveMapping> mappings;
  return mappings;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::string WithoutComment(const std::string& line) {
  // A "#" inside a word belongs to it: "C: /data/a#b" keeps its whole place, "C: /data #b" loses
  // the end.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

std::string HostPlace(const std::string& written, const std::string& mapDirectory) {
  std::string place = written;
  // With HOME at "/home/u", "~/dos" becomes "/home/u/dos"; "~name" is not expanded and counts as a
  // relative path.
  if (place == "~" || place.starts_with("~/")) place = HomeDirectory() + place.substr(1);
  fs::path path(place);
  if (path.is_relative()) path = fs::path(mapDirectory) / path;
  // Works on the text alone, so the place need not exist yet and links in it stay unresolved.
  return path.lexically_normal().string();
}

// Takes the word off `rest` when it is there, in any case: "/img/a.img Removable" leaves
// "/img/a.img". When the word stands alone, `rest` ends up empty and the caller reports a missing
// place.
bool EndsWithRemovable(std::string& rest) {
  const auto blank = rest.find_last_of(" \t");
  const std::string word = blank == std::string::npos ? rest : rest.substr(blank + 1);
  std::string lower = word;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower != "removable") return false;
  rest = blank == std::string::npos ? std::string() : Trim(rest.substr(0, blank));
  return true;
}

// Compares whole path components, so "/data" does not hold "/database". Links are not followed
// here; both paths must be resolved beforehand.
bool IsWithin(const fs::path& directory, const fs::path& path) {
  auto d = directory.begin(), p = path.begin();
  for (; d != directory.end(); ++d, ++p) {
    if (d->empty()) continue;  // the trailing "" of "/dir/"
    if (p == path.end() || *d != *p) return false;
  }
  return true;
}

// The installed directory mapping with the longest place holding `path`, or null.
const DriveMapping* HoldingMapping(const fs::path& path, fs::path& place) {
  const DriveMapping* best = nullptr;
  std::size_t bestLength = 0;
  for (const DriveMapping& mapping : Installed()) {
    std::error_code error;
    // Resolved anew at each call, because the list keeps places as the map gave them and `path`
    // comes with its links resolved. Missing places and image files drop out on the next line.
    const fs::path canonical = fs::canonical(mapping.place, error);
    if (error || !fs::is_directory(canonical, error) || !IsWithin(canonical, path)) continue;
    const std::size_t length = std::distance(canonical.begin(), canonical.end());
    // Length counts components: with C: on "/" (1) and D: on "/home/u" (3), "/home/u/x" goes to
    // D:. On a tie the earlier mapping stays, which is the lower letter since the list is sorted.
    if (!best || length > bestLength) {
      best = &mapping;
      bestLength = length;
      place = canonical;
    }
  }
  return best;
}

struct MapFile {
  bool found = false;
  std::string text;
  std::string refusal;  // why its command lines are not taken
};

// The owner and mode are taken from the file that is read, not from its name,
// so that what is judged is what is used.
bool ReadMapFile(const std::string& file, MapFile& read) {
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the check for a
  // regular file then turns the pipe away.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  read.found = true;
  read.refusal = CommandRefusal(st.st_uid, st.st_mode);
  char buffer[4096];
  // A map is a few lines; a huge file named by mistake is not read to its end.
  constexpr std::size_t kMostBytes = 1 << 20;
  // The limit is tested before each read, so the text may pass it by less than one buffer. An
  // interrupted read is repeated; another error ends the loop and keeps what was read so far.
  for (ssize_t n; read.text.size() < kMostBytes && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    read.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// A map in the current directory that was passed over is named, so that a user
// who meant it is not left guessing (karto reads it when named with -D).
void NoteMapInCurrentDirectory(const std::string& used, std::vector<std::string>& problems) {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error) return;
  const std::string there = FindHostFile({current.string()}, kDriveMapFileName);
  // Compares the files themselves, not their spelling, so a map in use that is reached by another
  // path is not reported.
  if (there.empty() || (!used.empty() && fs::equivalent(there, used, error))) return;
  problems.push_back(std::string(kDriveMapFileName) +
                     std::string(" im aktuellen Verzeichnis übergangen"_cp));
}

// Needs the drives mounted already, because MountDrive puts a drive's current directory back to
// the root. The mapping holding the host's current directory comes first, then the lowest letter
// whose place is a directory, then the lowest letter of all.
void ChooseStartingDirectory() {
  std::error_code error;
  const fs::path current = fs::canonical(fs::current_path(error), error);
  fs::path place;
  if (const DriveMapping* holder = error ? nullptr : HoldingMapping(current, place)) {
    std::string dosPath;
    // A directory that has no DOS path still selects its drive, at the root.
    if (!DosPathOfHostDirectory(place.string(), current.lexically_relative(place).string(), dosPath)) dosPath = "\\";
    SetCurrentDrive(holder->drive);
    SetCurrentDirectoryOf(holder->drive, dosPath);
    return;
  }
  for (const DriveMapping& mapping : Installed()) {
    if (fs::is_directory(mapping.place, error)) {
      SetCurrentDrive(mapping.drive);
      return;
    }
  }
  if (!Installed().empty()) SetCurrentDrive(Installed().front().drive);
}
}  // namespace

DriveMap ParseDriveMap(std::string_view text, const std::string& mapDirectory, std::vector<std::string>& problems,
                       std::string_view commandRefusal) {
  DriveMap map;
  std::istringstream lines{std::string(text)};
  std::string raw;
  // Counts blank and comment lines too, so that the number in a message is the line's place in the
  // file.
  for (int number = 1; std::getline(lines, raw); ++number) {
    const std::string line = Trim(WithoutComment(raw));
    if (line.empty()) continue;
    const auto report = [&](std::string_view reason) {
      problems.push_back(std::string(kDriveMapFileName) + std::string(", Zeile "_cp) + std::to_string(number) + ": " +
                         std::string(reason) + ": " + cp437::FromUtf8(line));
    };
    // Only the first colon divides: "D: /a:b" gives key "D" and place "/a:b". Without a colon the
    // key is empty and the line ends up as not understood.
    const auto colon = line.find(':');
    const std::string key = colon == std::string::npos ? std::string() : UpperCase(line.substr(0, colon));
    std::string rest = colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
    // Only lines that name a command depend on the refusal; LPT1 with a plain path and the drive
    // letters are taken from a refused file as well.
    const bool command = (key == "LPT1" && rest.starts_with('|')) || key == "RUN";
    if (command && !commandRefusal.empty()) {
      report(commandRefusal);
      continue;
    }
    if (key == "LPT1") {
      if (rest.empty()) {
        report("kein Drucker angegeben"_cp);
      } else if (map.printer) {
        // The first entry stands and the repeated one is only reported; RUN and the drive letters
        // follow the same rule.
        report("LPT1 doppelt angegeben"_cp);
      } else {
        // A command keeps its "|" and its wording; anything else is a host path, relative to the
        // map's directory.
        map.printer = rest.starts_with('|') ? rest : HostPlace(rest, mapDirectory);
      }
      continue;
    }
    if (key == "RUN") {
      std::vector<std::string> words;
      if (rest.empty()) {
        report("kein Befehl angegeben"_cp);
      } else if (map.runner) {
        // The split words serve only to check the quotes; what is stored is the line as written.
        report("RUN doppelt angegeben"_cp);
      } else if (!SplitRunnerLine(rest, words)) {
        report("Anführungszeichen nicht geschlossen"_cp);
      } else {
        map.runner = rest;
      }
      continue;
    }
    if (key.size() != 1 || key[0] < 'A' || key[0] > 'Z') {
      report("nicht verstanden"_cp);
      continue;
    }
    if (key[0] > 'J') {
      report("nur die Laufwerke A: bis J: sind möglich"_cp);
      continue;
    }
    const auto drive = static_cast<uint8_t>(key[0] - 'A');
    // Must come before the test for an empty place, since it shortens `rest`.
    const bool removable = EndsWithRemovable(rest);
    if (rest.empty()) {
      report("kein Ort angegeben"_cp);
    } else if (std::any_of(map.drives.begin(), map.drives.end(), [&](const DriveMapping& m) { return m.drive == drive; })) {
      report("Laufwerk doppelt angegeben"_cp);
    } else {
      map.drives.push_back({drive, HostPlace(rest, mapDirectory), removable});
    }
  }
  return map;
}

// Replaces the whole previous set: letters that the new map does not name are unmapped, apart from
// C:, which falls back to the host's root. The list is therefore never empty afterwards.
void InstallDriveMap(const DriveMap& map) {
  UnmountAllDrives();
  std::vector<DriveMapping>& installed = Installed();
  installed = map.drives;
  if (std::none_of(installed.begin(), installed.end(), [](const DriveMapping& m) { return m.drive == kDriveC; }))
    installed.push_back({kDriveC, "/", false});
  // The order decides ties in HoldingMapping and which drive ChooseStartingDirectory falls back
  // to.
  std::sort(installed.begin(), installed.end(), [](const auto& a, const auto& b) { return a.drive < b.drive; });
  for (const DriveMapping& mapping : installed) MountDrive(mapping.drive, MakeMappedDrive(mapping.place, mapping.removable));
  SetPrinterTarget(map.printer);
  SetRunnerLine(map.runner);
  ChooseStartingDirectory();
}

// Returns an empty string when command lines may be taken. The file must belong to the effective
// user or to root, and neither group nor others may have write permission: mode 0644 passes, 0664
// is refused.
std::string CommandRefusal(unsigned owner, unsigned mode) {
  if (owner != ::geteuid() && owner != 0) return std::string("Befehl abgelehnt, fremde Datei"_cp);
  if (mode & (S_IWGRP | S_IWOTH)) return std::string("Befehl abgelehnt, andere dürfen ändern"_cp);
  return {};
}

bool LoadDriveMap(std::vector<std::string>& problems, const std::optional<std::string>& namedFile) {
  std::error_code error;
  // Made absolute so that its parent directory, against which relative places in the map are
  // resolved, is never empty for a bare file name.
  const std::string file = namedFile ? fs::absolute(*namedFile, error).string()
                                     : FindHostFile(OwnDirectories(), kDriveMapFileName);
  DriveMap map;
  MapFile read;
  if (!file.empty() && ReadMapFile(file, read)) {
    // A map that was not named and is not found is no problem: the empty map is installed and
    // gives C: alone.
    map = ParseDriveMap(read.text, fs::path(file).parent_path().string(), problems, read.refusal);
  } else if (namedFile) {
    problems.push_back(std::string(kDriveMapFileName) + std::string(" nicht lesbar: "_cp) +
                       cp437::FromUtf8(*namedFile));
  }
  if (!namedFile) NoteMapInCurrentDirectory(file, problems);
  for (const DriveMapping& mapping : map.drives) {
    const std::string note = SeveralImagesNote(mapping.drive, mapping.place);
    if (!note.empty()) problems.push_back(note);
  }
  InstallDriveMap(map);
  // Tells whether a map file was read, not whether its lines were accepted; those failures are in
  // `problems`.
  return read.found;
}

void LoadDriveMapOnConsole() {
  std::vector<std::string> problems;
  LoadDriveMap(problems);
  // Messages are kept in CP437 and converted only here for the terminal.
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", cp437::ToUtf8(problem).c_str());
}

bool DosNameOfHostPath(const std::string& hostPath, std::string& dosName) {
  dosName.clear();
  std::error_code error;
  // Resolves links in the part of the path that exists and tolerates a missing remainder.
  const fs::path path = fs::weakly_canonical(hostPath, error);
  if (error) return false;
  fs::path place;
  const DriveMapping* holder = HoldingMapping(path, place);
  if (!holder) return false;
  const fs::path relative = path.lexically_relative(place);
  std::string dosPath;
  if (relative == ".") {
    dosName = std::string(1, static_cast<char>('A' + holder->drive)) + ":\\";
    return true;
  }
  // The directory has to have a DOS path of its own; on this and the other failures `dosName`
  // stays empty.
  if (!DosPathOfHostDirectory(place.string(), relative.parent_path().string(), dosPath)) return false;
  // The last part need not exist yet (a file KARTO is about to write).
  const std::string name = path.filename().string();
  std::vector<std::string> siblings;
  // Gathers the parent's entries so that the last part is looked up among its neighbours; a failed
  // listing leaves the names read up to then.
  for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error))
    siblings.push_back(it->path().filename().string());
  std::string shortName = NameTable(std::move(siblings)).DosName(name);
  // Without an entry in the table the name must already be 8.3: "report.txt" becomes "REPORT.TXT",
  // while "annual report.txt" is refused.
  if (shortName.empty()) {
    if (!cp437::CanEncode(name) || !IsShortName(cp437::FromUtf8(name))) return false;
    shortName = UpperCase(cp437::FromUtf8(name));
  }
  // The root already ends in a backslash, so only other directories get one added: "C:\A.TXT", but
  // "C:\DIR\A.TXT".
  dosName = std::string(1, static_cast<char>('A' + holder->drive)) + ":" +
            (dosPath == "\\" ? "\\" : dosPath + "\\") + shortName;
  return true;
}

}  // namespace dos
