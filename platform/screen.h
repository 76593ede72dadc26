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

// The one screen of the program.
VideoMemory& Video();

// A BIOS key: scan code in the high byte, character in the low byte. Extended keys
// (F1..F10, cursor block, Alt-letters ...) have character 0.
using BiosKey = uint16_t;
constexpr BiosKey MakeKey(uint8_t scan, uint8_t character) {
  return static_cast<BiosKey>((scan << 8) | character);
}
constexpr uint8_t KeyChar(BiosKey key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t KeyScan(BiosKey key) { return static_cast<uint8_t>(key >> 8); }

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
};

// The presenter in use; the program installs the terminal presenter at start, tests
// a HeadlessPresenter. Without one, a headless presenter with an empty queue is used.
void SetPresenter(std::unique_ptr<Presenter> presenter);
Presenter& CurrentPresenter();

// ---- BIOS services over the current presenter ----
BiosKey BiosReadKey();    // INT 16h/00h: shows the screen first, then waits
bool BiosKeyWaiting();    // INT 16h/01h: non-blocking
void BiosFlushKeyboard(); // DOS 0Ch: discards waiting keys
void Bell();              // the speaker: the terminal bell
// Shows the screen if 50 ms have passed since it was last shown; long operations
// call this between items.
void RefreshIfDue();
void RefreshNow();

// Headless presenter for tests: keys are queued before the code under test runs.
class HeadlessPresenter : public Presenter {
 public:
  void Push(BiosKey key) { keys_.push_back(key); }
  void PushText(std::string_view cp437text);  // ordinary keys, one per character
  std::size_t PendingKeys() const { return keys_.size(); }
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
  void Suspend() override {}
  void Resume() override {}

 private:
  std::deque<BiosKey> keys_;
  int bells_ = 0;
  int shows_ = 0;
};

}  // namespace screen
