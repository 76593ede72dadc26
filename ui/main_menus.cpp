/*
 * Fills the shared menu records with the program's bar and pull-down texts and runs the
 * pull-downs. A pull-down first goes through FillPullDown, which rebuilds menuRecord with every
 * entry selectable; any entry is disabled after that, and Run or RunRemembered comes last. The
 * file-level choices outlive a call, so a menu can open where the user left it.
 */
#include "ui/main_menus.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/cp437.h"
#include "ui/help_hook.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

int dateiChoice = 1;
int extraChoice = 1;
int disketteChoice = 1;
int druckenChoice = 1;
int sonstigesChoice = 1;

// Row of the top frame line, directly under the bar on row 1; the first entry is on row 3.
constexpr int kPullDownRow = 2;

// The entry count comes from the list, which may hold at most kMaxMenuEntries texts. StartMenu has
// to run before SetMenuEntry, because it clears the record and sets the width to which the entries
// are padded.
void FillPullDown(int x, int y, int width, std::initializer_list<std::string_view> tildeEntries,
                  uint8_t context, bool closeWithArrows) {
  StartMenu(menuRecord, {}, x, y, width, static_cast<int>(tildeEntries.size()));
  int i = 0;
  for (std::string_view entry : tildeEntries) SetMenuEntry(menuRecord, ++i, MarkedText(entry));
  helpContext = context;
  arrowsClose = closeWithArrows;
}

int Run(int selection) {
  RunMenu(menuRecord, true, selection);
  return selection;
}

// The clamp guards against a choice beyond the current count. Only a real entry number is
// remembered, so ESC (0) leaves the choice as it was.
int RunRemembered(int& choice) {
  const int result = Run(std::clamp(choice, 1, static_cast<int>(menuRecord.count)));
  if (result >= 1 && result <= menuRecord.count) choice = result;
  return result;
}

}  // namespace

void BuildMenuBar() {
  menuBar = MenuBarRecord{};
  const std::string_view items[] = {"~D~atei", "D~i~skette", "D~r~ucken", "~S~onstiges", "~E~nde"};
  // Each column is the previous one plus the item's length plus the two blanks added to the text:
  // 3 + 5 + 2 = 10, 10 + 8 + 2 = 20. A changed item text needs new columns.
  const uint8_t columns[] = {3, 10, 20, 29, 40};
  for (int i = 0; i < 5; ++i) {
    menuBar.items[i] = MarkedText(items[i]);
    menuBar.columns[i] = columns[i];
    menuBar.text += menuBar.items[i] + "  ";
  }
  menuBar.text += MarkedText("~F1~-Hilfe");
  // The position of a letter gives the item, so the order must match items.
  menuBar.hotKeys = std::string("DIRSE") + '\0';
  menuBar.exitKeys = std::string(6, '\0');  // no function key ends the main bar
  menuBar.count = 5;
  menuBar.current = 1;
  menuBar.escAllowed = false;
  menuBar.keyLine = BarKeyLine();
  menuBar.row = 1;
}

int PullDownDatei() {
  FillPullDown(3, kPullDownRow, 7, {"~Ö~ffnen"_cp, "~A~nlegen", "~E~xtra"}, 21, true);
  return RunRemembered(dateiChoice);
}

int PullDownExtra() {
  FillPullDown(4, 6, 27, {"~D~ateimanager", "~K~atalog wiederaufbauen", "~E~tikettdatei wiederaufbauen"},
               22, false);
  return RunRemembered(extraChoice);
}

int PullDownDiskette(bool catalogueOpen, bool hasDiskettes) {
  FillPullDown(10, kPullDownRow, 16,
               {"~E~inlesen", "Dateien ~z~eigen", "D~i~sketten zeigen", "~D~ateisuche", "~A~uflisten",
                "~L~öschen"_cp},
               23, true);
  menuRecord.selectable[0] = catalogueOpen;
  const bool browsable = catalogueOpen && hasDiskettes;
  for (int i = 1; i < 6; ++i) menuRecord.selectable[i] = browsable;
  // Entries 2 to 6 are disabled here, so a remembered one would open the menu where Enter does
  // nothing.
  if (!browsable) disketteChoice = 1;
  return RunRemembered(disketteChoice);
}

int PullDownDrucken(bool hasDiskettes) {
  FillPullDown(20, kPullDownRow, 20,
               {"~D~ateiliste drucken", "Lis~t~e in Datei ausg.", "~E~tikett beschriften"}, 29, true);
  menuRecord.selectable[0] = menuRecord.selectable[1] = hasDiskettes;
  // Entry 3 is the only one left selectable without diskettes.
  if (!hasDiskettes) druckenChoice = 3;
  return RunRemembered(druckenChoice);
}

int PullDownSonstiges(bool soundIsOn) {
  FillPullDown(29, kPullDownRow, 16,
               {"Feldnamen ~ä~ndern"_cp, "Archiv-~P~arameter",
                soundIsOn ? "Ton ~a~usschalten" : "Ton ~e~inschalten", "~F~arbpalette", "~D~ruckbefehle",
                "~B~etriebssystem"},
               24, true);
  return RunRemembered(sonstigesChoice);
}

int PullDownFarbpalette(int currentPalette) {
  FillPullDown(30, 7, 9, {"Palette ~1~", "Palette ~2~", "Palette ~3~", "~M~ono"}, 31, false);
  return Run(std::clamp(currentPalette, 1, 4));
}

int PullDownEnde() {
  FillPullDown(40, kPullDownRow, 16, {"KARTO ~v~erlassen", "~W~eiter mit KARTO"}, 27, true);
  // Opens on entry 2, so Enter alone does not leave the program.
  return Run(2);
}

}  // namespace karto
