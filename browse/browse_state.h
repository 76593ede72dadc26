// The browsing state that lives for the whole program run: what the working
// indexes hold, the last search mask, the type-ahead buffer of the open view and
// the description edited last in the file list.
#pragma once

#include <string>

namespace karto {

struct BrowseState {
  std::string typeAheadPrefix;  // at most 5; emptied by every movement key
  int fileSortCriterion = 0;    // FileSelectIndex: 0 search result, 1..4 a file order
  int diskSortCriterion = 0;    // DiskSortIndex: 0 none (name order), 1..7 an order
  std::string searchMask;       // the completed mask of the last search (max 12)
  std::string lastDescription;  // offered for a file without description (max 60)
};

// The one browsing state of the program.
BrowseState& Browsing();

}  // namespace karto
