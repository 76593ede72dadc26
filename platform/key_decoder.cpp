/*
 * Decodes terminal input one key at a time and keeps no state between calls: a result says how
 * many bytes it used, and the caller removes them before asking again. DecodeSequence chooses by
 * the first two bytes between the CSI, SS3 and plain decoders, and reads ESC before a plain key as
 * Alt. DecodeAtEnd settles what that leaves incomplete, so it fits only when no more input is
 * coming. ToBiosKey then turns the event into a BIOS key or into nothing, and DecodeAll runs both
 * steps over a whole buffer.
 */
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace screen {

namespace {
constexpr uint8_t kEscapeByte = 0x1B;
// A sequence that has not ended after this many bytes is garbage, not a key.
constexpr std::size_t kLongestSequence = 32;

// Needs n from 1 to 12 and the F-keys consecutive in BaseKey. The callers' case ranges keep n in
// bounds; nothing is checked here.
constexpr BaseKey FunctionBase(int n) {
  return static_cast<BaseKey>(static_cast<int>(BaseKey::kF1) + n - 1);
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl; 8 meta counts as alt).
KeyEvent WithModifier(BaseKey key, int parameter) {
  KeyEvent event{key};
  // Parameter 6 gives bits 5, which is Shift and Ctrl. A parameter that was left out arrives as 0
  // and, like 1, means no modifier.
  const int bits = parameter > 1 ? parameter - 1 : 0;
  event.shift = bits & 1;
  event.alt = bits & (2 | 8);
  event.ctrl = bits & 4;
  return event;
}

Decoded Key(KeyEvent event, std::size_t length) {
  return {Decoded::Status::kKey, event, length};
}
Decoded Unknown(std::size_t length) { return {Decoded::Status::kUnknown, {}, length}; }
Decoded Incomplete() { return {Decoded::Status::kIncomplete, {}, 0}; }

// A key of the cursor block by its final letter (CSI and SS3 forms).
std::optional<BaseKey> LetterKey(char final) {
  switch (final) {
    case 'A': return BaseKey::kUp;
    case 'B': return BaseKey::kDown;
    case 'C': return BaseKey::kRight;
    case 'D': return BaseKey::kLeft;
    case 'H': return BaseKey::kHome;
    case 'F': return BaseKey::kEnd;
    case 'P': return BaseKey::kF1;
    case 'Q': return BaseKey::kF2;
    case 'R': return BaseKey::kF3;
    case 'S': return BaseKey::kF4;
    default: return std::nullopt;
  }
}

// The keys of "CSI n ~" (VT220 style, used by xterm, tmux and the Linux console).
std::optional<BaseKey> TildeKey(int n) {
  // The numbers skip 16 and 22, hence the growing offset: 15 is F5, 17 is F6, 21 is F10 and 23 is
  // F11.
  switch (n) {
    case 1: case 7: return BaseKey::kHome;
    case 2: return BaseKey::kInsert;
    case 3: return BaseKey::kDelete;
    case 4: case 8: return BaseKey::kEnd;
    case 5: return BaseKey::kPageUp;
    case 6: return BaseKey::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionBase(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionBase(n - 11);
    case 23: case 24: return FunctionBase(n - 12);
    default: return std::nullopt;
  }
}

// The key of a CSI u (fixterms) code point.
std::optional<KeyEvent> CodePointKey(int codepoint, int modifier) {
  KeyEvent event = WithModifier(BaseKey::kCharacter, modifier);
  switch (codepoint) {
    case 9: event.key = BaseKey::kTab; return event;
    case 13: event.key = BaseKey::kEnter; return event;
    case 27: event.key = BaseKey::kEscape; return event;
    case 8: case 127: event.key = BaseKey::kBackspace; return event;
    default: break;
  }
  const int byte = codepoint > 0 ? cp437::FromUnicode(static_cast<char32_t>(codepoint)) : -1;
  if (byte < 0x20 || byte == 0x7F) return std::nullopt;
  event.character = static_cast<uint8_t>(byte);
  return event;
}

// ESC [ ... : parameters (digits and ';'), then a final byte 40h..7Eh.
Decoded DecodeCsi(std::string_view bytes) {
  std::size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (i + 1 >= bytes.size()) return Incomplete();
    const char letter = bytes[i + 1];
    // A is F1 and E is F5. Taken as an ordinary final byte, the second bracket would end the
    // sequence and leave the letter behind as typed text.
    if (letter >= 'A' && letter <= 'E') return Key({FunctionBase(letter - 'A' + 1)}, 4);
    return Unknown(4);
  }
  std::array<int, 4> parameters{};
  std::size_t count = 0;
  bool digits = false;
  for (; i < bytes.size(); ++i) {
    if (i >= kLongestSequence) return Unknown(i);
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= '0' && c <= '9') {
      digits = true;
      // Digits past the fourth parameter are read over. The cap applies after each digit, so a
      // long run of them cannot overflow the int.
      if (count < parameters.size())
        parameters[count] = std::min(parameters[count] * 10 + (c - '0'), 100000);
    } else if (c == ';') {
      // Counts separators, not parameters: "1;5" ends with count 1, so count >= 1 below means that
      // a second parameter has a place, even if it is empty and therefore 0.
      ++count;
    } else if (c >= 0x20 && c <= 0x3F) {
      // private markers ('<', '=', '>', '?') and intermediates: not a key we know
    } else {
      break;
    }
  }
  if (i >= bytes.size()) return Incomplete();
  const auto final = static_cast<unsigned char>(bytes[i]);
  const std::size_t length = i + 1;
  // The length leaves out the byte at i, so that it is decoded afresh: in ESC [ 1 ESC [ A the
  // first three bytes are dropped and the rest is still Up.
  if (final < 0x40 || final > 0x7E) return Unknown(i);  // a control byte cuts it off
  const int first = parameters[0];
  const int modifier = parameters[1];
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    const auto key = TildeKey(first);
    if (!key) return Unknown(length);
    KeyEvent event = WithModifier(*key, modifier);
    if (final == '^' || final == '@') event.ctrl = true;  // rxvt
    if (final == '$' || final == '@') event.shift = true;
    return Key(event, length);
  }
  if (final == 'Z') return Key({BaseKey::kTab, 0, true}, length);
  if (final == 'u') {
    const auto event = CodePointKey(first, modifier);
    return event ? Key(*event, length) : Unknown(length);
  }
  if (final >= 'a' && final <= 'd') {  // rxvt Shift-arrows
    KeyEvent event{*LetterKey(static_cast<char>(final - 'a' + 'A'))};
    event.shift = true;
    return Key(event, length);
  }
  if (const auto key = LetterKey(static_cast<char>(final))) {
    // "ESC [ 1 ; 5 D"; a lone parameter is a modifier too in old xterms ("ESC [ 5 D").
    const int mod = count >= 1 ? modifier : (digits && first > 1 ? first : 0);
    return Key(WithModifier(*key, mod), length);
  }
  return Unknown(length);
}

