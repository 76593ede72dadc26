// The fixed menus of the catalogue, called by name by the features.
//
// Each fills the shared menuRecord, sets helpContext, runs the menu as a window
// with shadow and frame and returns its MenuResult (the entry 1..count, kMenuEscape,
// or kMenuLeft/kMenuRight where the arrows close the menu). Menus marked "remembered" open
// on the entry chosen last (initially 1). The window stays open unless the
// description says it closes; the caller closes it or leaves it to
// CloseAllWindows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/menu.h"

namespace karto {

// The four user-field captions, as the configuration starts them.
inline const std::array<std::string, 4> kDefaultFieldNames = {"Firma", "Produkt", "Diskette",
                                                              "Box"};
// The size texts of the eight label forms.
extern const std::array<std::string, 8> kLabelFormatNames;

// One line of the print-effect menu: the menu text with its marked hot key, the
// key name shown after it, and the control key that inserts the effect.
struct PrintEffectEntry {
  std::string menuText;
  std::string keyName;
  uint8_t controlKey = 0;
};
// The eight print effects: Schmal, Fett, Doppel, Kursiv, Unter, Breit, Hoch, Tief.
extern const std::array<PrintEffectEntry, 8> kPrintEffectEntries;

// File orders; "Dateisuche" as a seventh entry when withSearch. Remembered, lowered
// to the entry count when larger.
MenuResult MenuFileSort(int x, int y, bool withSearch);
MenuResult MenuDiskSort(int x, int y);  // remembered
// "1 " .. "4 " and the captions; helpContext unchanged. Remembered.
MenuResult MenuFieldChoice(int x, int y, const std::array<std::string, 4>& fieldNames = kDefaultFieldNames);
MenuResult MenuLabelScope(int x, int y);  // allen / markierten Etiketts; opens on 1
// At (45, 12); opens on 1 and closes its window. The entries for marked labels
// can be chosen only when a label is marked.
MenuResult MenuLabelPrint(bool anyMarked);
MenuResult MenuLabelDelete(bool anyMarked);
// The entries of MenuLabelDelete.
inline constexpr int kDeleteShownLabel = 1, kDeleteMarkedLabels = 2, kDeleteAllMarks = 3;
// At (5, 12), as wide as the title; opens on 1. "Löschen und neu einlesen" can be
// chosen only when replaceAllowed.
MenuResult MenuNameConflict(std::string_view title, bool replaceAllowed);
// Where a file list goes, numbered as the entries of MenuOutputTarget.
enum class ListTarget : uint8_t { kPrinter = 1, kTextFile = 2 };
MenuResult MenuOutputTarget();  // Drucker / Textdatei; remembered
MenuResult MenuListContent();   // the arrows close it; remembered
// Opens on labelFormat (1..8) and stores a choice there.
MenuResult MenuLabelFormat(int x, int y, uint8_t& labelFormat,
                    const std::array<std::string, 8>& formatNames = kLabelFormatNames);
MenuResult MenuLineSpacing(int x, int y);  // 8 / 6 Zeilen/Zoll; remembered
MenuResult MenuFont(int x, int y);         // Pica / Elite / Schmal; remembered
MenuResult MenuPrintEffects(int x, int y, int selection,
                     const std::array<PrintEffectEntry, 8>& effects = kPrintEffectEntries);
MenuResult MenuPrintQuality(int x, int y);  // Draft / LQ; remembered
// Ja / Nein / Inhalt auflisten / Einlesen abbrechen at (9, 4); beeps first,
// remembered, closes its window.
int AskReadArchive();

}  // namespace karto
