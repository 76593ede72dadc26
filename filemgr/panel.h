// The file manager's panel: the entries of one directory, their counters and the
// order they are shown in.
//
// The panel is plain data; reading, sorting and marking never touch the screen, so
// they are tested and measured without one. Counters of entries are 32 bits and
// byte totals 64, so a host folder of any size is counted right.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karto {

struct PanelEntry {
  std::string name;       // "README.TXT"; a directory "SUB\", the parent "..\"
  uint8_t attribute = 0;  // DOS attribute byte
  int32_t size = 0;       // 1 for a directory, 0 for "..\"
  uint32_t timeStamp = 0; // DOS packed date (high word) and time; 99 / 98 for directories
  bool marked = false;

  // Taken from the attribute, never from the time stamp: images written without a
  // clock date their files 0.
  bool IsDirectory() const;
  bool IsParent() const { return name == "..\\"; }
  // Read-only and system files are never marked.
  bool Markable() const;
};

enum class PanelSort : uint8_t { kName = 0, kExtension, kSize, kDate };

struct PanelList {
  std::vector<PanelEntry> entries;
  std::size_t cursor = 0;  // index of the entry under the cursor
  std::size_t top = 0;     // index of the entry on the first list row
  int32_t directories = 0; // ".." included
  int32_t files = 0;
  int64_t bytes = 0;
  int32_t marked = 0;
  int64_t markedBytes = 0;

  void Clear();
  bool Empty() const { return entries.empty(); }
  const PanelEntry* Current() const { return Empty() ? nullptr : &entries[cursor]; }
  // Flips the mark of entry i when it can be marked; false (nothing changed) else.
  bool ToggleMark(std::size_t i);
  // A marked entry that was dealt with: its mark goes and the counters go down.
  void Unmark(std::size_t i);
  // The first file whose name begins with prefix, or entries.size().
  std::size_t FindFilePrefix(std::string_view prefix) const;
  std::size_t FindName(std::string_view name) const;  // or entries.size()
};

// Reads the current directory of the current drive: every directory (".." first
// where there is one, "." left out) and the files matching mask; with markAll every
// markable file is marked. An unreadable directory leaves an empty list.
void ReadPanelEntries(PanelList& panel, std::string_view mask, bool markAll);

// Directories first by name, then the files by the criterion; equal keys keep
// their order.
void SortPanel(PanelList& panel, PanelSort sort);

// A directory entry's name without its trailing "\".
std::string EntryBaseName(const PanelEntry& entry);

}  // namespace karto
