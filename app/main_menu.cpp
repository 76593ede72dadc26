/*
 * Builds the menu bar and runs its pull-downs, which all share Toolkit().menuRecord and are
 * therefore filled anew each time they are shown. A handler shows its entries through
 * ShowPullDown, remembers a valid choice in App().pullDownChoices, runs the command and shows the
 * menu again. When the user leaves with an arrow key, LeavePullDown stores the neighbour's hot key
 * in menuBarKey, and the main loop passes it to the bar in its next pass.
 */
#include "app/main_menu.h"

#include <string>

#include "app/app_state.h"
#include "app/menu_commands.h"
#include "platform/cp437.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "screens/help_contexts.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

// Hot keys of the bar items, used to open a neighbour after an arrow key.
constexpr char kBarHotKeys[] = "DIRSE";
// The order must match kBarHotKeys and the items and columns in BuildMenuBar, since these values
// index all three. kBarItems is the number of items.
enum BarItem { kBarFile = 0, kBarDiskette, kBarPrint, kBarOther, kBarEnd, kBarItems };

// The command may be nullptr where the caller evaluates the result number itself, as MenuPalette
// and MenuEnd do.
struct Entry {
  std::string_view text;  // "~" around the hot key
  void (*command)();
  // Empty: the entry can be chosen; otherwise why not (row 25 says it).
  std::string_view whyNot = {};
};

// Why the commands on the catalogue, and on its diskettes, cannot be chosen yet;
// empty when they can.
std::string_view WhyNoCatalogue() { return CatalogueIsOpen() ? std::string_view() : "Keine Datei geöffnet!"_cp; }
// A closed catalogue is reported first, so the message about diskettes appears only when a
// catalogue is open.
std::string_view WhyNoDiskettes() {
  if (!CatalogueIsOpen()) return WhyNoCatalogue();
  return CatalogueDiskCount() == 0 ? "Keine Disketten eingelesen!"_cp : std::string_view();
}

// Fills the shared record and runs the pull-down; returns RunMenu's result.
template <std::size_t N>
MenuResult ShowPullDown(int x, int y, int width, uint8_t context, bool closeWithArrows,
                 const Entry (&entries)[N], int selection) {
  // The coordinates and the entry count go into the record before the entries are set. Entries
  // count from 1 there but from 0 in the array, so entries[0] becomes entry 1.
  StartMenu(Toolkit().menuRecord, "", x, y, width, N);
  for (std::size_t i = 0; i < N; ++i) {
    const int entry = static_cast<int>(i) + 1;
    SetMenuEntry(Toolkit().menuRecord, entry, MarkedText(entries[i].text));
    if (!entries[i].whyNot.empty()) DisableMenuEntry(Toolkit().menuRecord, entry, entries[i].whyNot);
  }
  Toolkit().helpContext = context;
  // RunMenu hands its result back in selection. That is this function's own copy, so the caller's
  // remembered choice stays untouched until the result has been checked.
  RunMenu(Toolkit().menuRecord, true, selection, {.arrowsClose = closeWithArrows});
  return static_cast<MenuResult>(selection);
}

// Must be asked before a result is stored as a choice or used as an index, because leaving a menu
// also yields a result.
bool IsEntry(int result, std::size_t count) {
  return result >= 1 && result <= static_cast<int>(count);
}

// menuBarKey after leaving the pull-down of `item` with `result`.
void LeavePullDown(int item, int result) {
  // The modulo wraps round at both ends. Left from item 0 gives (0 + 5 - 1) % 5 = 4, the key 'E';
  // right from item 4 gives (4 + 1) % 5 = 0, the key 'D'. Adding kBarItems keeps the left operand
  // from becoming negative.
  if (result == kMenuLeft)
    App().menuBarKey = static_cast<uint8_t>(kBarHotKeys[(item + kBarItems - 1) % kBarItems]);
  else if (result == kMenuRight)
    App().menuBarKey = static_cast<uint8_t>(kBarHotKeys[(item + 1) % kBarItems]);
  else
    App().menuBarKey = 0;
}

