/*
 * Turns a choice in the diskette menus into the index to walk and a sort criterion, and turns a
 * criterion back into its caption. The name order uses its index as it stands, while the other
 * orders first have SortDisks fill the working index.
 */
#include "browse/disk_orders.h"

#include "browse/browse_state.h"
#include "browse/sort_orders.h"
#include "catalogue/keys.h"
#include "platform/cp437.h"
#include "screens/config_record.h"
#include "screens/menus.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {
constexpr int kByName = 1, kByField = 2, kByCapacity = 3, kBySourceDrive = 4, kByReadDate = 5;
constexpr int kFieldMenuX = 12, kFieldMenuY = 9;
}  // namespace

bool ChooseDiskOrder(int x, int y, int& index) {
  WindowScope menus;
  const int choice = MenuDiskSort(x, y);
  int criterion = 0;
  switch (choice) {
    case kByName: criterion = kDiskByName; break;
    case kByField: {
      const int field = MenuFieldChoice(kFieldMenuX, kFieldMenuY, Settings().configRecord.FieldNames);
      // Field k is sorted by criterion 5 - k: 1 for userField4 up to 4 for userField1.
      if (field >= 1 && field <= 4) criterion = 5 - field;
      break;
    }
    case kByCapacity: criterion = kDiskByCapacity; break;
    case kBySourceDrive: criterion = kDiskBySourceDrive; break;
    case kByReadDate: criterion = kDiskByReadDate; break;
    default: break;
  }
  menus.CloseOpened();
  // The name order is recognised by the menu choice, because a menu left with ESC ends with the
  // same criterion value. No sort runs, so the criterion is recorded here.
  if (choice == kByName) {
    Browsing().diskSortCriterion = kDiskByName;
    index = kDiskNameIndex;
    return true;
  }
  if (criterion == kDiskByName) return false;  // ESC in one of the menus
  index = kDiskSortIndex;
  return SortDisks(criterion);
}

std::string DiskOrderName(int diskSortCriterion) {
  // Criteria 1 to 4 count the fields backwards, so userField4 takes the fourth caption, names[3].
  const auto& names = Settings().configRecord.FieldNames;
  switch (diskSortCriterion) {
    case kDiskByName: return "Diskettenname";
    case kDiskByUserField4: return names[3];
    case kDiskByUserField3: return names[2];
    case kDiskByUserField2: return names[1];
    case kDiskByUserField1: return names[0];
    case kDiskByCapacity: return std::string("Kapazität"_cp);
    case kDiskByReadDate: return "Datum";
    case kDiskBySourceDrive: return "Laufwerk";
    default: return {};
  }
}

}  // namespace karto
