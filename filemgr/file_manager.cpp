/*
 * Runs the file list as a keyboard loop over one shared state: each turn draws the title, key
 * line, information panel and cursor, waits for a key, and offers it first to cursor movement or
 * type-ahead search and then to the commands. Commands work on that state and ask for a fresh
 * directory listing through its reread flag, which is served between two keys. Normal mode draws
 * its own full screen with a menu bar; select mode opens a window over the list area and hands
 * back the path picked. ESC ends both modes, Enter only select mode.
 */
#include "filemgr/file_manager.h"

#include "screens/help_contexts.h"
#include "screens/file_name_dialog.h"
#include "filemgr/commands.h"
#include "filemgr/manager_menus.h"
#include "filemgr/manager_state.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/drives.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

// Length of a DOS base name. TypeAhead accepts no dot, so the text never has to reach into an
// extension.
constexpr std::size_t kTypeAheadMax = 8;

// The labels stand at fixed places, and DrawPanelInfo writes the values beside them with its own
// row numbers, so a label moved here has to be moved there too. The bar record must be built
// before its text is written to row 1.
void DrawNormalScreen() {
  FillArea(1, 1, 80, 1, Attr(attrNormal), ' ');
  BuildManagerMenuBar();
  WriteHotText(Toolkit().menuBar.text, 1, 3, Toolkit().menuNormalAttrs);
  FillArea(1, 24, 80, 24, Attr(attrDesktop), '\xB1');
  FillArea(1, 2, 80, 23, Attr(attrDesktop), ' ');
  DrawFrame(2, 3, 32, 23, Attr(attrDesktop), true, true);
  DrawFrame(34, 3, 79, 23, Attr(attrDesktop), true, true);
  const uint8_t label = Attr(attrDesktop);
  WriteAt(3, 4, label, "Laufwerk   :");
  WriteAt(3, 5, label, "Verzeichnis:");
  WriteAt(3, 8, label, "Disk.Name  :");
  WriteAt(3, 10, label, "Suchmaske  :");
  WriteAt(3, 11, label, "Sort. nach :");
  WriteAt(3, 12, label, std::string(29, '\xC4'));
  WriteAt(3, 13, label, "Kapazität  :"_cp);
  WriteAt(3, 14, label, "Freie Bytes:");
  WriteAt(3, 16, label, "Unterverz. :");
  WriteAt(3, 17, label, "Dateien    :");
  WriteAt(3, 18, label, "Bytes      :");
  WriteAt(3, 20, label, "Mark.Dat.  :");
  WriteAt(3, 21, label, "Mark.Bytes :");
}

// Covers the same rectangle as the right-hand frame of normal mode, so the list code can use the
// same coordinates in both modes. Run closes this window again.
void DrawSelectWindow(const std::string& panelMask) {
  OpenWindow(34, 3, 79, 23, Attr(attrDesktop), false, true);
  WriteCenteredBetween(34, 79, 23, "[" + panelMask + "]");
}

std::string KeyLine(bool selectMode) {
  const std::string common = std::string("~F3/9~-Verz. ~F4~-Zurück"_cp) + " ~F6~-Laufw. ";
  return MarkedText(selectMode ? common + "~\x11\xD9~-Auswahl ~ESC~-Abbruch"
                               : "~F2~-Zeigen " + common + "~\x11\xD9~-Markieren");
}

// Lives for one opening of the file manager; what has to outlast it belongs in ManagerSettings.
class ManagerLoop {
 public:
  ManagerLoop(bool selectMode, const std::string& panelMask) {
    state_.selectMode = selectMode;
    state_.panelMask = panelMask;
    // Taken before a command can change the directory, because F4 goes back to it.
    state_.startDirectory = CurrentDirectory();
    state_.currentDrive = dos::GetCurrentDrive();
  }

