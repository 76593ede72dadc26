/*
 * Turns the user's menu choice into an index number; a permanent index is ready at once, while a
 * sort or search must first fill the working index and decides the result.
 */
#include "browse/file_orders.h"

#include "browse/file_search.h"
#include "browse/sort_orders.h"
#include "catalogue/keys.h"
#include "screens/menus.h"
#include "ui/window.h"

namespace karto {

namespace {
constexpr int kByDiskName = 1, kByFileName = 2, kFirstSortItem = 3, kLastSortItem = 6,
              kSearchItem = 7;
}  // namespace

bool ChooseFileOrder(int x, int y, bool withSearch, int& index) {
  int choice = 0;
  {
    WindowScope menus;
    choice = MenuFileSort(x, y, withSearch);
  }
  switch (choice) {
    case kByDiskName: index = kFileDiskNameIndex; return true;
    case kByFileName: index = kFileNameIndex; return true;
    case kSearchItem: index = kFileSelectIndex; return FindFiles();
    default:
      if (choice < kFirstSortItem || choice > kLastSortItem) return false;
      index = kFileSelectIndex;
      // Menu items 3 to 6 become criteria 1 to 4: item 5 gives 5 - 3 + 1 = 3.
      return SortFiles(choice - kFirstSortItem + 1);
  }
}

}  // namespace karto
