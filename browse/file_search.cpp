#include "browse/file_search.h"

#include <cstdint>
#include <string>

#include "browse/browse_state.h"
#include "catalogue/catalogue_state.h"
#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "readin/input_box.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/line_editor.h"
#include "screens/masks.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr int kMaskWidth = 12;
// The counters and the ESC poll run for every entry, but drawing numbers and asking
// the terminal for a key cost far more than matching a key: both happen once per
// this many entries, and once more at the end.
constexpr uint32_t kProgressEvery = 4096;

void ShowCounters(uint32_t searched, uint32_t found) {
  WriteAt(42, 17, Attr(attrValue), PadLeft(std::to_string(searched), 20));
  WriteAt(42, 18, Attr(attrValue), PadLeft(std::to_string(found), 20));
}

}  // namespace

bool FindFiles() {
  BrowseState& state = Browsing();
  ShowTitle("SUCHEN");
  Toolkit().helpContext = kHelpSearch;
  state.searchMask =
      InputBox(30, 18, kMaskWidth, "Suchmuster:", inputPath, state.searchMask, false, true);
  if (state.searchMask.empty()) return false;
  if (!MaskSyntaxIsValid(state.searchMask)) {
    ShowMessageCode(kInvalidFileName);
    return false;
  }
  state.searchMask = NormalizeMask(state.searchMask);
  state.fileSortCriterion = 0;

  SelectTable(kFileTableKind);
  if (IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) > 0) {
    ClearIndex(Catalogue().FileTable, kFileSelectIndex);
    // Searching on would mix the old entries into the result.
    if (!dbOk) {
      ShowErrorText(dbError);
      return false;
    }
  }
  int32_t recordNumber = 0;
  std::string key;
  RewindIndex(Catalogue().FileTable, kFileNameIndex);
  if (dbOk) NextEntry(Catalogue().FileTable, kFileNameIndex, recordNumber, key);
  if (!dbOk) {
    ShowErrorText(dbError);
    return false;
  }

  MaskSearchProgress(state.searchMask, "Datei");
  const CompiledMask mask(state.searchMask);
  uint32_t searched = 0, found = 0;
  while (dbOk) {
    ++searched;
    if (mask.Matches(key)) {
      InsertKey(Catalogue().FileTable, kFileSelectIndex, recordNumber, key);
      if (!dbOk) {
        ShowErrorText(dbError);
        return false;
      }
      ++found;
    }
    NextEntry(Catalogue().FileTable, kFileNameIndex, recordNumber, key);
    if (searched % kProgressEvery == 0) {
      ShowCounters(searched, found);
      if (CheckAbort("Dateisuche")) break;
    }
  }
  ShowCounters(searched, found);
  if (!dbOk && ErrorClass() > 1) ShowErrorText(dbError);  // not the end of the index
  ResetStatus();
  ShowMessage("", Attr(attrInfo));
  // The index decides, not a counter: it holds exactly what the views will walk.
  return IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) > 0;
}

}  // namespace karto
