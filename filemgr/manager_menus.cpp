#include "filemgr/manager_menus.h"

#include <array>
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

constexpr std::array<uint8_t, 3> kMenuColumns = {3, 18, 27};
constexpr std::array<HelpContext, 3> kMenuHelp = {kHelpManagerDirectories, kHelpManagerFiles,
                                                   kHelpManagerOther};
enum Menu { kDirectories = 1, kFiles = 2, kOther = 3, kSortMenu = 4 };

int& Remembered(int menu) { return ManagerSettings().menuItems[static_cast<std::size_t>(menu - 1)]; }

// Runs the prepared shared menu record with the remembered item; 0 for ESC.
int RunPrepared(int menu, bool arrows, int initial) {
  Toolkit().helpContext = menu == kSortMenu ? kHelpPanelSort : kMenuHelp[static_cast<std::size_t>(menu - 1)];
  MenuOptions options;
  options.arrowsClose = arrows;
  int selection = initial;
  RunMenu(Toolkit().menuRecord, true, selection, options);
  CloseWindow();
  return selection;
}

int RunDirectoriesMenu(FileManagerState& state) {
  StartMenu(Toolkit().menuRecord, "", kMenuColumns[0], 2, 15, 4);
  SetMenuEntry(Toolkit().menuRecord, 1, MarkedText("~L~öschen"_cp));
  SetMenuEntry(Toolkit().menuRecord, 2, MarkedText("~A~nlegen"));
  SetMenuEntry(Toolkit().menuRecord, 3, MarkedText("~U~mbenennen"));
  SetMenuEntry(Toolkit().menuRecord, 4, MarkedText("~K~opieren  ALT-K"), true, AltLetterKey('K'));
  const int choice = RunPrepared(kDirectories, true, Remembered(kDirectories));
  if (choice < 1 || choice > 4) return choice;
  Remembered(kDirectories) = choice;
  switch (choice) {
    case 1: RemoveDirectoryCommand(state); break;
    case 2: MakeDirectoryCommand(state); break;
    case 3: RenameEntry(state, true); break;
    case 4: CopyDirectory(state); break;
  }
  return choice;
}

int RunFilesMenu(FileManagerState& state) {
  StartMenu(Toolkit().menuRecord, "", kMenuColumns[1], 2, 15, 5);
  SetMenuEntry(Toolkit().menuRecord, 1, MarkedText("~K~opieren    INS"), true, kKeyIns);
  SetMenuEntry(Toolkit().menuRecord, 2, MarkedText("~L~öschen     DEL"_cp), true, kKeyDel);
  SetMenuEntry(Toolkit().menuRecord, 3, MarkedText("~V~erschieben"));
  SetMenuEntry(Toolkit().menuRecord, 4, MarkedText("~U~mbenennen"));
  SetMenuEntry(Toolkit().menuRecord, 5, MarkedText("~M~aske     ALT-M"), true, AltLetterKey('M'));
  const int choice = RunPrepared(kFiles, true, Remembered(kFiles));
  if (choice < 1 || choice > 5) return choice;
  Remembered(kFiles) = choice;
  switch (choice) {
    case 1: CopyMarkedFiles(state); break;
    case 2: DeleteMarkedFiles(state); break;
    case 3: MoveMarkedFiles(state); break;
    case 4: RenameEntry(state, false); break;
    case 5: NewMask(state); break;
  }
  return choice;
}

