/*
 * Two keyboard dialogs built on one pattern: open a window, paint it, then loop on ReadKey until a
 * key ends the loop. Toolkit().extendedKey tells after each read whether the byte is an extended
 * key or a plain one, so it is tested first. ArchiveParameters keeps the choice in local variables
 * until F2. ArchiveView takes its members from ReadIn().archiveDisplayList, which must be filled
 * before the call and is empty again on return.
 */
#include "readin/archive_dialogs.h"

#include <string>

#include "platform/cp437.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/config_record.h"
#include "screens/help_contexts.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

// A row minus this constant is the mode number, so the order of the three texts written in rows 13
// to 15 has to match modes 0 to 2.
constexpr int kFirstModeRow = 13;
constexpr int kViewRows = 15;
constexpr int kViewTop = 6;
constexpr int kViewColumn = 21;

std::string MemberLine(const PendingEntry& entry) {
  return PadRight(entry.fileName, 8) + "." + PadRight(entry.extension, 3) +
         FormatThousands(entry.size, 10) + "  " + FormatDateTime(entry.timeStamp);
}

}  // namespace

uint8_t ArchiveParameters() {
  OpenWindow(10, 12, 70, 16, Attr(attrNormal), true, true);
  WriteCharsAt(12, 13, "( )  Alle Archivdateien auslesen");
  WriteCharsAt(12, 14, "( )  Archivdateien nicht auslesen");
  WriteCharsAt(12, 15, "( )  Auslesen mit Nachfrage");
  ShowKeyLine(MarkedText("[~\x19~][~\x18~]  ~\x11\xD9~-\x8E" "ndern  ~F2~-OK!  ~ESC~-Abbruch"),
              kKeyLineRow, Toolkit().menuNormalAttrs);
  Toolkit().helpContext = kHelpArchiveParameters;
  // Enter changes only selected, while result takes it over at F2; ESC therefore returns the mode
  // found on entry, whatever was marked meanwhile.
  uint8_t selected = Settings().ArchiveMode;
  uint8_t result = Settings().ArchiveMode;
  int bar = kFirstModeRow;
  for (bool done = false; !done;) {
    for (int row = kFirstModeRow; row < kFirstModeRow + 3; ++row) {
      SetAreaAttr(11, row, 69, row, Attr(row == bar ? attrSelected : attrNormal));
      // Column 13 lies between the brackets written from column 12, and unselected rows get a
      // space so that an earlier mark disappears.
      WriteCharsAt(13, row, row - kFirstModeRow == selected ? "\x07" : " ");
    }
    const uint8_t key = ReadKey();
    if (Toolkit().extendedKey) {
      // The bar wraps around: Up from row 13 goes to row 15, Down from row 15 to row 13.
      if (key == kKeyUp) bar = bar == kFirstModeRow ? kFirstModeRow + 2 : bar - 1;
      else if (key == kKeyDown) bar = bar == kFirstModeRow + 2 ? kFirstModeRow : bar + 1;
      else if (key == kKeyF2) {
        result = selected;
        Settings().configRecord.archiveMode = selected;
        done = true;
      } else if (key == kKeyF1) {
        CallHelp();
      }
    } else if (key == kKeyEnter) {
      selected = static_cast<uint8_t>(bar - kFirstModeRow);
    } else if (key == kKeyEscape) {
      done = true;
    }
  }
  CloseWindow();
  return result;
}

int ArchiveView(std::string_view archiveName) {
  if (ReadIn().archiveDisplayList.Empty()) return 0;
  SaveTitleArea();
  ShowTitle("ARCHIV-ANZEIGE");
  OpenWindow(8, 3, 72, 21, Attr(attrNormal), true, true);
  const std::string count = IntToText(static_cast<int32_t>(ReadIn().archiveDisplayList.Count()));
  const std::string heading = "Archivdatei : \x01" + std::string(archiveName) + "\x01" +
                              std::string(17, ' ') + "Dateien : \x01" + count + "\x01";
  const int width = HotTextWidth(heading);
  // Centres the heading in 66 columns from column 9: a width of 40 gives 9 + 13 = 22.
  WriteHotText(heading, 4, 9 + (66 - width) / 2, Toolkit().menuNormalAttrs);
  ShowKeyLine(MarkedText("[~HOME~][~\x19~]  ~\x11\xD9~-Auslesen  ~ESC~-Nicht auslesen"),
              kKeyLineRow, Toolkit().menuNormalAttrs);
  // Sorting comes before begin() is taken, so that top starts at the first name in order.
  ReadIn().archiveDisplayList.SortByName();

  // The view shows 15 members from `top`; only moving down is possible.
  auto top = ReadIn().archiveDisplayList.begin();
  const auto show = [&] {
    auto entry = top;
    for (int row = kViewTop; row < kViewTop + kViewRows; ++row) {
      const bool filled = entry != ReadIn().archiveDisplayList.end();
      WriteAt(kViewColumn, row, Attr(attrNormal), PadRight(filled ? MemberLine(*entry) : "", 38));
      if (filled) ++entry;
    }
    return entry;  // the member after the bottom row
  };
  auto below = show();
  int answer = -1;
  while (answer < 0) {
    Toolkit().helpContext = kHelpArchiveView;
    const uint8_t key = ReadKey();
    if (Toolkit().extendedKey) {
      // Once the last member is on view, below is the end and Down does nothing; with 16 members
      // the view moves down just once.
      if (key == kKeyDown && below != ReadIn().archiveDisplayList.end()) {
        ++top;
        below = show();
      } else if (key == kKeyHome) {
        top = ReadIn().archiveDisplayList.begin();
        below = show();
      } else if (key == kKeyF1) {
        CallHelp();
      }
    } else if (key == kKeyEnter) {
      answer = 1;
    } else if (key == kKeyEscape) {
      answer = 0;
    }
  }
  // Emptied only after the loop, since top and below point into this list.
  ReadIn().archiveDisplayList.Clear();
  CloseWindow();
  RestoreTitleArea();
  return answer;
}

}  // namespace karto