  std::string Run() {
    if (state_.selectMode) {
      DrawSelectWindow(state_.panelMask);
    } else {
      // The normal mode takes the whole screen: the pull-downs that started it are
      // closed first, so that the commands that close all windows down to the
      // desktop find the file manager there.
      CloseAllWindows();
      state_.panelMask = "*.*";
      DrawNormalScreen();
    }
    // Written once, in row 4: DrawPanelList clears rows 5 to 22 only, so the heading survives each
    // redraw of the list.
    WriteAt(35, 4, Attr(attrDesktop), " Name     Erw.   Bytes   Datum   Zeit  Attr.");
    ReadPanel(state_, false);
    std::string result;
    for (bool done = false; !done;) {
      ShowTitle("DATEIMANAGER");
      ShowKeyLine(KeyLine(state_.selectMode), kKeyLineRow, Toolkit().menuNormalAttrs);
      Toolkit().helpContext = state_.selectMode ? kHelpFilePicker : kHelpFileManager;
      DrawPanelInfo(state_);
      DrawCursorRow(state_, true);
      const uint8_t key = ReadKey();
      // Extended keys and ordinary characters share the same code values; this flag decides which
      // pair of handlers sees the key.
      const bool extended = Toolkit().extendedKey;
      // The highlight comes off while cursor and top still name the row it stands on. Navigate
      // redraws the list only when it scrolls, so otherwise the old row would stay highlighted
      // after a plain step up or down.
      DrawCursorRow(state_, false);
      // A key taken here leaves the typed search text in place, so moving the cursor does not end
      // a search.
      if (extended ? Navigate(key) : TypeAhead(key)) continue;
      if (IsCommandKey(key, extended)) {
        if (const PanelEntry* entry = state_.panel.Current()) state_.rememberedName = entry->name;
        state_.typeAhead.clear();
      }
      done = extended ? ExtendedCommand(key) : Command(key, result);
      if (!done) AfterCommand();
    }
    if (state_.selectMode) CloseWindow();
    return result;
  }

 private:
  PanelList& panel() { return state_.panel; }

  // The keys that end a type-ahead search and record the entry under the cursor. Other ordinary
  // keys without a function leave both alone.
  static bool IsCommandKey(uint8_t key, bool extended) {
    return extended || key == kKeyEnter || key == kKeyEscape || key == '+' || key == '-' || key == ' ';
  }

  // Serves the reread flag after the command has returned. The new listing starts with the cursor
  // on the first entry and without marks.
  void AfterCommand() {
    if (state_.reread) {
      state_.reread = false;
      ReadPanel(state_, false);
    }
    if (!state_.selectMode) WriteHotText(Toolkit().menuBar.text, 1, 3, Toolkit().menuNormalAttrs);
  }

  // The cursor must already be set: DrawPanelList also draws the cursor row, at a place worked out
  // from cursor minus top.
  void ShowFrom(std::size_t top) {
    panel().top = top;
    DrawPanelList(state_);
  }

  // Cursor keys; true when the key was one of them.
  bool Navigate(uint8_t key) {
    PanelList& p = panel();
    if (p.Empty()) return key == kKeyUp || key == kKeyDown || key == kKeyPgUp ||
                          key == kKeyPgDn || key == kKeyHome || key == kKeyEnd;
    // The size is unsigned, so an empty list has to be dealt with above, or this would wrap round
    // to a huge index.
    const std::size_t last = p.entries.size() - 1;
    switch (key) {
      case kKeyUp:
        if (p.cursor == 0) return true;
        --p.cursor;
        if (p.cursor < p.top) ShowFrom(p.cursor);
        return true;
      case kKeyDown:
        if (p.cursor == last) return true;
        ++p.cursor;
        // Scrolls by just enough to show the cursor on the last row: with 18 rows and top 0,
        // cursor 18 gives top 1.
        if (p.cursor >= p.top + kListRows) ShowFrom(p.cursor - kListRows + 1);
        return true;
      case kKeyPgDn:
        // The new cursor entry becomes the first row. With 20 entries, cursor 10 goes to 19 and
        // the last entry is shown alone.
        p.cursor = std::min(last, p.cursor + 13);
        ShowFrom(p.cursor);
        return true;
      case kKeyPgUp:
        // Compared before subtracting, since an unsigned index below 12 would wrap round.
        p.cursor = p.cursor >= 12 ? p.cursor - 12 : 0;
        ShowFrom(p.cursor);
        return true;
      case kKeyHome:
        p.cursor = 0;
        ShowFrom(0);
        return true;
      case kKeyEnd:
        // End shows the last 13 entries with the cursor on the first of them: index 17 of 30
        // entries.
        p.cursor = last >= 12 ? last - 12 : 0;
        ShowFrom(p.cursor);
        return true;
      default: return false;
    }
  }

  // Takes the result of a search directly: entries.size(), meaning nothing found, leaves the
  // cursor where it is. Within the visible rows nothing is drawn here, as the main loop highlights
  // the new row on its next turn.
  void MoveCursorTo(std::size_t i) {
    PanelList& p = panel();
    if (i >= p.entries.size()) return;
    p.cursor = i;
    if (i < p.top || i >= p.top + kListRows) ShowFrom(i);
  }