// ESC O x: the application-mode cursor keys and F1..F4 (xterm, tmux), keypad keys.
Decoded DecodeSs3(std::string_view bytes) {
  std::size_t i = 2;
  int modifier = 0;
  // The bound on i allows two digits at most, at positions 2 and 3. For ESC O 5 P the modifier is
  // 5 and the result is Ctrl-F1 with length 4.
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i < 4)
    modifier = modifier * 10 + (bytes[i++] - '0');  // "ESC O 5 P" of old xterms
  if (i >= bytes.size()) return Incomplete();
  const char final = bytes[i];
  const std::size_t length = i + 1;
  if (const auto key = LetterKey(final)) return Key(WithModifier(*key, modifier), length);
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl-arrows
    KeyEvent event{*LetterKey(static_cast<char>(final - 'a' + 'A'))};
    event.ctrl = true;
    return Key(event, length);
  }
  if (final == 'M') return Key({BaseKey::kEnter}, length);
  // Application keypad: ESC O p..y are the digits 0..9, then * + , - . /
  static constexpr std::string_view kKeypad = "pqrstuvwxyjklmno";
  // Runs parallel to kKeypad: 'j' stands there at index 10 and so gives '*'. Both strings must be
  // changed together.
  static constexpr std::string_view kKeypadChars = "0123456789*+,-./";
  if (const auto at = kKeypad.find(final); at != std::string_view::npos)
    return Key({BaseKey::kCharacter, static_cast<uint8_t>(kKeypadChars[at])}, length);
  return Unknown(length);
}

