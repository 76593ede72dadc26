// <curses.h> for the files of the terminal presenter. curses names its terminal
// structure `struct screen`, which collides with our namespace screen; the macro
// renames the structure (only pointers to it are used, and the curses functions
// are extern "C", so nothing else changes).
#pragma once

#define screen curses_screen
#include <curses.h>
#undef screen
