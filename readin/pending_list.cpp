#include "readin/pending_list.h"

namespace karto {

void PendingList::Insert(PendingEntry entry) {
  const auto first = firstOfName_.find(entry.fileName);
  if (first == firstOfName_.end()) {
    std::string name = entry.fileName;
    entries_.push_back(std::move(entry));
    firstOfName_.emplace(std::move(name), std::prev(entries_.end()));
  } else {
    first->second = entries_.insert(first->second, std::move(entry));
  }
}

void PendingList::SortByName() {
  // std::list::sort is stable, which is what the bubble sort of the old program
  // gave: it swapped neighbours only when the first was strictly greater.
  entries_.sort([](const PendingEntry& a, const PendingEntry& b) { return a.fileName < b.fileName; });
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    auto& first = firstOfName_[it->fileName];
    if (it == entries_.begin() || std::prev(it)->fileName != it->fileName) first = it;
  }
}

void PendingList::Clear() {
  entries_.clear();
  firstOfName_.clear();
}

}  // namespace karto
