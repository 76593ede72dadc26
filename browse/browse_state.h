// The browsing state that lives for the whole program run: what the working
// indexes hold, the last search mask, the type-ahead buffer of the open view and
// the description edited last in the file list.
#pragma once

#include <array>
#include <string>

namespace karto {

// The last distinct descriptions typed in the file list, a ring of up to ten: when
// it is full the entry after the one written last (the oldest) is replaced.
struct PickListState {
  std::array<std::string, 10> entries;  // 1..count are in use, slot order
  int count = 0;
  int last = 0;  // number (1..10) of the entry written last, 0 while empty
};

struct BrowseState {
  std::string typeAheadPrefix;  // at most 5; emptied by every movement key
  int fileSortCriterion = 0;    // FileSelectIndex: 0 search result, 1..4 a file order
  int diskSortCriterion = 0;    // DiskSortIndex: 0 none (name order), 1..7 an order
  std::string searchMask;       // the completed mask of the last search (max 12)
  std::string lastDescription;  // offered for a file without description (max 60)
  PickListState pickList;       // lives in memory for the run only
};

// The one browsing state of the program.
BrowseState& Browsing();

}  // namespace karto
