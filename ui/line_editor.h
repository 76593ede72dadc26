// The one-line field editor behind every text the user types.
#pragma once

#include <cstdint>
#include <string>

namespace karto {

// Input modes: which characters are accepted and how they are converted.
enum InputMode : int {
  kInputAny = 1,          // characters 32..126 and 128..255
  kInputDigits = 2,       // 0..9
  kInputUpper = 3,        // as 1, a..z and ä ö ü upper-cased
  kInputPath = 4,         // as 3, a space becomes "\"; "*" and "?" only with allowWildcards
  kInputFileName = 5,     // as 3, without the characters of "*?/\|.,;:+=<>[]()@^"
  kInputYesNo = 6,        // J and N only
};

// How editing ended.
enum EditResult : int {
  kEditEnter = 0,
  kEditEscape = 1,
  kEditEnterEmpty = 2,  // Enter on an empty text
  kEditF2 = 3,
  kEditF3 = 4,
  kEditUp = 5,          // this and the rest up to kEditTab only with fieldNavigation
  kEditDown = 6,
  kEditF10 = 7,
  kEditPgUp = 8,
  kEditPgDn = 9,
  kEditAltKey = 10,     // Alt with a key of scan code 10h..32h
  kEditTab = 11,
  kEditF4 = 62,
  kEditF5 = 63,
};

// How a field is edited beyond its input mode.
struct EditOptions {
  // The field starts highlighted; a first letter, digit or "*" replaces the text.
  // The first key clears it: a form keeps one EditOptions for each of its fields.
  bool preselectField = false;
  bool fieldNavigation = false;  // Up, Down, PgUp, PgDn, F10 and Tab end editing
  bool allowWildcards = true;    // mode 4 accepts "*" and "?"
  bool allowLeadingSpace = false;
};

// Edits text (cut to width, 1..80) in place at (x, y) in attr. Returns when an
// ending key is pressed; every end, ESC included, leaves the edited text in text.
void EditLine(int x, int y, int width, uint8_t attr, std::string& text, int& result, int mode,
              EditOptions& options);
// The same with the default options.
void EditLine(int x, int y, int width, uint8_t attr, std::string& text, int& result, int mode);

}  // namespace karto
