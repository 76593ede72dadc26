// The one-line field editor behind every text the user types.
#pragma once

#include <cstdint>
#include <string>

namespace karto {

// Input modes: which characters are accepted and how they are converted.
enum InputMode : int {
  inputAny = 1,          // characters 32..126 and 128..255
  inputDigits = 2,       // 0..9
  inputUpper = 3,        // as 1, a..z and ä ö ü upper-cased
  inputPath = 4,         // as 3, a space becomes "\"; "*" and "?" only with allowWildcards
  inputFileName = 5,     // as 3, without the characters of "*?/\|.,;:+=<>[]()@^"
  inputYesNo = 6,        // J and N only
};

// How editing ended.
enum EditResult : int {
  editEnter = 0,
  editEscape = 1,
  editEnterEmpty = 2,  // Enter on an empty text
  editF2 = 3,
  editF3 = 4,
  editUp = 5,          // this and the rest up to editTab only with fieldNavigation
  editDown = 6,
  editF10 = 7,
  editPgUp = 8,
  editPgDn = 9,
  editAltKey = 10,     // Alt with a key of scan code 10h..32h
  editTab = 11,
  editF4 = 62,
  editF5 = 63,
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
