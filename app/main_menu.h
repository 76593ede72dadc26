// The main menu: the bar on row 1 and the handlers of its five pull-downs.
#pragma once

#include <cstdint>

namespace karto {

// Fills the shared menu bar; again after the file manager has used it.
void BuildMenuBar();

void MenuFile();
void MenuDiskette();
void MenuPrint();
void MenuOther();
// True when the user chose "KARTO verlassen".
bool MenuEnd();

// Applies configRecord.paletteNumber (4 on a monochrome screen).
void ApplyPalette();

}  // namespace karto
