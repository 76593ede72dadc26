// The files of one directory (or one archive) collected before they are written,
// and the archive display list, which uses the same entries and rules.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace karto {

struct PendingEntry {
  std::string fileName;     // without extension, at most 8
  std::string extension;    // without the dot, at most 4
  int32_t size = 0;         // for an archive member its unpacked size
  uint32_t timeStamp = 0;   // DOS time in the low word, date in the high word
  std::string archiveName;  // NAME.EXT of the archive holding the member, else empty
  // For a host file shown by a short alias, its own name: the only place in the
  // catalogue that tells AVERYL~1.GZ from AVERYL~2.GZ.
  std::string description;
};

class PendingList {
 public:
  using const_iterator = std::list<PendingEntry>::const_iterator;

  // A new entry goes in front of the first entry of the same fileName, otherwise at
  // the end; so of equal names the one found last comes first.
  void Insert(PendingEntry entry);
  // Ascending by fileName, byte by byte; equal names keep their order.
  void SortByName();
  void Clear();

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::list<PendingEntry> entries_;
  // The first entry of every fileName, so that an insert does not search the list.
  std::unordered_map<std::string, std::list<PendingEntry>::iterator> firstOfName_;
};

}  // namespace karto
