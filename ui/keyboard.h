// Keys and tones.
//
// ReadKey gives a character code, or for an extended key (function keys, cursor
// block, Alt-letters) its scan code with extendedKey set. Umlauts come as their
// code page 437 characters (cp437::kCapitalAe ...).
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace karto {

// Ordinary keys.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyCtrlQ = 17;
inline constexpr uint8_t kKeyCtrlT = 20;
inline constexpr uint8_t kKeyCtrlY = 25;
inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeyRubout = 127;
// Extended keys (scan codes).
inline constexpr uint8_t kKeyShiftTab = 15;
inline constexpr uint8_t kKeyF1 = 59, kKeyF2 = 60, kKeyF3 = 61, kKeyF4 = 62, kKeyF5 = 63,
                         kKeyF6 = 64, kKeyF7 = 65, kKeyF8 = 66, kKeyF9 = 67, kKeyF10 = 68;
inline constexpr uint8_t kKeyHome = 71, kKeyUp = 72, kKeyPgUp = 73, kKeyLeft = 75,
                         kKeyRight = 77, kKeyEnd = 79, kKeyDown = 80, kKeyPgDn = 81,
                         kKeyIns = 82, kKeyDel = 83;
inline constexpr uint8_t kKeyCtrlLeft = 115, kKeyCtrlRight = 116;

// Alt with a letter A..Z: the scan code of the letter's key (US positions, so
// AltLetterKey('Y') is the key marked Z on German keyboards).
constexpr uint8_t AltLetterKey(char letter) { return screen::ScanOfLetter(letter); }
// Alt with a letter or with a key of the letter rows (scan codes 10h..32h).
constexpr bool IsAltRowScan(uint8_t scan) { return scan >= 0x10 && scan <= 0x32; }
// Alt with a letter: scan codes 10h-19h, 1Eh-26h, 2Ch-32h.
constexpr bool IsAltLetterScan(uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
         (scan >= 0x2C && scan <= 0x32);
}

// extendedKey (the last ReadKey gave a scan code) and soundOn are in Toolkit().

uint8_t ReadKey();    // waits for a key
void FlushKeyboard(); // discards waiting keys
// The terminal bell when on is true; frequency and duration only describe the
// tone a PC speaker would give.
void Beep(int frequency, int milliseconds, bool on);

}  // namespace karto
