// The label screen ("ETIKETT"): currentLabel as it lies on its form, with rulers,
// the printed lines and width marked, and the 12-line editor behind F5.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/records.h"

namespace karto {

// The screen and its keys; fromDiskette starts with the editor on a label already
// filled, otherwise the form is asked and the label starts blank.
void LabelScreen(bool fromDiskette, bool clearDesktop);
// A label for the given diskette and the label screen with it; with ask the user
// is asked first (at column, row) whether to make one.
void EditLabelForDisk(const std::string& diskName, bool ask, int column, int row);
// Reads the diskette, asks for the form and fills label by its layout; false after
// ESC or when the diskette cannot be read (shown).
bool FillLabelFromDisk(const std::string& diskName, LabelRecord& label);

// Format line, rulers, marks and the 12 lines of currentLabel.
void DrawLabel();
// The line in the label colours, every effect byte as its glyph.
void DrawLabelLine(int column, int row, const std::string& line);

// What ended the one-line editor.
enum LabelLineResult : int {
  kLineNext,      // Enter
  kLineUp,
  kLineDown,
  kLinePageUp,
  kLinePageDown,
  kLineInsert,    // Ctrl-N
  kLineDelete,    // Ctrl-Y, the line already blanked
  kLineAccept,    // F2
  kLineCancel,    // ESC
  kLineAltKey,    // Alt with a letter key; its scan code in altScan
};
// Edits one label line (69 characters, effect bytes kept) at (column, row); the
// cursor column (1..69) is kept between calls.
LabelLineResult EditLabelLine(int column, int row, std::string& line, int& cursorColumn, uint8_t& altScan);
// How the label editor was left.
enum class LabelEditResult : uint8_t {
  kAccepted,   // F2 took the working copy into the label
  kUnchanged,  // ESC left the label as it was
};
// The 12-line editor on a working copy of label.
LabelEditResult EditLabelText(LabelRecord& label);

}  // namespace karto
