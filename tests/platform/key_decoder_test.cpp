/*
 * Checks how terminal input becomes BIOS keys along two routes: raw byte strings through
 * DecodeAll, DecodeSequence and DecodeAtEnd, and curses key codes through DecodeCursesKey and then
 * ToBiosKey. DecodeAll turns a whole buffer into a list of keys, while the other two judge only
 * the front of one, DecodeSequence as if more bytes may follow and DecodeAtEnd as if none will.
 * CharacterKey, AltKey and CtrlKey are called directly as well. The tests change no shared state,
 * so they can run in any order.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/curses_include.h"

using namespace cp437_literals;
using screen::BiosKey;
using screen::MakeKey;

namespace {

std::string Hex(const std::vector<BiosKey>& keys) {
  std::string text;
  for (BiosKey key : keys) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X ", key);
    text += buffer;
  }
  return text;
}

struct SequenceCase {
  const char* terminal;
  const char* key;
  // Built from a literal, the view ends at the first NUL, which is why the NUL row passes its
  // length of 1 explicitly. Rows such as "\x1b" "a" are split in two because a hex escape takes
  // every hex digit after it, and \x1ba would be a single escape.
  std::string_view bytes;
  BiosKey expected;
};

// What xterm (cursor keys in normal and in application mode), tmux/screen and the
// Linux console send, and the BIOS key each must become.
const SequenceCase kSequences[] = {
    {"xterm", "F1", "\x1bOP", MakeKey(0x3B, 0)},
    {"xterm", "F2", "\x1bOQ", MakeKey(0x3C, 0)},
    {"xterm", "F3", "\x1bOR", MakeKey(0x3D, 0)},
    {"xterm", "F4", "\x1bOS", MakeKey(0x3E, 0)},
    {"xterm", "F5", "\x1b[15~", MakeKey(0x3F, 0)},
    {"xterm", "F6", "\x1b[17~", MakeKey(0x40, 0)},
    {"xterm", "F7", "\x1b[18~", MakeKey(0x41, 0)},
    {"xterm", "F8", "\x1b[19~", MakeKey(0x42, 0)},
    {"xterm", "F9", "\x1b[20~", MakeKey(0x43, 0)},
    {"xterm", "F10", "\x1b[21~", MakeKey(0x44, 0)},
    {"xterm", "Shift-F1", "\x1b[1;2P", MakeKey(0x54, 0)},
    {"xterm", "Ctrl-F5", "\x1b[15;5~", MakeKey(0x62, 0)},
    {"xterm", "Alt-F10", "\x1b[21;3~", MakeKey(0x71, 0)},
    {"xterm", "Home", "\x1b[H", MakeKey(0x47, 0)},
    {"xterm", "Home (application)", "\x1bOH", MakeKey(0x47, 0)},
    {"xterm", "End", "\x1b[F", MakeKey(0x4F, 0)},
    {"xterm", "End (application)", "\x1bOF", MakeKey(0x4F, 0)},
    {"xterm", "Up", "\x1b[A", MakeKey(0x48, 0)},
    {"xterm", "Up (application)", "\x1bOA", MakeKey(0x48, 0)},
    {"xterm", "Down", "\x1b[B", MakeKey(0x50, 0)},
    {"xterm", "Right (application)", "\x1bOC", MakeKey(0x4D, 0)},
    {"xterm", "Left", "\x1b[D", MakeKey(0x4B, 0)},
    {"xterm", "PgUp", "\x1b[5~", MakeKey(0x49, 0)},
    {"xterm", "PgDn", "\x1b[6~", MakeKey(0x51, 0)},
    {"xterm", "Ins", "\x1b[2~", MakeKey(0x52, 0)},
    {"xterm", "Del", "\x1b[3~", MakeKey(0x53, 0)},
    {"xterm", "Ctrl-Left", "\x1b[1;5D", MakeKey(0x73, 0)},
    {"xterm", "Ctrl-Right", "\x1b[1;5C", MakeKey(0x74, 0)},
    {"xterm", "Ctrl-Home", "\x1b[1;5H", MakeKey(0x77, 0)},
    {"xterm", "Ctrl-End", "\x1b[1;5F", MakeKey(0x75, 0)},
    {"xterm", "Ctrl-PgUp", "\x1b[5;5~", MakeKey(0x84, 0)},
    {"xterm", "Ctrl-PgDn", "\x1b[6;5~", MakeKey(0x76, 0)},
    {"xterm", "Shift-Up", "\x1b[1;2A", MakeKey(0x48, 0)},
    {"xterm", "Shift-Tab", "\x1b[Z", MakeKey(0x0F, 0)},
    {"xterm", "Alt-q", "\x1bq", MakeKey(0x10, 0)},
    {"xterm", "Alt-X", "\x1bX", MakeKey(0x2D, 0)},
    {"xterm", "Alt-m", "\x1bm", MakeKey(0x32, 0)},
    {"xterm", "Alt-a", "\x1b" "a", MakeKey(0x1E, 0)},
    {"xterm", "Alt-1", "\x1b" "1", MakeKey(0x78, 0)},
    {"xterm", "Alt-0", "\x1b" "0", MakeKey(0x81, 0)},
    {"xterm", "Enter", "\r", MakeKey(0x1C, 13)},
    {"xterm", "Escape", "\x1b", MakeKey(0x01, 27)},
    {"xterm", "Tab", "\t", MakeKey(0x0F, 9)},
    {"xterm", "Backspace (DEL)", "\x7f", MakeKey(0x0E, 8)},
    {"xterm", "Backspace (^H)", "\b", MakeKey(0x0E, 8)},
    {"xterm", "Ctrl-Q", "\x11", MakeKey(0x10, 0x11)},
    {"xterm", "Ctrl-S", "\x13", MakeKey(0x1F, 0x13)},
    {"xterm", "Ctrl-Z", "\x1a", MakeKey(0x2C, 0x1A)},
    {"xterm", "Ctrl-N", "\x0e", MakeKey(0x31, 0x0E)},
    {"xterm", "a", "a", MakeKey(0x1E, 'a')},
    {"xterm", "Z", "Z", MakeKey(0x2C, 'Z')},
    {"xterm", "space", " ", MakeKey(0x39, ' ')},
    {"xterm", "backslash", "\\", MakeKey(0x2B, '\\')},
    {"xterm", "keypad Enter (application)", "\x1bOM", MakeKey(0x1C, 13)},
    {"xterm", "CSI u Ctrl-a", "\x1b[97;5u", MakeKey(0x1E, 0x01)},
    {"utf-8", "ä", "ä", MakeKey(0, 0x84)},
    {"utf-8", "ö", "ö", MakeKey(0, 0x94)},
    {"utf-8", "ü", "ü", MakeKey(0, 0x81)},
    {"utf-8", "ß", "ß", MakeKey(0, 0xE1)},
    {"utf-8", "Ä", "Ä", MakeKey(0, 0x8E)},
    {"utf-8", "Ö", "Ö", MakeKey(0, 0x99)},
    {"utf-8", "Ü", "Ü", MakeKey(0, 0x9A)},
    {"tmux", "F1", "\x1bOP", MakeKey(0x3B, 0)},
    {"tmux", "F12 (no BIOS key)", "\x1b[24~", 0},
    {"tmux", "Home", "\x1b[1~", MakeKey(0x47, 0)},
    {"tmux", "End", "\x1b[4~", MakeKey(0x4F, 0)},
    {"tmux", "Ctrl-Left", "\x1b[1;5D", MakeKey(0x73, 0)},
    {"tmux", "Shift-Tab", "\x1b[Z", MakeKey(0x0F, 0)},
    {"rxvt", "Home", "\x1b[7~", MakeKey(0x47, 0)},
    {"rxvt", "End", "\x1b[8~", MakeKey(0x4F, 0)},
    {"rxvt", "F1", "\x1b[11~", MakeKey(0x3B, 0)},
    {"rxvt", "Ctrl-Left", "\x1bOd", MakeKey(0x73, 0)},
    {"rxvt", "Ctrl-PgDn", "\x1b[6^", MakeKey(0x76, 0)},
    {"linux", "F1", "\x1b[[A", MakeKey(0x3B, 0)},
    {"linux", "F5", "\x1b[[E", MakeKey(0x3F, 0)},
    {"linux", "F6", "\x1b[17~", MakeKey(0x40, 0)},
    {"linux", "Home", "\x1b[1~", MakeKey(0x47, 0)},
    {"linux", "End", "\x1b[4~", MakeKey(0x4F, 0)},
    {"linux", "Up", "\x1b[A", MakeKey(0x48, 0)},
    {"linux", "Shift-Tab", "\x1b\t", MakeKey(0x0F, 0)},
    {"linux", "Del", "\x1b[3~", MakeKey(0x53, 0)},
    {"any", "Ctrl-Up (no key in service 00h)", "\x1b[1;5A", 0},
    {"any", "unknown CSI", "\x1b[99~", 0},
    {"any", "lone C1 byte", "\x9b", 0},
    {"any", "cut UTF-8", "\xc3", 0},
    {"any", "character outside CP437", "€", 0},
    {"any", "NUL", std::string_view("\0", 1), 0},
};

// DecodeAll treats the row as everything there is, so a lone ESC has to come out as the Escape key
// and a cut UTF-8 character as nothing.
TEST(KeyDecoderTest, TerminalSequencesBecomeBiosKeys) {
  for (const SequenceCase& c : kSequences) {
    const std::vector<BiosKey> keys = screen::DecodeAll(c.bytes);
    // An expected 0 becomes an empty list, not a list holding 0: F12 must vanish, and a decoder
    // that reported it as key 0 would fail here.
    const std::vector<BiosKey> expected =
        c.expected == 0 ? std::vector<BiosKey>{} : std::vector<BiosKey>{c.expected};
    EXPECT_EQ(keys, expected) << c.terminal << " " << c.key << ": got " << Hex(keys);
  }
}

// No separator marks where a key ends, so the decoder must find each boundary from the bytes. The
// fifteen bytes of the first string split into ESC [ A, ESC O P, x, ESC [ 1 ; 5 D, CR and a final
// ESC, which counts as Escape because nothing follows it.
TEST(KeyDecoderTest, SequencesAreTakenOneKeyAtATime) {
  // A paste or fast typing delivers several keys in one read.
  EXPECT_EQ(screen::DecodeAll("\x1b[A\x1bOPx\x1b[1;5D\r\x1b"),
            (std::vector<BiosKey>{MakeKey(0x48, 0), MakeKey(0x3B, 0), MakeKey(0x2D, 'x'),
                                  MakeKey(0x73, 0), MakeKey(0x1C, 13), MakeKey(0x01, 27)}));
  // ESC ESC is two Escape keys; an unknown sequence does not swallow what follows.
  EXPECT_EQ(screen::DecodeAll("\x1b\x1b"),
            (std::vector<BiosKey>{MakeKey(0x01, 27), MakeKey(0x01, 27)}));
  // The unknown sequence is dropped up to and including its ~, and a is decoded afresh. Dropping
  // the ESC alone would leave [, 9, 9 and ~ behind as typed characters.
  EXPECT_EQ(screen::DecodeAll("\x1b[99~a"), (std::vector<BiosKey>{MakeKey(0x1E, 'a')}));
  // A control byte inside a CSI ends the garbage; the byte itself is a key.
  EXPECT_EQ(screen::DecodeAll("\x1b[1\r"), (std::vector<BiosKey>{MakeKey(0x1C, 13)}));
}

// A read can end in the middle of a key. DecodeSequence must then answer kIncomplete, so that a
// caller can keep the bytes and try again; DecodeAtEnd settles them once no more are expected.
TEST(KeyDecoderTest, IncompleteSequencesWaitForMoreBytes) {
  using Status = screen::Decoded::Status;
  // The cuts fall after ESC, after an introducer, among the parameters and inside a character:
  // 0xC3 opens a two-byte UTF-8 character, and 0xE2 0x94 are two bytes of three.
  for (std::string_view prefix : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\xc3",
                                  "\xe2\x94", "\x1b\xc3"}) {
    EXPECT_EQ(screen::DecodeSequence(prefix).status, Status::kIncomplete)
        << Hex(screen::DecodeAll(prefix));
  }
  // When nothing more comes, ESC alone is the Escape key and ESC [ is Alt-[.
  const screen::Decoded escape = screen::DecodeAtEnd("\x1b");
  ASSERT_EQ(escape.status, Status::kKey);
  EXPECT_EQ(escape.event.key, screen::BaseKey::kEscape);
  EXPECT_EQ(escape.length, 1u);
  EXPECT_EQ(screen::DecodeAtEnd("\x1b[1;5").status, Status::kUnknown);
  // ESC O is the start of an application-mode key while more may come, and Alt-O when nothing
  // does. Comparing the whole event also catches a wrong modifier flag.
  EXPECT_EQ(screen::DecodeAtEnd("\x1bO").event,
            (screen::KeyEvent{screen::BaseKey::kCharacter, 'O', false, true}));
}

// The decoder could stall in two ways: by asking for more bytes forever, or by reporting a length
// of 0, so that a caller sees the same bytes again. Both are tested here.
TEST(KeyDecoderTest, GarbageNeverStallsTheDecoder) {
  // An endless parameter list must end as garbage, not be waited for.
  const std::string endless = "\x1b[" + std::string(200, '1');
  // These 202 bytes have the same form as an incomplete CSI, so only a limit on length can tell
  // them from one that is still arriving.
  const screen::Decoded decoded = screen::DecodeSequence(endless);
  EXPECT_EQ(decoded.status, screen::Decoded::Status::kUnknown);
  EXPECT_GT(decoded.length, 0u);
  // Every byte value, alone or after ESC, decodes to something and moves on.
  for (int b = 0; b < 256; ++b) {
    // The count-and-character constructor gives a string of length 1 even for b = 0, where a C
    // string would be empty.
    const std::string alone(1, static_cast<char>(b));
    const std::string afterEscape = "\x1b" + alone;
    for (const std::string& bytes : {alone, afterEscape}) {
      const screen::Decoded at = screen::DecodeAtEnd(bytes);
      EXPECT_NE(at.status, screen::Decoded::Status::kIncomplete) << b;
      EXPECT_GE(at.length, 1u) << b;
      EXPECT_LE(at.length, bytes.size()) << b;
    }
  }
}

// A shifted character keeps the scan code of its key, so 1 and ! both have 0x02. Code page 437
// letters such as 0x84 have no key on the US layout and get scan code 0.
TEST(KeyDecoderTest, CharacterKeysCarryTheirUsScanCode) {
  const struct {
    uint8_t character;
    BiosKey expected;
  } cases[] = {
      {'q', MakeKey(0x10, 'q')}, {'P', MakeKey(0x19, 'P')}, {'m', MakeKey(0x32, 'm')},
      {'1', MakeKey(0x02, '1')}, {'!', MakeKey(0x02, '!')}, {'0', MakeKey(0x0B, '0')},
      {'=', MakeKey(0x0D, '=')}, {'?', MakeKey(0x35, '?')}, {'~', MakeKey(0x29, '~')},
      {'"', MakeKey(0x28, '"')}, {27, MakeKey(0x01, 27)},   {8, MakeKey(0x0E, 8)},
      {13, MakeKey(0x1C, 13)},   {9, MakeKey(0x0F, 9)},     {1, MakeKey(0x1E, 1)},
      {0x84, MakeKey(0, 0x84)},  {0xE1, MakeKey(0, 0xE1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(screen::CharacterKey(c.character), c.expected) << int{c.character};
  EXPECT_EQ(screen::AltKey('Q'), MakeKey(0x10, 0));
  EXPECT_EQ(screen::AltKey('m'), MakeKey(0x32, 0));
  // Y is the 25th letter, hence character 0x19, and the sixth key of the row that starts at 0x10,
  // hence scan code 0x15.
  EXPECT_EQ(screen::CtrlKey('Y'), MakeKey(0x15, 0x19));
}

TEST(KeyDecoderTest, EveryAltLetterHasItsUsKeyPosition) {
  const std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  // Scan codes run on without gaps inside a row but jump between rows (P is 0x19, A is 0x1E), so
  // each row needs its own start.
  const uint8_t firstScan[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r)
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const char upper = rows[r][i];
      const char lower = static_cast<char>(upper - 'A' + 'a');
      // For M, r is 2 and i is 6: 0x2C + 6 = 0x32.
      const BiosKey expected = MakeKey(static_cast<uint8_t>(firstScan[r] + i), 0);
      EXPECT_EQ(screen::DecodeAll(std::string("\x1b") + lower),
                std::vector<BiosKey>{expected}) << upper;
      EXPECT_EQ(screen::AltKey(upper), expected) << upper;
    }
}

TEST(KeyDecoderTest, CursesKeysAndTheirModifiedFormsBecomeBiosKeys) {
  // Function keys come in blocks of twelve: KEY_F(13), KEY_F(25) and KEY_F(49) lie 12, 24 and 48
  // above F1 and mean it with Shift, Ctrl and Alt. In the extended names a trailing digit is the
  // modifier, 2 for Shift, 3 for Alt and 5 for Ctrl, so kRIT5 is Ctrl-Right.
  const struct {
    // Extended keys have no fixed code, so the rows invent values above KEY_MAX and the name alone
    // must identify the key.
    int code;
    const char* name;  // what keyname() gives for extended codes
    BiosKey expected;  // 0: no BIOS key
  } cases[] = {
      {KEY_F(1), "KEY_F(1)", MakeKey(0x3B, 0)},
      {KEY_F(10), "KEY_F(10)", MakeKey(0x44, 0)},
      {KEY_F(13), "KEY_F(13)", MakeKey(0x54, 0)},  // Shift-F1 in the xterm convention
      {KEY_F(25), "KEY_F(25)", MakeKey(0x5E, 0)},  // Ctrl-F1
      {KEY_F(49), "KEY_F(49)", MakeKey(0x68, 0)},  // Alt-F1
      {KEY_F(11), "KEY_F(11)", 0},
      {KEY_HOME, "KEY_HOME", MakeKey(0x47, 0)},
      {KEY_END, "KEY_END", MakeKey(0x4F, 0)},
      {KEY_UP, "KEY_UP", MakeKey(0x48, 0)},
      {KEY_DOWN, "KEY_DOWN", MakeKey(0x50, 0)},
      {KEY_LEFT, "KEY_LEFT", MakeKey(0x4B, 0)},
      {KEY_RIGHT, "KEY_RIGHT", MakeKey(0x4D, 0)},
      {KEY_PPAGE, "KEY_PPAGE", MakeKey(0x49, 0)},
      {KEY_NPAGE, "KEY_NPAGE", MakeKey(0x51, 0)},
      {KEY_IC, "KEY_IC", MakeKey(0x52, 0)},
      {KEY_DC, "KEY_DC", MakeKey(0x53, 0)},
      {KEY_BTAB, "KEY_BTAB", MakeKey(0x0F, 0)},
      {KEY_BACKSPACE, "KEY_BACKSPACE", MakeKey(0x0E, 8)},
      {KEY_ENTER, "KEY_ENTER", MakeKey(0x1C, 13)},
      {KEY_SLEFT, "KEY_SLEFT", MakeKey(0x4B, 0)},
      {KEY_MAX + 1, "kLFT5", MakeKey(0x73, 0)},
      {KEY_MAX + 2, "kRIT5", MakeKey(0x74, 0)},
      {KEY_MAX + 3, "kHOM5", MakeKey(0x77, 0)},
      {KEY_MAX + 4, "kNXT5", MakeKey(0x76, 0)},
      {KEY_MAX + 5, "kUP", MakeKey(0x48, 0)},
      {KEY_MAX + 6, "kRIT2", MakeKey(0x4D, 0)},
      {KEY_MAX + 7, "kUP5", 0},
      {KEY_MAX + 8, "kLFT3", 0},
      {KEY_MAX + 9, "kLFT9", 0},
      {KEY_MAX + 10, "kxIN", 0},
      {KEY_MAX + 11, "", 0},
  };
  for (const auto& c : cases) {
    const auto event = screen::DecodeCursesKey(c.code, c.name);
    // A key can be lost at either step, as a code that DecodeCursesKey does not know or as an
    // event without a BIOS key; both leave key empty and compare as 0 below.
    const auto key = event ? screen::ToBiosKey(*event) : std::nullopt;
    EXPECT_EQ(key.value_or(0), c.expected) << c.name;
  }
}

}  // namespace
