/*
 * Reads the current directory into a list of entries, sorts it and keeps the marks. The totals are
 * counted while reading and adjusted with each change of a mark, never recounted, so marks have to
 * be changed through the panel's own methods. Reading leaves the entries in directory order;
 * sorting is a separate step that the caller takes before showing them.
 */
#include "filemgr/panel.h"

#include <algorithm>
#include <unordered_map>

#include "platform/dos.h"
#include "ui/file_names.h"

namespace karto {

namespace {

// DOS reports hidden and system files and directories only when the search asks for them.
constexpr uint8_t kPanelSearch =
    dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kDirectory | dos::kArchive;
// Placeholders, not dates: directories are sorted by name, so these values are not compared.
constexpr uint32_t kDirectoryStamp = 99;
constexpr uint32_t kParentStamp = 98;

// Includes the dot, and takes the last one. A name without a dot gives an empty text, which sorts
// before every extension.
std::string_view Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Entries of equal names go in front of the first one of that name, the others in
// the order the directory gives them. Names are unique in a directory, so this is
// the directory order; the rule is kept for drives that repeat a name.
void PlaceInReadingOrder(std::vector<PanelEntry>& read, std::vector<PanelEntry>& out) {
  // Collects the positions of each name first and moves the entries afterwards, which avoids
  // inserting into the middle of a vector. Read as A, B, A, the entries come out as second A,
  // first A, B.
  std::unordered_map<std::string, std::vector<std::size_t>> byName;
  std::vector<std::size_t> firstOfName;
  byName.reserve(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    auto& group = byName[read[i].name];
    if (group.empty()) firstOfName.push_back(i);
    group.push_back(i);
  }
  out.clear();
  out.reserve(read.size());
  for (const std::size_t first : firstOfName) {
    // This name can still be read although entries have been moved out: each name is handled once,
    // so only entries of other names are gone.
    const auto& group = byName[read[first].name];
    for (auto it = group.rbegin(); it != group.rend(); ++it) out.push_back(std::move(read[*it]));
  }
}

}  // namespace

bool PanelEntry::IsDirectory() const { return (attribute & dos::kDirectory) != 0; }

bool PanelEntry::Markable() const {
  return !IsDirectory() && (attribute & (dos::kReadOnly | dos::kSystem)) == 0;
}

void PanelList::Clear() { *this = PanelList{}; }

// The index must be valid; it is not checked.
bool PanelList::ToggleMark(std::size_t i) {
  PanelEntry& entry = entries[i];
  if (!entry.Markable()) return false;
  entry.marked = !entry.marked;
  marked += entry.marked ? 1 : -1;
  // The sign follows the new state: marking a file of 1200 bytes adds 1200, unmarking it takes
  // 1200 off.
  markedBytes += entry.marked ? entry.size : -int64_t{entry.size};
  return true;
}

void PanelList::Unmark(std::size_t i) {
  PanelEntry& entry = entries[i];
  // An entry without a mark is left alone, so a second call cannot lower the counters twice.
  if (!entry.marked) return;
  entry.marked = false;
  --marked;
  markedBytes -= entry.size;
}

std::size_t PanelList::FindFilePrefix(std::string_view prefix) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].IsDirectory() && std::string_view(entries[i].name).starts_with(prefix))
      return i;
  return entries.size();
}

std::size_t PanelList::FindName(std::string_view name) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return i;
  return entries.size();
}

void ReadPanelEntries(PanelList& panel, std::string_view mask, bool markAll) {
  panel.Clear();
  const CompiledMask compiled(mask);
  std::vector<PanelEntry> read;
  dos::FindData found;
  // Searches for everything, not for the mask, because directories are listed whatever the mask
  // says. Files are matched one by one below.
  uint16_t error = dos::FindFirst("*.*", kPanelSearch, found);
  if (error == dos::kOk && found.name == ".") error = dos::FindNext(found);
  // The end of the directory arrives as an error too. If the first search fails, the loop is never
  // entered and the list stays empty.
  for (; error == dos::kOk; error = dos::FindNext(found)) {
    PanelEntry entry;
    entry.attribute = found.attributes;
    if (found.attributes & dos::kDirectory) {
      const bool parent = found.name == "..";
      entry.name = found.name + "\\";
      entry.size = parent ? 0 : 1;
      entry.timeStamp = parent ? kParentStamp : kDirectoryStamp;
      ++panel.directories;
    } else if (compiled.Matches(found.name)) {
      entry.name = found.name;
      // The field is signed: a size of 3,000,000,000 would turn negative and lower the totals, so
      // it is held at 2,147,483,647.
      entry.size = static_cast<int32_t>(std::min<uint32_t>(found.size, INT32_MAX));
      // With the date in the high word, comparing two stamps as plain numbers orders by date first
      // and then by time.
      entry.timeStamp = (uint32_t{found.date} << 16) | found.time;
      ++panel.files;
      panel.bytes += entry.size;
      if (markAll && entry.Markable()) {
        entry.marked = true;
        ++panel.marked;
        panel.markedBytes += entry.size;
      }
    } else {
      // A file outside the mask is neither listed nor counted.
      continue;
    }
    read.push_back(std::move(entry));
  }
  PlaceInReadingOrder(read, panel.entries);
}

void SortPanel(PanelList& panel, PanelSort sort) {
  const auto before = [sort](const PanelEntry& a, const PanelEntry& b) {
    // Decided before the criterion, so directories stay on top in every order.
    if (a.IsDirectory() != b.IsDirectory()) return a.IsDirectory();
    if (a.IsDirectory()) return a.name < b.name;
    switch (sort) {
      case PanelSort::kName: return a.name < b.name;
      case PanelSort::kExtension: return Extension(a.name) < Extension(b.name);
      case PanelSort::kSize: return a.size < b.size;
      case PanelSort::kDate: return a.timeStamp < b.timeStamp;
    }
    return false;
  };
  // Stable, so a list sorted by name and then by extension keeps the names in order within each
  // extension. Right after reading, equal keys stay in directory order instead.
  std::stable_sort(panel.entries.begin(), panel.entries.end(), before);
}

std::string EntryBaseName(const PanelEntry& entry) {
  std::string name = entry.name;
  if (!name.empty() && name.back() == '\\') name.pop_back();
  return name;
}

}  // namespace karto
