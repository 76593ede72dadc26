// From what a terminal sends to the keys a BIOS keyboard would deliver.
//
// Decoding goes in two steps. First a terminal byte sequence (xterm, tmux/screen,
// the Linux console) or an ncurses key code becomes a KeyEvent: a base key with its
// modifiers. Then one table turns a KeyEvent into the BIOS key (scan code and
// character) that a US keyboard gives for it. Everything here is pure, so it is
// tested without a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace screen {

enum class BaseKey : uint8_t {
  kCharacter,  // a printable character or a control character, in KeyEvent::character
  kEnter,
  kEscape,
  kTab,
  kBackspace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,  // kF1 + n - 1 is Fn, up to F12
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct KeyEvent {
  BaseKey key = BaseKey::kCharacter;
  uint8_t character = 0;  // CP437 byte for kCharacter
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool operator==(const KeyEvent&) const = default;
};

// The result of decoding the front of a byte sequence.
struct Decoded {
  enum class Status : uint8_t {
    kKey,         // event holds a key taken from the first `length` bytes
    kIncomplete,  // the bytes so far begin a sequence; more may follow
    kUnknown,     // the first `length` bytes form a sequence no key is known for
  };
  Status status = Status::kIncomplete;
  KeyEvent event;
  std::size_t length = 0;
};

// Decodes one key from the front of `bytes` (raw terminal input, UTF-8 for
// characters). A lone ESC is kIncomplete: the caller decides after its escape delay
// whether it is the Escape key (DecodeAtEnd).
Decoded DecodeSequence(std::string_view bytes);
// As DecodeSequence, when no more bytes will arrive: an incomplete sequence becomes
// what its bytes are on their own (a lone ESC the Escape key; a cut sequence kUnknown).
Decoded DecodeAtEnd(std::string_view bytes);

// An ncurses key code (KEY_*, or an extended code with its terminfo name such as
// "kLFT5" as keyname() gives it) as a KeyEvent; nothing for codes without a BIOS key.
std::optional<KeyEvent> DecodeCursesKey(int code, std::string_view name);

// The BIOS key for an event; nothing when a BIOS keyboard has no such key.
std::optional<BiosKey> ToBiosKey(const KeyEvent& event);

// The BIOS key of an ordinary CP437 character typed as it is (its US scan code, 0
// for characters without a key of their own).
BiosKey CharacterKey(uint8_t character);

// Every BIOS key of a complete piece of input, for tests and the terminal presenter.
std::vector<BiosKey> DecodeAll(std::string_view bytes);

}  // namespace screen
