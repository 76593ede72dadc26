// The text screen, the keyboard and the speaker, as the BIOS offers them.
//
// Everything KARTO shows is written into VideoMemory: 25 rows of 80 cells, each a
// CP437 character and an attribute byte (low nibble foreground, high nibble
// background, bit 7 blink), the layout of the colour text screen. A Presenter shows
// it — the ncursesw terminal in the program, a headless one with a key queue in
// tests — and delivers keys.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace screen {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct VideoMemory {
  // Cell (column c, row r), both counted from 1, is at byte (r-1)*160 + (c-1)*2:
  // the character, then the attribute.
  std::array<uint8_t, kRows * kColumns * 2> bytes{};
  int cursorColumn = 1;  // 1..80
  int cursorRow = 1;     // 1..25
  uint8_t cursorStart = 6;  // cursor shape: start and end scan line; start bit 5
  uint8_t cursorEnd = 7;    // (0x20) hides the cursor, as on the BIOS

  uint8_t& Char(int column, int row) { return bytes[Offset(column, row)]; }
  uint8_t& Attr(int column, int row) { return bytes[Offset(column, row) + 1]; }
  uint8_t Char(int column, int row) const { return bytes[Offset(column, row)]; }
  uint8_t Attr(int column, int row) const { return bytes[Offset(column, row) + 1]; }
  bool CursorVisible() const { return (cursorStart & 0x20) == 0; }
  static constexpr std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns * 2 + (column - 1) * 2);
  }
};

// The one screen of the program. It starts as the BIOS leaves it: blanks in
// attribute 07h, the cursor at (1, 1) with its normal shape.
VideoMemory& Video();
// Puts the screen back to that state (tests start each case with it).
void ResetVideo();

// A BIOS key: scan code in the high byte, character in the low byte. Extended keys
// (F1..F10, cursor block, Alt-letters ...) have character 0.
using BiosKey = uint16_t;
constexpr BiosKey MakeKey(uint8_t scan, uint8_t character) {
  return static_cast<BiosKey>((scan << 8) | character);
}
constexpr uint8_t KeyChar(BiosKey key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t KeyScan(BiosKey key) { return static_cast<uint8_t>(key >> 8); }

// The keys KARTO acts on, as a US BIOS keyboard delivers them.
inline constexpr BiosKey kBiosEnter = MakeKey(0x1C, 13);
inline constexpr BiosKey kBiosEscape = MakeKey(0x01, 27);
inline constexpr BiosKey kBiosTab = MakeKey(0x0F, 9);
inline constexpr BiosKey kBiosShiftTab = MakeKey(0x0F, 0);
inline constexpr BiosKey kBiosBackspace = MakeKey(0x0E, 8);
constexpr BiosKey FunctionKey(int n) {  // F1..F10
  return MakeKey(static_cast<uint8_t>(0x3A + n), 0);
}
inline constexpr BiosKey kBiosF1 = FunctionKey(1);
inline constexpr BiosKey kBiosHome = MakeKey(0x47, 0);
inline constexpr BiosKey kBiosUp = MakeKey(0x48, 0);
inline constexpr BiosKey kBiosPgUp = MakeKey(0x49, 0);
inline constexpr BiosKey kBiosLeft = MakeKey(0x4B, 0);
inline constexpr BiosKey kBiosRight = MakeKey(0x4D, 0);
inline constexpr BiosKey kBiosEnd = MakeKey(0x4F, 0);
inline constexpr BiosKey kBiosDown = MakeKey(0x50, 0);
inline constexpr BiosKey kBiosPgDn = MakeKey(0x51, 0);
inline constexpr BiosKey kBiosIns = MakeKey(0x52, 0);
inline constexpr BiosKey kBiosDel = MakeKey(0x53, 0);
inline constexpr BiosKey kBiosCtrlLeft = MakeKey(0x73, 0);
inline constexpr BiosKey kBiosCtrlRight = MakeKey(0x74, 0);

// US key positions (scan codes) of the printable ASCII characters, shifted or not.
inline constexpr std::array<uint8_t, 128> kScanOfAscii = [] {
  std::array<uint8_t, 128> scan{};
  auto row = [&scan](std::string_view plain, std::string_view shifted, uint8_t first) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
      scan[static_cast<uint8_t>(plain[i])] = static_cast<uint8_t>(first + i);
      scan[static_cast<uint8_t>(shifted[i])] = static_cast<uint8_t>(first + i);
    }
  };
  row("1234567890-=", "!@#$%^&*()_+", 0x02);
  row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
  row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
  row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
  scan[' '] = 0x39;
  return scan;
}();
// The scan code of a letter key A..Z or a..z (by its US position), else 0.
constexpr uint8_t ScanOfLetter(char letter) {
  const auto c = static_cast<unsigned char>(letter);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? kScanOfAscii[c] : 0;
}
// Alt and a letter A..Z, character 0.
constexpr BiosKey AltKey(char letter) { return MakeKey(ScanOfLetter(letter), 0); }
// Ctrl and a letter A..Z: the control character with the letter's scan code.
constexpr BiosKey CtrlKey(char letter) {
  const auto c = static_cast<unsigned char>(letter);
  return MakeKey(ScanOfLetter(letter), static_cast<uint8_t>(c & 0x1F));
}

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the video memory as it is now.
  virtual void Show(const VideoMemory& video) = 0;
  // Waits for a key (after showing the screen). The headless presenter fails the
  // running test when its queue is empty instead of waiting forever.
  virtual BiosKey WaitKey() = 0;
  // True when a key is waiting; does not take it.
  virtual bool KeyWaiting() = 0;
  virtual void FlushKeys() = 0;
  virtual void Bell() = 0;
  // Hands the terminal to a child program and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // While suspended, the terminal is the plain console a child program left: a
  // line written there (CP437) and one key read there, as DOS programs speak to
  // the console around a child.
  virtual void ConsoleWrite(std::string_view cp437Text) = 0;
  virtual void ConsoleWaitKey() = 0;
  // Clears the console and puts its cursor home, as the whole-screen window that
  // DOS programs open for a child clears the screen the child then sees.
  virtual void ConsoleClear() = 0;
};