  // Letters, digits, ä ö ü and Backspace search the files; true when taken.
  bool TypeAhead(uint8_t key) {
    const bool letter = (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') ||
                        key == cp437::kSmallAe || key == cp437::kSmallOe || key == cp437::kSmallUe;
    if (key >= 'A' && key <= 'Z') return true;  // typed as capitals: ignored
    if (!letter && key != kKeyBackspace) return false;
    std::string& text = state_.typeAhead;
    if (key == kKeyBackspace) {
      if (!text.empty()) text.pop_back();
    } else {
      if (text.size() >= kTypeAheadMax) return true;
      // Upper-cased because FindFilePrefix compares characters exactly.
      text += static_cast<char>(UpperCaseChar(key));
    }
    if (text.empty()) return true;
    const std::size_t found = panel().FindFilePrefix(text);
    if (found == panel().entries.size()) {
      Beep(100, 15, true);
      // The letter that found nothing is dropped, so the text kept still fits a file: with
      // README.TXT as the only file, "RE" followed by "x" beeps and stays "RE".
      if (key != kKeyBackspace) text.pop_back();
      return true;
    }
    MoveCursorTo(found);
    return true;
  }

  void Enter(std::string& result, bool& done) {
    const PanelEntry* entry = panel().Current();
    if (!state_.selectMode) {
      if (entry == nullptr) return;
      if (!panel().ToggleMark(panel().cursor)) Beep(1000, 15, Toolkit().soundOn);
      // Shows the new mark before the cursor leaves the row, which a step without scrolling would
      // not redraw.
      DrawCursorRow(state_, false);
      Navigate(kKeyDown);
      return;
    }
    if (entry == nullptr || entry->IsDirectory()) {
      Beep(80, 20, Toolkit().soundOn);
      return;
    }
    result = dos::JoinPath(CurrentDirectory(), entry->name);
    done = true;
  }

  // Ordinary keys; true when the file manager is to close.
  bool Command(uint8_t key, std::string& result) {
    bool done = false;
    switch (key) {
      case kKeyEnter: Enter(result, done); break;
      case kKeyEscape: return true;
      case ' ': {
        const std::size_t i = panel().FindName(state_.rememberedName);
        if (i != panel().cursor) MoveCursorTo(i);
        break;
      }
      // '+' comes back with every markable file marked, '-' with none, and both put the cursor on
      // the first entry.
      case '+':
      case '-':
        // Read again, so that files made meanwhile outside KARTO are marked too.
        if (!state_.selectMode) ReadPanel(state_, key == '+');
        break;
      default: break;
    }
    return done;
  }

  // Returns false for each key, so no function key closes the file manager. The keys handled here
  // directly work in both modes, the rest in normal mode only.
  bool ExtendedCommand(uint8_t key) {
    const bool normal = !state_.selectMode;
    switch (key) {
      case kKeyF1: CallHelp(); break;
      case kKeyF3:
        if (const PanelEntry* entry = panel().Current())
          state_.reread = ChangeDirectory(state_, entry->name);
        break;
      case kKeyF4: state_.reread = ChangeDirectory(state_, state_.startDirectory); break;
      case kKeyF6: state_.reread = ChangeDrive(state_); break;
      case kKeyF9: state_.reread = ChangeDirectory(state_, ""); break;
      default:
        if (normal) NormalModeCommand(key);
        break;
    }
    return false;
  }

  void NormalModeCommand(uint8_t key) {
    switch (key) {
      case kKeyF2:
        if (const PanelEntry* entry = panel().Current()) ViewTextFile(*entry);
        break;
      case kKeyF5:
      case AltLetterKey('S'): SortMenu(state_, "Sortiert:"); break;
      case kKeyF7:
      case AltLetterKey('F'): FindOnDrive(state_); break;
      case kKeyF8:
      case AltLetterKey('L'): DeleteOnDrive(state_); break;
      case AltLetterKey('K'): CopyDirectory(state_); break;
      case AltLetterKey('M'): NewMask(state_); break;
      case kKeyIns: CopyMarkedFiles(state_); break;
      case kKeyDel: DeleteMarkedFiles(state_); break;
      case kKeyF10: RunManagerMenuBar(state_); break;
      case AltLetterKey('V'): OpenMenu(1); break;
      case AltLetterKey('D'): OpenMenu(2); break;
      case AltLetterKey('O'): OpenMenu(3); break;
      default: break;
    }
  }

  // Opens a pull-down directly, without the bar being run first. Left and Right go round in a
  // circle: Left from menu 1 opens 3, Right from 3 opens 1; another result ends the loop.
  void OpenMenu(int menu) {
    BuildManagerMenuBar();
    for (;;) {
      const int result = RunManagerMenu(state_, menu);
      if (result == kMenuLeft) menu = menu == 1 ? 3 : menu - 1;
      else if (result == kMenuRight) menu = menu == 3 ? 1 : menu + 1;
      else break;
    }
  }

  FileManagerState state_;
};

}  // namespace

std::string FileManager(bool selectMode, const std::string& panelMask) {
  return ManagerLoop(selectMode, panelMask).Run();
}

}  // namespace karto