int RunOtherMenu(FileManagerState& state) {
  const PanelEntry* entry = state.panel.Current();
  const bool launch = entry != nullptr && IsLaunchable(*entry);
  const int count = launch ? 4 : 3;
  StartMenu(Toolkit().menuRecord, "", kMenuColumns[2], 2, 20, count);
  SetMenuEntry(Toolkit().menuRecord, 1, MarkedText("~S~ortieren      Alt-S"), true, AltLetterKey('S'));
  SetMenuEntry(Toolkit().menuRecord, 2, MarkedText("~F~inden         ALT-F"), true, AltLetterKey('F'));
  SetMenuEntry(Toolkit().menuRecord, 3, MarkedText("~L~öschen        Alt-L"_cp), true, AltLetterKey('L'));
  if (launch) SetMenuEntry(Toolkit().menuRecord, 4, MarkedText("~A~ufruf: ") + entry->name);
  // "Aufruf" chosen last is offered again only for a program.
  const int initial = Remembered(kOther) <= count ? Remembered(kOther) : 1;
  const int choice = RunPrepared(kOther, true, initial);
  if (choice < 1 || choice > count) return choice;
  Remembered(kOther) = choice;
  switch (choice) {
    case 1: SortMenu(state, ""); break;
    case 2: FindOnDrive(state); break;
    case 3: DeleteOnDrive(state); break;
    case 4: LaunchEntry(state); break;
  }
  return choice;
}

}  // namespace

void BuildManagerMenuBar() {
  MenuBarRecord& bar = Toolkit().menuBar;
  const std::array<std::string_view, 3> items = {"~V~erzeichnisse", "~D~ateien", "S~o~nstige"};
  bar = MenuBarRecord{};
  bar.count = 3;
  bar.text.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    bar.items[i] = MarkedText(items[i]);
    bar.columns[i] = kMenuColumns[i];
  }
  bar.text = bar.items[0] + "  " + bar.items[1] + "  " + bar.items[2] + "  " +
             MarkedText("~F1~-Hilfe");
  bar.hotKeys = "VDO";
  bar.exitKeys = std::string(6, '\0');
  bar.escAllowed = true;
  bar.keyLine = BarKeyLine();
  bar.row = 1;
}

void RunManagerMenuBar(FileManagerState& state) {
  BuildManagerMenuBar();
  int menu = RunMenuBar();
  while (menu >= kDirectories && menu <= kOther) {
    const int result = RunManagerMenu(state, menu);
    if (result == kMenuLeft) menu = menu == kDirectories ? kOther : menu - 1;
    else if (result == kMenuRight) menu = menu == kOther ? kDirectories : menu + 1;
    else break;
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
  return 0;
}

void SortMenu(FileManagerState& state, std::string_view title) {
  const std::array<std::string, 4> names = {"~N~amen", "~E~ndung", std::string("~G~röße"_cp), "~D~atum"};
  PanelSort& sort = ManagerSettings().sort;
  StartMenu(Toolkit().menuRecord, title, 40, 6, 9, 4);
  for (int i = 0; i < 4; ++i) {
    const std::string mark = static_cast<int>(sort) == i ? "\x04" : " ";
    SetMenuEntry(Toolkit().menuRecord, i + 1, mark + MarkedText(names[static_cast<std::size_t>(i)]));
  }
  const int choice = RunPrepared(kSortMenu, false, Remembered(kSortMenu));
  if (choice < 1 || choice > 4) return;
  Remembered(kSortMenu) = choice;
  const PanelSort chosen = static_cast<PanelSort>(choice - 1);
  if (chosen == sort) return;
  sort = chosen;
  SortPanel(state.panel, sort);
  state.panel.cursor = state.panel.top = 0;
  DrawPanelList(state);
}

bool IsLaunchable(const PanelEntry& entry) {
  // .EXE, .COM and .BAT files, and files with the execute bit on a directory drive.
  return !entry.IsDirectory() && dos::IsProgramFile(dos::JoinPath(CurrentDirectory(), entry.name));
}

void LaunchEntry(FileManagerState& state) {
  const PanelEntry* entry = state.panel.Current();
  if (entry == nullptr || !Hooks().launchProgram) return;
  Hooks().launchProgram(dos::JoinPath(CurrentDirectory(), entry->name));
  ReadIn().treeStale = true;
  state.reread = true;
  state.driveInfo = true;
}

}  // namespace karto