// A key that does not start with ESC: a control character, ASCII or UTF-8.
Decoded DecodePlain(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  switch (b0) {
    case 8: case 127: return Key({BaseKey::kBackspace}, 1);
    case 9: return Key({BaseKey::kTab}, 1);
    case 13: return Key({BaseKey::kEnter}, 1);
    case 0: return Unknown(1);
    default: break;
  }
  // The character stays the control code itself: byte 3 gives character 3 with ctrl set, not 'c'.
  if (b0 < 0x80) return Key({BaseKey::kCharacter, b0, false, false, b0 < 0x20}, 1);
  // The lead byte tells the length: C3h needs 2 bytes, E2h needs 3. A stray continuation byte
  // (80h..BFh) or F8h and above gives 0 and is dropped alone.
  const std::size_t needed = b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (needed == 0) return Unknown(1);
  for (std::size_t k = 1; k < needed; ++k) {
    if (k >= bytes.size()) return Incomplete();
    // Drops just the bytes before the one that does not fit: C3h 41h gives up one byte, and the
    // next call reads 'A'.
    if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return Unknown(k);
  }
  std::size_t at = 0;
  const char32_t codepoint = cp437::DecodeUtf8(bytes.substr(0, needed), at);
  const int byte = codepoint >= 0x80 ? cp437::FromUnicode(codepoint) : -1;
  if (byte < 0) return Unknown(needed);
  return Key({BaseKey::kCharacter, static_cast<uint8_t>(byte)}, needed);
}

// BIOS scan codes of the cursor block and F-keys: plain, with Ctrl, with Alt.
struct ExtendedCodes {
  BaseKey key;
  uint8_t plain, shifted, ctrl, alt;  // 0: the BIOS gives nothing (INT 16h/00h)
};
// Shift changes the code of the F-keys but not of the cursor keys. A 0 makes ToBiosKey return
// nothing for that combination.
constexpr std::array<ExtendedCodes, 20> kExtended = {{
    {BaseKey::kHome, 0x47, 0x47, 0x77, 0},
    {BaseKey::kUp, 0x48, 0x48, 0, 0},
    {BaseKey::kPageUp, 0x49, 0x49, 0x84, 0},
    {BaseKey::kLeft, 0x4B, 0x4B, 0x73, 0},
    {BaseKey::kRight, 0x4D, 0x4D, 0x74, 0},
    {BaseKey::kEnd, 0x4F, 0x4F, 0x75, 0},
    {BaseKey::kDown, 0x50, 0x50, 0, 0},
    {BaseKey::kPageDown, 0x51, 0x51, 0x76, 0},
    {BaseKey::kInsert, 0x52, 0x52, 0, 0},
    {BaseKey::kDelete, 0x53, 0x53, 0, 0},
    {BaseKey::kF1, 0x3B, 0x54, 0x5E, 0x68},
    {BaseKey::kF2, 0x3C, 0x55, 0x5F, 0x69},
    {BaseKey::kF3, 0x3D, 0x56, 0x60, 0x6A},
    {BaseKey::kF4, 0x3E, 0x57, 0x61, 0x6B},
    {BaseKey::kF5, 0x3F, 0x58, 0x62, 0x6C},
    {BaseKey::kF6, 0x40, 0x59, 0x63, 0x6D},
    {BaseKey::kF7, 0x41, 0x5A, 0x64, 0x6E},
    {BaseKey::kF8, 0x42, 0x5B, 0x65, 0x6F},
    {BaseKey::kF9, 0x43, 0x5C, 0x66, 0x70},
    {BaseKey::kF10, 0x44, 0x5D, 0x67, 0x71},
}};

std::optional<BiosKey> CharacterBiosKey(const KeyEvent& event) {
  const uint8_t c = event.character;
  // Alt is tested first and wins over Ctrl. Its keys carry character 0, and a character without an
  // Alt code gives nothing instead of the plain key.
  if (event.alt) {
    if (const uint8_t scan = ScanOfLetter(static_cast<char>(c))) return MakeKey(scan, 0);
    if (c >= '1' && c <= '9') return MakeKey(static_cast<uint8_t>(0x78 + c - '1'), 0);
    if (c == '0') return MakeKey(0x81, 0);
    if (c == '-') return MakeKey(0x82, 0);
    if (c == '=') return MakeKey(0x83, 0);
    return std::nullopt;
  }
  if (event.ctrl && ScanOfLetter(static_cast<char>(c)))
    return CtrlKey(static_cast<char>(c));
  return CharacterKey(c);
}
}  // namespace

BiosKey CharacterKey(uint8_t character) {
  // 8, 9 and 13 also lie in the range 1 to 26 below; caught here, they become Backspace, Tab and
  // Enter and not Ctrl-H, Ctrl-I and Ctrl-M.
  switch (character) {
    case 8: return kBiosBackspace;
    case 9: return kBiosTab;
    case 13: return kBiosEnter;
    case 27: return kBiosEscape;
    case 28: return MakeKey(0x2B, 28);  // Ctrl-backslash
    case 29: return MakeKey(0x1B, 29);  // Ctrl-]
    case 30: return MakeKey(0x07, 30);  // Ctrl-^
    case 31: return MakeKey(0x0C, 31);  // Ctrl-_
    case 127: return MakeKey(0x0E, 127);  // Ctrl-Backspace
    default: break;
  }
  // Code 3 leads to 'a' + 2, so it takes the scan code of the C key and keeps 3 as its character.
  if (character >= 1 && character <= 26)
    return MakeKey(kScanOfAscii['a' + character - 1], character);
  return MakeKey(character < 128 ? kScanOfAscii[character] : 0, character);
}

