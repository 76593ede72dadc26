/*
 * Builds the program's fixed menus and runs them one at a time in the shared menu record of the
 * toolkit. Each menu function fills that record, adjusts it where entries are barred or hidden,
 * and then runs it; since the next menu overwrites the record, filling and running belong
 * together. Menus with a remembered choice go through RunRemembered, which reads and updates a
 * field of MenuChoices or, for the label format, the caller's own value.
 */
#include "screens/menus.h"

#include <algorithm>
#include <initializer_list>

#include "platform/cp437.h"
#include "screens/help_contexts.h"
#include "screens/menu_choices.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

// Format n is element n - 1, so format 3 is " 73,7 x 10,3 mm". Each text is 15 characters long,
// which with the number and blank put before it fills the 17 columns of MenuLabelFormat.
const std::array<std::string, 8> kLabelFormatNames = {
    " 70,0 x 50,0 mm", " 70,0 x 70,0 mm", " 73,7 x 10,3 mm", " 88,9 x 23,0 mm",
    " 88,9 x 35,7 mm", " 88,9 x 48,4 mm", "101,6 x 35,7 mm", "106,7 x 48,4 mm"};

// The control key is the letter's place in the alphabet, so ^S is 19 and ^B is 2. The names are
// padded to six visible characters to keep the key names in one column.
const std::array<PrintEffectEntry, 8> kPrintEffectEntries = {{
    {MarkedText("~S~chmal"), "^S", 19},
    {MarkedText("~F~ett  "), "^F", 6},
    {MarkedText("~D~oppel"), "^D", 4},
    {MarkedText("~K~ursiv"), "^K", 11},
    {MarkedText("~U~nter "), "^U", 21},
    {MarkedText("~B~reit "), "^B", 2},
    {MarkedText("H~o~ch  "), "^O", 15},
    {MarkedText("T~i~ef  "), "^I", 9},
}};

namespace {

// Said by the label menus' entries on the marked labels while none is marked.
constexpr std::string_view kNoLabelMarked = "Keine Etiketts markiert!";

// Entries are numbered from 1 in the order of the list, and its length becomes the menu's count. A
// result is therefore a position in the list: reordering entries changes what callers receive.
void FillMenu(std::string_view title, int x, int y, int width,
              std::initializer_list<std::string_view> tildeEntries, uint8_t context) {
  StartMenu(Toolkit().menuRecord, title, x, y, width, static_cast<int>(tildeEntries.size()));
  int i = 0;
  for (std::string_view entry : tildeEntries) SetMenuEntry(Toolkit().menuRecord, ++i, MarkedText(entry));
  Toolkit().helpContext = context;
}

// The selection is taken by value because RunMenu puts its result into it; the caller's remembered
// choice stays untouched until RunRemembered has checked that result.
MenuResult Run(int selection, const MenuOptions& options = {}) {
  RunMenu(Toolkit().menuRecord, true, selection, options);
  return static_cast<MenuResult>(selection);
}

// Runs the filled menu on the remembered entry and remembers a new choice.
MenuResult RunRemembered(int& choice, const MenuOptions& options = {}) {
  // The count can be smaller than at the last run: a remembered 7 opens a menu of six entries on
  // 6. The lowered value stays even when the menu is then left without a choice.
  choice = std::clamp(choice, 1, static_cast<int>(Toolkit().menuRecord.count));
  const MenuResult result = Run(choice, options);
  // Leaving by ESC or an arrow gives no entry number, so the earlier choice is kept.
  if (result >= 1 && result <= Toolkit().menuRecord.count) choice = result;
  return result;
}

MenuResult RunAndClose(int selection) {
  const MenuResult result = Run(selection);
  CloseWindow();
  return result;
}

}  // namespace

MenuResult MenuFileSort(int x, int y, bool withSearch) {
  FillMenu({}, x, y, 14,
           {"~D~iskettennamen", "Datei-~N~amen", "Datei-~E~ndung", "Datei-~G~röße"_cp,
            "Datei-~Z~eit", "~A~rchive", "Datei~s~uche"},
           kHelpFileSort);
  // Hides the seventh entry, though it has been filled in. This must come before RunRemembered,
  // which limits the remembered choice to this count.
  if (!withSearch) Toolkit().menuRecord.count = 6;
  return RunRemembered(MenuChoices().fileSort);
}

MenuResult MenuDiskSort(int x, int y) {
  FillMenu({}, x, y, 15,
           {"~D~iskettennamen", "~F~eldnamen ...", "~K~apazität/Typ"_cp, "~Q~uell-Laufwerk",
            "~E~rfassungsdatum"},
           kHelpDiskSort);
  return RunRemembered(MenuChoices().diskSort);
}

MenuResult MenuFieldChoice(int x, int y, const std::array<std::string, 4>& fieldNames) {
  StartMenu(Toolkit().menuRecord, {}, x, y, 13, 4);
  for (int k = 1; k <= 4; ++k)
    SetMenuEntry(Toolkit().menuRecord, k,
                 MarkedText("~" + std::to_string(k) + "~ ") + PadRight(fieldNames[k - 1], 11));
  return RunRemembered(MenuChoices().field);
}