// Runs as a command of MenuFile, on top of its pull-down. It shows its menu once and returns;
// MenuFile then closes the windows and decides whether to go on. Arrow keys do not close it, as it
// has no neighbour on the bar.
void MenuExtra() {
  const Entry entries[] = {{"~D~ateimanager", CommandFileManager},
                           {"~K~atalog wiederaufbauen", CommandRebuildCatalogue},
                           {"~E~tikettdatei wiederaufbauen", CommandRebuildLabels}};
  int& choice = App().pullDownChoices.extra;
  const int result = ShowPullDown(4, 6, 27, kHelpMenuExtra, false, entries, choice);
  if (!IsEntry(result, std::size(entries))) return;
  choice = result;
  entries[result - 1].command();
}

void MenuPalette() {
  const Entry entries[] = {{"Palette ~1~", nullptr},
                           {"Palette ~2~", nullptr},
                           {"Palette ~3~", nullptr},
                           {"~M~ono", nullptr}};
  // A palette number outside 1 to 4 would preselect no entry, so the mono entry is used instead.
  const int current = Settings().configRecord.paletteNumber >= 1 && Settings().configRecord.paletteNumber <= 4
                          ? Settings().configRecord.paletteNumber
                          : kMonoPalette;
  const int result = ShowPullDown(30, 7, 9, kHelpMenuPalette, false, entries, current);
  if (!IsEntry(result, std::size(entries))) return;
  Settings().configRecord.paletteNumber = static_cast<uint8_t>(result);
  // The desktop is drawn again after the palette is set, so that it appears in the new colours. On
  // a monochrome screen ApplyPalette first puts the number back to kMonoPalette, whatever was
  // chosen.
  CloseAllWindows();
  ApplyPalette();
  DrawDesktop();
  UpdateStatusLine();
}

// Changes the record, which SaveConfig writes, and the run-time copy together. MenuOther takes its
// entry text from the copy.
void ToggleSound() {
  Settings().configRecord.sound = Settings().configRecord.sound ? 0 : 1;
  Toolkit().soundOn = Settings().configRecord.sound != 0;
}

}  // namespace

// The mono number is written into the record itself, so it is also what gets saved at the end. The
// record must have been loaded before this is called.
void ApplyPalette() {
  if (!Toolkit().colourScreen) Settings().configRecord.paletteNumber = kMonoPalette;
  SetPalette(Settings().configRecord.paletteNumber);
}

void BuildMenuBar() {
  MenuBarRecord& bar = Toolkit().menuBar;
  const std::string_view items[] = {"~D~atei", "D~i~skette", "D~r~ucken", "~S~onstiges", "~E~nde"};
  const uint8_t columns[] = {3, 10, 20, 29, 40};
  bar = MenuBarRecord{};
  bar.count = kBarItems;
  // The text is put together from the same marked items that go into the record, each followed by
  // two blanks, with the help key at the end.
  bar.text.clear();
  for (int i = 0; i < kBarItems; ++i) {
    bar.items[i] = MarkedText(items[i]);
    bar.columns[i] = columns[i];
    bar.text += bar.items[i] + "  ";
  }
  bar.text += MarkedText("~F1~-Hilfe");
  // The hot keys are five letters and a closing NUL, six characters in all; exitKeys has the same
  // length.
  bar.hotKeys = std::string(kBarHotKeys) + '\0';
  bar.exitKeys = std::string(6, '\0');
  bar.escAllowed = false;
  bar.keyLine = BarKeyLine();
  bar.row = 1;
}

