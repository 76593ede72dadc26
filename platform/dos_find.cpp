// Find first / find next over a drive's directory listing with the DOS rules for
// masks and search attributes.
#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/drive_table.h"

namespace dos {

// The matches are a snapshot taken by FindFirst, so files made or deleted during a walk don't
// change it. Copies of a FindData share this state, and with it the position.
struct SearchState {
  std::vector<DirEntry> matches;
  std::size_t next = 0;
};

namespace {
bool Wanted(const DirEntry& entry, uint8_t attributes) {
  // Only exactly 08h asks for the label alone; 0Ah goes through the bit test below.
  if (attributes == kVolumeLabel) return (entry.attributes & kVolumeLabel) != 0;
  constexpr uint8_t kAskedFor = kDirectory | kVolumeLabel | kSystem | kHidden;
  // Searching with 10h, a hidden directory (12h) leaves 02h and is skipped. Read-only and archive
  // bits are masked out and never exclude an entry.
  return (entry.attributes & kAskedFor & ~attributes) == 0;
}

bool IsMaskChar(char c) { return IsNameChar(c) || c == '*' || c == '?' || c == '.'; }

// Fills `found` from the next match, or reports the end.
uint16_t Deliver(FindData& found) {
  SearchState& state = *found.state;
  // The position stays at the end, so further calls keep answering kNoMoreFiles, and `found` keeps
  // its last entry.
  if (state.next >= state.matches.size()) return kNoMoreFiles;
  const DirEntry& entry = state.matches[state.next++];
  found.name = entry.name;
  found.attributes = entry.attributes;
  found.time = entry.time;
  found.date = entry.date;
  found.size = entry.size;
  found.longName = entry.longName;
  return kOk;
}
}  // namespace

uint16_t FindFirst(std::string_view mask, uint8_t attributes, FindData& found) {
  // Dropped first, so that after a failed FindFirst a FindNext can't carry on with an earlier
  // search.
  found.state.reset();
  // The separator stays with the directory: "\*.*" gives "\" and "A:*.TXT" gives "A:", which would
  // otherwise lose their meaning.
  const auto split = mask.find_last_of("\\/:");
  const std::string_view directoryPart = split == std::string_view::npos ? std::string_view() : mask.substr(0, split + 1);
  const std::string_view namePart = split == std::string_view::npos ? mask : mask.substr(split + 1);
  if (namePart.empty()) return kFileNotFound;
  if (!std::all_of(namePart.begin(), namePart.end(), IsMaskChar) ||
      std::count(namePart.begin(), namePart.end(), '.') > 1 + (namePart == ".." ? 1 : 0))
    return kPathNotFound;

  ResolvedPath directory;
  if (const uint16_t error = ResolvePath(directoryPart, directory)) return error;
  std::vector<DirEntry> entries;
  Drive* drive = MountedDrive(directory.drive);
  if (const uint16_t error = attributes == kVolumeLabel ? drive->ListVolumeLabel(directory.path, entries)
                                                        : drive->ListDirectory(directory.path, entries))
    return error;

  auto state = std::make_shared<SearchState>();
  const std::string fcbMask = FcbForm(namePart);
  // "*.*" and its kin match every name, and a directory walk asks for nothing else.
  const bool everyName = fcbMask.find_first_not_of('?') == std::string::npos;
  std::erase_if(entries, [&](const DirEntry& entry) {
    return !Wanted(entry, attributes) || !(everyName || MatchesFcbMask(fcbMask, entry.name));
  });
  state->matches = std::move(entries);
  found.state = std::move(state);
  // A directory without a match answers kNoMoreFiles, not kFileNotFound.
  return Deliver(found);
}

uint16_t FindNext(FindData& found) {
  if (!found.state) return kNoMoreFiles;
  return Deliver(found);
}

}  // namespace dos
