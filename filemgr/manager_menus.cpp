/*
 * Sets up the menu bar and runs its pull-downs from small tables that pair each text and key with
 * a command. All menus are filled into one shared toolkit record, run, and closed before the
 * chosen command starts. A result is either an item number or a code for leaving with Left or
 * Right, which the bar loop turns into the neighbouring menu. The item chosen last in each menu is
 * kept in the settings and highlighted at the next opening. The sort menu uses the same record but
 * stands apart from the bar.
 */
#include "filemgr/manager_menus.h"

#include <array>
#include <span>
#include <string>

#include "filemgr/commands.h"
#include "readin/directory_tree.h"
#include "readin/read_in_state.h"
#include "screens/help_contexts.h"
#include "screens/program_hooks.h"
#include "platform/cp437.h"
#include "platform/child_program.h"
#include "platform/dos.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"
#include "ui/window.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

// Screen columns of the bar's items, used for the pull-downs too. They follow from the bar text,
// which starts in column 3 with two blanks between items: 3 + 13 letters + 2 = 18, and 18 + 7 + 2
// = 27. A renamed item moves the columns after it.
constexpr std::array<uint8_t, 3> kMenuColumns = {3, 18, 27};
constexpr std::array<HelpContext, 3> kMenuHelp = {kHelpManagerDirectories, kHelpManagerFiles,
                                                   kHelpManagerOther};
// Numbered from 1, like the items of a menu. The sort menu has no place on the bar and so no
// column or help entry in the tables above, but it has the fourth slot of the remembered items.
enum Menu { kDirectories = 1, kFiles = 2, kOther = 3, kSortMenu = 4 };

// A reference into the settings of the whole run, so assigning to it is what remembers the item.
int& Remembered(int menu) { return ManagerSettings().menuItems[static_cast<std::size_t>(menu - 1)]; }

// Runs the prepared shared menu record with the remembered item.
MenuResult RunPrepared(int menu, bool arrows, int initial) {
  Toolkit().helpContext = menu == kSortMenu ? kHelpPanelSort : kMenuHelp[static_cast<std::size_t>(menu - 1)];
  MenuOptions options;
  // Left and Right may close a pull-down of the bar, but not the sort menu, which has no
  // neighbour.
  options.arrowsClose = arrows;
  // Goes in as the item to open on and comes out as the result.
  int selection = initial;
  RunMenu(Toolkit().menuRecord, true, selection, options);
  // Closed here, so that a command run by RunEntries finds the screen without the pull-down.
  CloseWindow();
  return static_cast<MenuResult>(selection);
}

// One entry of a pull-down: its hot text (MarkedText), the key that chooses it
// while the menu is open (0 for none), and its command.
struct Entry {
  std::string text;
  uint8_t key = 0;
  void (*command)(FileManagerState&) = nullptr;
};

// The pull-down of the bar's menu under its item, opened on initial; the entry
// chosen is remembered and its command run. Returns RunMenu's result.
int RunEntries(FileManagerState& state, int menu, int width, std::span<const Entry> entries, int initial) {
  const int count = static_cast<int>(entries.size());
  // Row 2, directly below the bar.
  StartMenu(Toolkit().menuRecord, "", kMenuColumns[static_cast<std::size_t>(menu - 1)], 2, width, count);
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[static_cast<std::size_t>(i)];
    SetMenuEntry(Toolkit().menuRecord, i + 1, entry.text, true, entry.key);
  }
  const int choice = RunPrepared(menu, true, initial);
  // Besides cancelling, this passes on the codes for Left and Right. They are 11 and 12, so a
  // pull-down must stay below 11 entries for the two not to be confused.
  if (choice < 1 || choice > count) return choice;
  // Stored before the command runs, so that it holds however the command ends.
  Remembered(menu) = choice;
  entries[static_cast<std::size_t>(choice - 1)].command(state);
  return choice;
}

int RunDirectoriesMenu(FileManagerState& state) {
  // Order is free to change, as a command is tied to its own line, but the remembered number then
  // points to another item. The two rename entries differ only in the flag passed on: true here,
  // false in the files menu.
  const Entry entries[] = {
      {MarkedText("~L~öschen"_cp), 0, RemoveDirectoryCommand},
      {MarkedText("~A~nlegen"), 0, MakeDirectoryCommand},
      {MarkedText("~U~mbenennen"), 0, [](FileManagerState& s) { RenameEntry(s, true); }},
      {MarkedText("~K~opieren  ALT-K"), AltLetterKey('K'), CopyDirectory},
  };
  return RunEntries(state, kDirectories, 15, entries, Remembered(kDirectories));
}

int RunFilesMenu(FileManagerState& state) {
  const Entry entries[] = {
      {MarkedText("~K~opieren    INS"), kKeyIns, CopyMarkedFiles},
      {MarkedText("~L~öschen     DEL"_cp), kKeyDel, DeleteMarkedFiles},
      {MarkedText("~V~erschieben"), 0, MoveMarkedFiles},
      {MarkedText("~U~mbenennen"), 0, [](FileManagerState& s) { RenameEntry(s, false); }},
      {MarkedText("~M~aske     ALT-M"), AltLetterKey('M'), NewMask},
  };
  return RunEntries(state, kFiles, 15, entries, Remembered(kFiles));
}