std::optional<BiosKey> ToBiosKey(const KeyEvent& event) {
  switch (event.key) {
    case BaseKey::kCharacter: return CharacterBiosKey(event);
    case BaseKey::kEnter:
      return event.alt ? MakeKey(0x1C, 0) : event.ctrl ? MakeKey(0x1C, 10) : kBiosEnter;
    case BaseKey::kEscape: return kBiosEscape;
    case BaseKey::kTab:
      if (event.alt || event.ctrl) return std::nullopt;
      return event.shift ? kBiosShiftTab : kBiosTab;
    // The Backspace key is character 8 whatever the terminal sends for it.
    case BaseKey::kBackspace: return event.alt ? MakeKey(0x0E, 0) : kBiosBackspace;
    default: break;
  }
  for (const ExtendedCodes& codes : kExtended) {
    if (codes.key != event.key) continue;
    // One modifier decides, in the order Alt, Ctrl, Shift: Ctrl-Shift-F1 gives 5Eh, the code of
    // Ctrl-F1.
    const uint8_t scan = event.alt    ? codes.alt
                         : event.ctrl ? codes.ctrl
                         : event.shift ? codes.shifted
                                       : codes.plain;
    if (scan == 0) return std::nullopt;
    return MakeKey(scan, 0);
  }
  return std::nullopt;  // F11, F12: not on the keyboard the BIOS service 00h knows
}

Decoded DecodeSequence(std::string_view bytes) {
  if (bytes.empty()) return Incomplete();
  if (static_cast<uint8_t>(bytes[0]) != kEscapeByte) return DecodePlain(bytes);
  if (bytes.size() == 1) return Incomplete();
  const char second = bytes[1];
  if (second == '[') return DecodeCsi(bytes);
  if (second == 'O') return bytes.size() == 2 ? Incomplete() : DecodeSs3(bytes);
  // Uses one byte only, as the second ESC may begin a sequence of its own: ESC ESC [ A becomes
  // Escape, then Up.
  if (static_cast<uint8_t>(second) == kEscapeByte) return Key({BaseKey::kEscape}, 1);
  if (second == '\t') return Key({BaseKey::kTab, 0, true}, 2);  // Linux console Shift-Tab
  // ESC and a key: that key with Alt, as terminals send Alt-letters.
  Decoded rest = DecodePlain(bytes.substr(1));
  // DecodePlain did not see the ESC, so its length is one short: for ESC a it returns 1, which
  // must become 2. An incomplete character keeps length 0.
  if (rest.status == Decoded::Status::kKey) {
    rest.event.alt = true;
    ++rest.length;
  } else if (rest.status == Decoded::Status::kUnknown) {
    ++rest.length;
  }
  return rest;
}

Decoded DecodeAtEnd(std::string_view bytes) {
  Decoded decoded = DecodeSequence(bytes);
  if (decoded.status != Decoded::Status::kIncomplete) return decoded;
  if (bytes.empty()) return decoded;
  if (bytes.size() == 1 && static_cast<uint8_t>(bytes[0]) == kEscapeByte)
    return Key({BaseKey::kEscape}, 1);
  // ESC [ and ESC O are also what Alt with that character sends. With no more bytes to come, that
  // is the reading left.
  if (bytes.size() == 2 && bytes[0] == '\x1b' && (bytes[1] == '[' || bytes[1] == 'O'))
    return Key({BaseKey::kCharacter, static_cast<uint8_t>(bytes[1]), false, true}, 2);
  // The whole remainder goes at once; dropping just the ESC of a cut ESC [ 1 would turn the rest
  // into typed characters.
  return Unknown(bytes.size());
}

std::vector<BiosKey> DecodeAll(std::string_view bytes) {
  std::vector<BiosKey> keys;
  while (!bytes.empty()) {
    const Decoded decoded = DecodeAtEnd(bytes);
    if (decoded.status == Decoded::Status::kKey)
      if (const auto key = ToBiosKey(decoded.event)) keys.push_back(*key);
    // An event without a BIOS key still uses up its bytes. Taking at least one byte per pass makes
    // the loop end.
    bytes.remove_prefix(std::max<std::size_t>(decoded.length, 1));
  }
  return keys;
}

}  // namespace screen
