#include "readin/archive_scan.h"

namespace karto {

// A stored name that ends at a separator (a folder's entry, or a path cut to its
// first 12 characters inside a folder's name) takes the last part that has a name,
// so that no record is left without one.
PendingEntry MemberEntry(const ArchiveMember& member, std::string_view archiveName) {
  std::string_view stored = member.storedName;
  while (!stored.empty() && (stored.back() == '\\' || stored.back() == ':')) stored.remove_suffix(1);
  const std::size_t separator = stored.find_last_of("\\:");
  std::string_view base =
      separator == std::string_view::npos ? stored : stored.substr(separator + 1);
  const std::size_t dot = base.rfind('.');
  PendingEntry entry;
  entry.fileName = std::string(base.substr(0, dot).substr(0, 8));
  if (dot != std::string_view::npos) entry.extension = std::string(base.substr(dot + 1, 3));
  entry.size = static_cast<int32_t>(member.size);
  entry.timeStamp = member.timeStamp;
  entry.archiveName = std::string(archiveName.substr(0, 12));
  return entry;
}

}  // namespace karto