int RunOtherMenu(FileManagerState& state) {
  const PanelEntry* current = state.panel.Current();
  // "Aufruf: " and the name as it is (an alias holds a "~"), for a program only.
  const bool launch = current != nullptr && IsLaunchable(*current);
  // Four entries are built in any case; without a program under the cursor the last has no text
  // and is cut off by the span below.
  const Entry entries[] = {
      {MarkedText("~S~ortieren      Alt-S"), AltLetterKey('S'), [](FileManagerState& s) { SortMenu(s, ""); }},
      {MarkedText("~F~inden         ALT-F"), AltLetterKey('F'), FindOnDrive},
      {MarkedText("~L~öschen        Alt-L"_cp), AltLetterKey('L'), DeleteOnDrive},
      {launch ? MarkedText("~A~ufruf: ") + current->name : "", 0, LaunchEntry},
  };
  const std::size_t count = launch ? 4 : 3;
  // "Aufruf" chosen last is offered again only for a program.
  const int initial = Remembered(kOther) <= static_cast<int>(count) ? Remembered(kOther) : 1;
  // Falling back to item 1 does not change what is remembered: a stored 4 stays until another
  // entry is chosen, and is used again on the next program.
  return RunEntries(state, kOther, 20, std::span(entries, count), initial);
}

}  // namespace

void BuildManagerMenuBar() {
  MenuBarRecord& bar = Toolkit().menuBar;
  const std::array<std::string_view, 3> items = {"~V~erzeichnisse", "~D~ateien", "S~o~nstige"};
  // The record belongs to the whole toolkit, so fields left from another bar are reset first.
  bar = MenuBarRecord{};
  bar.count = 3;
  bar.text.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    bar.items[i] = MarkedText(items[i]);
    bar.columns[i] = kMenuColumns[i];
  }
  bar.text = bar.items[0] + "  " + bar.items[1] + "  " + bar.items[2] + "  " +
             MarkedText("~F1~-Hilfe");
  // In the order of the items, and the same letters as between the tildes. With Alt they open the
  // menus straight from the list, in NormalModeCommand.
  bar.hotKeys = "VDO";
  bar.exitKeys = std::string(6, '\0');
  bar.escAllowed = true;
  bar.keyLine = BarKeyLine();
  bar.row = 1;
}

void RunManagerMenuBar(FileManagerState& state) {
  BuildManagerMenuBar();
  int menu = RunMenuBar();
  // A number outside the three menus means that the bar was left without a choice.
  while (menu >= kDirectories && menu <= kOther) {
    const int result = RunManagerMenu(state, menu);
    if (result == kMenuLeft) menu = menu == kDirectories ? kOther : menu - 1;
    else if (result == kMenuRight) menu = menu == kOther ? kDirectories : menu + 1;
    else break;
    // Keeps the bar's current item in step with the pull-down that opens next.
    Toolkit().menuBar.current = static_cast<uint8_t>(menu);
  }
  WriteHotText(Toolkit().menuBar.text, 1, 3, Toolkit().menuNormalAttrs);
}

int RunManagerMenu(FileManagerState& state, int menu) {
  switch (menu) {
    case kDirectories: return RunDirectoriesMenu(state);
    case kFiles: return RunFilesMenu(state);
    case kOther: return RunOtherMenu(state);
  }
  // Neither Left nor Right, so the loops of both callers end.
  return 0;
}

void SortMenu(FileManagerState& state, std::string_view title) {
  // In the order of PanelSort, since the choice is converted by number: item 3 becomes value 2,
  // kSize.
  const std::array<std::string, 4> names = {"~N~amen", "~E~ndung", std::string("~G~röße"_cp), "~D~atum"};
  PanelSort& sort = ManagerSettings().sort;
  // When called from "Sonstige" this overwrites that menu's record, which RunEntries no longer
  // needs by the time it runs a command.
  StartMenu(Toolkit().menuRecord, title, 40, 6, 9, 4);
  for (int i = 0; i < 4; ++i) {
    const std::string mark = static_cast<int>(sort) == i ? "\x04" : " ";
    SetMenuEntry(Toolkit().menuRecord, i + 1, mark + MarkedText(names[static_cast<std::size_t>(i)]));
  }
  const int choice = RunPrepared(kSortMenu, false, Remembered(kSortMenu));
  if (choice < 1 || choice > 4) return;
  Remembered(kSortMenu) = choice;
  const PanelSort chosen = static_cast<PanelSort>(choice - 1);
  // Choosing the current order again keeps the cursor where it is.
  if (chosen == sort) return;
  sort = chosen;
  // Sorts the entries in memory without reading the directory, so marks and counters survive.
  SortPanel(state.panel, sort);
  // Both are indexes into the old order, so they go back to the start before the list is drawn.
  state.panel.cursor = state.panel.top = 0;
  DrawPanelList(state);
}

bool IsLaunchable(const PanelEntry& entry) {
  // .EXE, .COM and .BAT files, and files with the execute bit on a directory drive.
  return !entry.IsDirectory() && dos::IsProgramFile(dos::JoinPath(CurrentDirectory(), entry.name));
}

void LaunchEntry(FileManagerState& state) {
  const PanelEntry* entry = state.panel.Current();
  // Without an entry or a hook nothing is marked for reading again either.
  if (entry == nullptr || !Hooks().launchProgram) return;
  Hooks().launchProgram(dos::JoinPath(CurrentDirectory(), entry->name));
  // The program may have changed files and directories, so the directory tree, the list and the
  // drive values all count as out of date.
  ReadIn().treeStale = true;
  state.reread = true;
  state.driveInfo = true;
}

}  // namespace karto
