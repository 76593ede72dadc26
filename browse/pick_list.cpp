/*
 * Stores descriptions in a fixed array of the browse state and offers them in a menu. Once the
 * array is full it works as a ring: last is the slot written most recently, counted from 1, so the
 * menu shows slot order and not age. The key line, title area and help context are saved before
 * the menu and put back whether or not an entry was chosen.
 */
#include "browse/pick_list.h"

#include "browse/browse_state.h"
#include "catalogue/records.h"
#include "platform/cp437.h"
#include "screens/help_contexts.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr int kMenuX = 15, kMenuY = 10;

PickListState& List() { return Browsing().pickList; }

// The entry with its first character marked as the hot key.
std::string MenuText(const std::string& entry) {
  if (entry.empty()) return entry;
  // "Spiele" becomes an S between two 0x01 characters, followed by "piele".
  return std::string("\x01") + entry[0] + "\x01" + entry.substr(1);
}

}  // namespace

void InitPickList() { List() = PickListState{}; }

void AddToPickList(const std::string& text) {
  if (text.empty()) return;
  PickListState& list = List();
  const std::string upper = cp437::UpperCase(text);
  for (int i = 0; i < list.count; ++i)
    if (cp437::UpperCase(list.entries[static_cast<std::size_t>(i)]) == upper) return;
  const int capacity = static_cast<int>(list.entries.size());
  if (list.count < capacity) {
    list.last = ++list.count;
  } else {
    // After slot 10 of 10 the next text goes to slot 1, which by then holds the oldest entry.
    list.last = list.last >= capacity ? 1 : list.last + 1;
  }
  list.entries[static_cast<std::size_t>(list.last - 1)] = text.substr(0, kDescriptionMax);
}

bool PickFromList(std::string& text) {
  const PickListState& list = List();
  if (list.count == 0) {
    ShowMessage("Pickliste ist leer!", Attr(attrError));
    return false;
  }
  SaveKeyLine();
  SaveTitleArea();
  const uint8_t contextBefore = Toolkit().helpContext;
  MenuRecord& menu = Toolkit().menuRecord;
  StartMenu(menu, {}, kMenuX, kMenuY, static_cast<int>(kDescriptionMax), list.count);
  for (int i = 1; i <= list.count; ++i)
    SetMenuEntry(menu, i, MenuText(list.entries[static_cast<std::size_t>(i - 1)]));
  Toolkit().helpContext = kHelpPickList;
  ShowTitle("PICKLISTE");
  int selection = 1;
  RunMenu(menu, true, selection, MenuOptions{.menuTitle = false});
  CloseWindow();
  Toolkit().helpContext = contextBefore;
  RestoreKeyLine();
  RestoreTitleArea();
  // Any selection outside the entries means that nothing was chosen; the check also guards the
  // array access below.
  if (selection < 1 || selection > list.count) return false;
  text = list.entries[static_cast<std::size_t>(selection - 1)];
  return true;
}

void ReleasePickList() { List() = PickListState{}; }

bool PickListHasEntries() { return List().count > 0; }

}  // namespace karto