MenuResult MenuLabelScope(int x, int y) {
  FillMenu("┤ Auswahl aus ... ├"_cp, x, y, 19, {"~a~llen Etiketts", "~m~arkierten Etiketts"},
           kHelpLabelScope);
  return Run(1);
}

MenuResult MenuLabelPrint(bool anyMarked) {
  FillMenu("┤ Drucke ... ├─────"_cp, 45, 12, 18, {"~g~ezeigtes Etikett", "~m~arkierte Etiketts"},
           kHelpLabelPrint);
  if (!anyMarked) DisableMenuEntry(Toolkit().menuRecord, 2, kNoLabelMarked);
  return RunAndClose(1);
}

MenuResult MenuLabelDelete(bool anyMarked) {
  FillMenu("┤ Lösche ... ├─────"_cp, 45, 12, 18,
           {"~g~ezeigtes Etikett", "~m~arkierte Etiketts", "~a~lle Markierungen"},
           kHelpLabelDelete);
  // Entries 2 and 3 both work on marks, so neither has anything to do when no label is marked.
  if (!anyMarked)
    for (int entry : {2, 3}) DisableMenuEntry(Toolkit().menuRecord, entry, kNoLabelMarked);
  return RunAndClose(1);
}

MenuResult MenuNameConflict(std::string_view title, bool replaceAllowed) {
  // The title also sets the menu's width, so one cut limits both.
  const std::string shown = TruncateText(title, 75);
  FillMenu(shown, 5, 12, static_cast<int>(shown.size()),
           {"Disketten-Name ~e~ingeben", "Namen von KARTO ~v~ergeben",
            "Löschen und ~n~eu einlesen"_cp, "Einlesen ~a~bbrechen"},
           kHelpNameConflict);
  // Counted from 0 here, so index 2 is the third entry, "Löschen und neu einlesen".
  Toolkit().menuRecord.selectable[2] = replaceAllowed;
  return Run(1);
}

MenuResult MenuOutputTarget() {
  FillMenu("Ausgabeziel:", 30, 12, 11, {"~D~rucker", "~T~extdatei"}, kHelpOutputTarget);
  return RunRemembered(MenuChoices().outputTarget);
}

MenuResult MenuListContent() {
  FillMenu(" Dateiliste ausgeben mit: ", 23, 8, 26,
           {"~G~röße, Datum und Uhrzeit"_cp, "~D~ateibeschreibungen", "~B~eides  (in Schmalschrift)"},
           kHelpListContent);
  return RunRemembered(MenuChoices().listContent, {.arrowsClose = true});
}

MenuResult MenuLabelFormat(int x, int y, uint8_t& labelFormat,
                    const std::array<std::string, 8>& formatNames) {
  StartMenu(Toolkit().menuRecord, " Etikett-Format: ", x, y, 17, 8);
  for (int k = 1; k <= 8; ++k)
    SetMenuEntry(Toolkit().menuRecord, k, MarkedText("~" + std::to_string(k) + "~ ") + formatNames[k - 1]);
  Toolkit().helpContext = kHelpLabelFormat;
  // An int copy, because RunRemembered needs an int to refer to. It is written back after ESC too,
  // so a format outside 1 to 8 comes back limited: 0 becomes 1.
  int choice = labelFormat;
  const MenuResult result = RunRemembered(choice);
  labelFormat = static_cast<uint8_t>(choice);
  return result;
}

MenuResult MenuLineSpacing(int x, int y) {
  FillMenu(" Zeilenabstand: ", x, y, 13, {"~8~ Zeilen/Zoll", "~6~ Zeilen/Zoll"}, kHelpLineSpacing);
  return RunRemembered(MenuChoices().lineSpacing);
}

MenuResult MenuFont(int x, int y) {
  FillMenu("Schrift:", x, y, 6, {"~P~ica", "~E~lite", "~S~chmal"}, kHelpFont);
  return RunRemembered(MenuChoices().font);
}

MenuResult MenuPrintEffects(int x, int y, int selection, const std::array<PrintEffectEntry, 8>& effects) {
  StartMenu(Toolkit().menuRecord, "Druckeffekte:", x, y, 10, 8);
  for (int k = 1; k <= 8; ++k) {
    const PrintEffectEntry& effect = effects[k - 1];
    // Six characters of name, two blanks and two of key name fill the width of 10.
    SetMenuEntry(Toolkit().menuRecord, k, effect.menuText + "  " + effect.keyName, true, effect.controlKey);
  }
  Toolkit().helpContext = kHelpPrintEffects;
  return Run(selection);
}

MenuResult MenuPrintQuality(int x, int y) {
  FillMenu({}, x, y, 5, {"~D~raft", "~L~Q"}, kHelpPrintQuality);
  return RunRemembered(MenuChoices().printQuality);
}

int AskReadArchive() {
  FillMenu("Archiv auslesen?", 9, 4, 18,
           {"~J~a", "~N~ein", "Inhalt auf~l~isten", "Einlesen ~a~bbrechen"}, kHelpReadArchive);
  Beep(100, 20, Toolkit().soundOn);
  // Every entry is remembered, "Einlesen abbrechen" included, so the next question opens on
  // whatever was answered last.
  const MenuResult result = RunRemembered(MenuChoices().readArchive);
  CloseWindow();
  return result;
}

}  // namespace karto