void MenuFile() {
  const Entry entries[] = {{"~Ö~ffnen"_cp, CommandOpenCatalogue},
                           {"~A~nlegen", CommandCreateCatalogue},
                           {"~E~xtra", MenuExtra}};
  int& choice = App().pullDownChoices.file;
  // Without an open catalogue the pull-down comes back after each command, on the entry last
  // chosen. As soon as one is open, the handler returns to the main loop.
  for (;;) {
    const int result = ShowPullDown(3, 2, 7, kHelpMenuFile, true, entries, choice);
    if (!IsEntry(result, std::size(entries))) return LeavePullDown(kBarFile, result);
    choice = result;
    entries[result - 1].command();
    CloseAllWindows();
    if (CatalogueIsOpen()) return;
  }
}

void MenuDiskette() {
  int& choice = App().pullDownChoices.diskette;
  for (;;) {
    // Asked again in each pass, because a command may have changed the catalogue or the number of
    // its diskettes.
    const std::string_view noCatalogue = WhyNoCatalogue();
    const std::string_view noDiskettes = WhyNoDiskettes();
    const Entry entries[] = {{"~E~inlesen", CommandReadIn, noCatalogue},
                             {"Dateien ~z~eigen", CommandShowFiles, noDiskettes},
                             {"D~i~sketten zeigen", CommandShowDisks, noDiskettes},
                             {"~D~ateisuche", CommandFindFiles, noDiskettes},
                             {"~A~uflisten", CommandListFiles, noDiskettes},
                             {"~L~öschen"_cp, CommandDeleteDiskette, noDiskettes}};
    // Without diskettes the entries from 2 on are disabled, so a remembered choice among them is
    // moved to the first.
    if (!noDiskettes.empty()) choice = 1;
    const int result = ShowPullDown(10, 2, 16, kHelpMenuDiskette, true, entries, choice);
    if (!IsEntry(result, std::size(entries))) return LeavePullDown(kBarDiskette, result);
    choice = result;
    entries[result - 1].command();
    CloseAllWindows();
  }
}

void MenuPrint() {
  int& choice = App().pullDownChoices.print;
  for (;;) {
    const std::string_view noDiskettes = WhyNoDiskettes();
    const Entry entries[] = {{"~D~ateiliste drucken", CommandPrintFileList, noDiskettes},
                             {"Lis~t~e in Datei ausg.", CommandExportFileList, noDiskettes},
                             {"~E~tikett beschriften", CommandLabels}};
    // Labels need no catalogue, so entry 3 is the one that can still be chosen.
    if (!noDiskettes.empty()) choice = 3;
    const int result = ShowPullDown(20, 2, 20, kHelpMenuPrint, true, entries, choice);
    if (!IsEntry(result, std::size(entries))) return LeavePullDown(kBarPrint, result);
    choice = result;
    entries[result - 1].command();
    CloseAllWindows();
  }
}

void MenuOther() {
  int& choice = App().pullDownChoices.other;
  for (;;) {
    // Built inside the loop so that the sound entry shows the new state after ToggleSound.
    const Entry entries[] = {{"Feldnamen ~ä~ndern"_cp, CommandEditFieldNames},
                             {"Archiv-~P~arameter", CommandArchiveParameters},
                             {Toolkit().soundOn ? "Ton ~a~usschalten" : "Ton ~e~inschalten", ToggleSound},
                             {"~F~arbpalette", MenuPalette},
                             {"~D~ruckbefehle", CommandPrinterCodes},
                             {"~B~etriebssystem", CommandShell}};
    const int result = ShowPullDown(29, 2, 16, kHelpMenuOther, true, entries, choice);
    if (!IsEntry(result, std::size(entries))) return LeavePullDown(kBarOther, result);
    choice = result;
    entries[result - 1].command();
    CloseAllWindows();
  }
}

bool MenuEnd() {
  const Entry entries[] = {{"KARTO ~v~erlassen", nullptr}, {"~W~eiter mit KARTO", nullptr}};
  // Opens on the second entry, so that confirming at once continues the program. The result goes
  // to LeavePullDown even for a chosen entry, which clears menuBarKey.
  const int result = ShowPullDown(40, 2, 16, kHelpMenuEnd, true, entries, 2);
  LeavePullDown(kBarEnd, result);
  CloseAllWindows();
  return result == 1;
}

}  // namespace karto