// The presenter in use; the program installs the terminal presenter at start, tests
// a HeadlessPresenter. Without one, a headless presenter with an empty queue is used.
void SetPresenter(std::unique_ptr<Presenter> presenter);
Presenter& CurrentPresenter();

// ---- BIOS services over the current presenter ----
// "Wait until a key is waiting, then discard it" is BiosReadKey() followed by
// BiosFlushKeyboard(); do not poll BiosKeyWaiting() in a loop, which never ends
// under the headless presenter.
BiosKey BiosReadKey();    // INT 16h/00h: shows the screen first, then waits
bool BiosKeyWaiting();    // INT 16h/01h: non-blocking
void BiosFlushKeyboard(); // DOS 0Ch: discards waiting keys
void Bell();              // the speaker: the terminal bell
// Shows the screen if 50 ms have passed since it was last shown; long operations
// call this between items.
void RefreshIfDue();
// Whether RefreshIfDue would show the screen now: a long operation whose items are
// quick does what must precede a showing (and polls for ESC) only then.
bool RefreshDue();
void RefreshNow();

// Thrown by the headless presenter when the code under test waits for a key and the
// queue is empty: the test fails with this message, which holds the screen (Dump()).
// Code under test must let it pass (no catch (...) that swallows it); a test that
// expects the code to stop at a key wait says EXPECT_THROW(..., screen::NoMoreKeys).
class NoMoreKeys : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Headless presenter for tests: keys are queued before the code under test runs.
//
//     auto owned = std::make_unique<screen::HeadlessPresenter>();
//     auto& keys = *owned;
//     screen::SetPresenter(std::move(owned));
//     keys.PushText("A:"_cp);
//     keys.Push(screen::kBiosEnter);
class HeadlessPresenter : public Presenter {
 public:
  void Push(BiosKey key) { keys_.push_back(key); }
  void PushText(std::string_view cp437text);  // ordinary keys, one per character
  std::size_t PendingKeys() const { return keys_.size(); }
  // A key the user presses only once the program waits with nothing typed ahead, the
  // way one answers a message: KeyWaiting does not see it and no flush removes it.
  void PushWhenWaiting(BiosKey key) { later_.push_back(key); }
  std::size_t LaterKeys() const { return later_.size(); }
  int bells() const { return bells_; }
  int shows() const { return shows_; }

  // The characters of a row (1..25) from column first to last, as CP437 bytes.
  static std::string RowText(int row, int first = 1, int last = kColumns);
  // The characters shown on the screen as UTF-8 lines, for messages of failed tests.
  static std::string Dump();

  void Show(const VideoMemory&) override { ++shows_; }
  BiosKey WaitKey() override;
  bool KeyWaiting() override { return !keys_.empty(); }
  void FlushKeys() override { keys_.clear(); }
  void Bell() override { ++bells_; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }
  void ConsoleWrite(std::string_view cp437Text) override { console_ += cp437Text; }
  void ConsoleWaitKey() override { WaitKey(); }
  void ConsoleClear() override { console_.clear(); }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  // What the console shows: the text written since it was last cleared.
  const std::string& consoleText() const { return console_; }

 private:
  int suspends_ = 0;
  int resumes_ = 0;
  std::string console_;
  std::deque<BiosKey> keys_;
  std::deque<BiosKey> later_;
  int bells_ = 0;
  int shows_ = 0;
};

}  // namespace screen
