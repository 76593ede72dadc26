#include "browse/file_search.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "browse/browse_state.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/index_builder.h"
#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "screens/input_box.h"
#include "catalogue/keys.h"
#include "engine/btree.h"
#include "engine/index_walk.h"
#include "engine/status.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/line_editor.h"
#include "screens/masks.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/progress_pace.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr int kMaskWidth = 12;

struct SearchCount {
  uint32_t searched = 0, found = 0;
};

void ShowCounters(const SearchCount& count) {
  WriteAt(42, 17, Attr(attrValue), PadLeft(std::to_string(count.searched), 20));
  WriteAt(42, 18, Attr(attrValue), PadLeft(std::to_string(count.found), 20));
}

// Walks FileNameIndex from its start to its end or to ESC, a page at a time,
// adding every key the mask matches to the result. dbOk tells whether the walk
// met a failure.
SearchCount MatchNameIndex(const CompiledMask& mask, IndexBuilder& result) {
  SearchCount count;
  ProgressPace pace;
  WalkIndex(Catalogue().FileTable, kFileNameIndex, [&](std::string_view key, int32_t recordNumber) {
    ++count.searched;
    if (mask.Matches(key)) {
      result.Add(key, recordNumber);
      ++count.found;
    }
    if (pace.Due()) {
      ShowCounters(count);
      if (CheckAbort("Dateisuche")) return false;
    }
    return true;
  });
  return count;
}

}  // namespace

bool FindFiles() {
  BrowseState& state = Browsing();
  ShowTitle("SUCHEN");
  Toolkit().helpContext = kHelpSearch;
  state.searchMask =
      InputBox(30, 18, kMaskWidth, "Suchmuster:", kInputPath, state.searchMask, false, true);
  if (state.searchMask.empty()) return false;
  if (!MaskSyntaxIsValid(state.searchMask)) {
    ShowMessageCode(kInvalidFileName);
    return false;
  }
  state.searchMask = NormalizeMask(state.searchMask);
  state.fileSortCriterion = 0;

  RecordFile* table = Catalogue().FileTable;
  IndexBuilder result;
  // Searching on top of old entries that could not be removed would mix them into
  // the result.
  if (!result.Begin(table, kFileSelectIndex)) {
    ShowErrorText(dbError);
    return false;
  }
  // One step first: an empty catalogue or a failing index is told before the
  // progress window opens; the walk then starts at the first entry again.
  int32_t recordNumber = 0;
  std::string key;
  RewindIndex(table, kFileNameIndex);
  if (dbOk) NextEntry(table, kFileNameIndex, recordNumber, key);
  if (!dbOk) {
    ShowErrorText(dbError);
    return false;
  }

  MaskSearchProgress(state.searchMask, "Datei");
  const SearchCount count = MatchNameIndex(CompiledMask(state.searchMask), result);
  ShowCounters(count);
  if (!dbOk) ShowErrorText(dbError);
  ResetStatus();
  // What was found before an ESC goes in too.
  if (!result.Finish()) {
    ShowErrorText(dbError);
    return false;
  }
  ShowMessage("", Attr(attrInfo));
  // The index decides, not a counter: it holds exactly what the views will walk.
  return IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) > 0;
}

}  // namespace karto
