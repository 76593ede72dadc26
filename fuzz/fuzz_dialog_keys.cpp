// Whatever a user types into the field editor, the menus, the menu bar and the
// question box: any run of keys ends in a result the caller understands or in a
// wait for the next key, never in a loop, a text longer than its field or a
// window left open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/ask_choice.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

using namespace cp437_literals;

namespace {

// The dialog's set-up from the first bytes; past them every byte is 0.
class Bytes {
 public:
  // Keeps only the pointer, so the input must outlive this object.
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  // Both ends are included, and high must not be below low. In(1, 80) turns byte 200 into 1 + 200
  // % 80 = 41; once the bytes have run out it gives low.
  int In(int low, int high) { return low + Next() % (high - low + 1); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

bool Cursor(const karto::CursorState& a, const karto::CursorState& b) {
  return a.column == b.column && a.row == b.row && a.start == b.start && a.end == b.end;
}

void Edit(Bytes& in) {
  const int width = in.In(1, 80);
  // Keeps the field inside 80 columns: a width of 80 allows only column 1, a width of 10 allows
  // columns 1 to 71.
  const int x = in.In(1, 81 - width);
  const int y = in.In(1, 25);
  const int mode = in.In(karto::kInputAny, karto::kInputYesNo);
  const uint8_t switches = in.Next();
  karto::EditOptions options{.preselectField = (switches & 1) != 0,
                             .fieldNavigation = (switches & 2) != 0,
                             .allowWildcards = (switches & 4) != 0,
                             .allowLeadingSpace = (switches & 8) != 0};
  // Up to 90 characters, so the text may start out longer than its field; EditLine has to hand it
  // back no longer than width.
  std::string text(static_cast<std::size_t>(in.In(0, 90)), static_cast<char>(in.Next()));
  const karto::CursorState before = karto::SaveCursor();
  int result = -1;
  karto::EditLine(x, y, width, 0x4F, text, result, mode, options);
  if (text.size() > static_cast<std::size_t>(width)) std::abort();
  if ((result < karto::kEditEnter || result > karto::kEditTab) && result != karto::kEditF4 &&
      result != karto::kEditF5)
    std::abort();
  // Reached only when the edit ended by itself. If the keys run out, the exception skips this and
  // the other checks.
  if (!Cursor(before, karto::SaveCursor())) std::abort();
}

void Menu(Bytes& in) {
  const int count = in.In(1, karto::kMaxMenuEntries);
  const int width = in.In(1, 40);
  karto::MenuRecord menu;
  karto::StartMenu(menu, "Titel", in.In(1, 78 - width), in.In(1, 24 - count), width, count);
  const uint8_t chosen = in.Next();
  // Bit i decides whether entry i can be chosen, counting from 1, so bit 0 has no effect. All
  // entries may turn out not selectable.
  const uint16_t selectable = static_cast<uint16_t>(in.Next() << 8 | in.Next());
  const int withSecondKey = in.In(1, count);
  const uint8_t secondKey = in.Next() & 0x7F;
  // Hot keys A, B and C, each shared by several entries.
  for (int i = 1; i <= count; ++i)
    karto::SetMenuEntry(menu, i, std::string(1, '\x01') + static_cast<char>('A' + i % 3) + "\x01ntrag",
                        (selectable >> i) & 1, i == withSecondKey ? secondKey : 0);
  // The same byte gives the top bit here and the starting entry below: 0x85 with four entries sets
  // arrowsClose and starts at 1 + 133 % 4 = 2.
  const bool arrowsClose = (chosen & 0x80) != 0;
  int selection = 1 + chosen % count;
  karto::RunMenu(menu, true, selection, {.arrowsClose = arrowsClose});
  // RunMenu returns with the menu's window still open, unlike AskChoice; the CloseAllWindows at
  // the end of the input removes it.
  if (karto::OpenWindowCount() != 1) std::abort();
  if (selection >= 1 && selection <= count) {
    // Selections count from 1, the selectable array from 0.
    if (!menu.selectable[static_cast<std::size_t>(selection - 1)]) std::abort();
  } else if (selection != karto::kMenuEscape &&
             !(arrowsClose && (selection == karto::kMenuLeft || selection == karto::kMenuRight))) {
    std::abort();
  }
}

// A bar like the main program's, with some of its items, exit keys and ESC.
void Bar(Bytes& in) {
  static const char* const kItems[] = {"~D~atei", "D~i~skette", "D~r~ucken", "~S~onstiges", "~E~nde", "~F~enster"};
  // The toolkit state outlives one input. Without a new record, exitKeys, which is only appended
  // to below, would still hold the keys of earlier inputs.
  karto::Toolkit().menuBar = karto::MenuBarRecord{};
  karto::MenuBarRecord& bar = karto::Toolkit().menuBar;
  bar.count = static_cast<uint8_t>(in.In(1, karto::kMaxBarItems));
  for (int i = 0; i < bar.count; ++i) {
    bar.items[i] = karto::MarkedText(kItems[i]);
    bar.columns[i] = static_cast<uint8_t>(3 + 12 * i);
  }
  // In item order, one letter for each marked letter in kItems; the string stays complete when
  // count is smaller.
  bar.hotKeys = "DIRSEF";
  // Bits 0 to 5 each add one exit key, bit 7 allows ESC and bit 6 is not used.
  const uint8_t exits = in.Next();
  const uint8_t exitCodes[] = {karto::kKeyTab, karto::kKeyShiftTab, karto::kKeyF2, karto::kKeyF3,
                               karto::kKeyF5, karto::kKeyF9};
  for (int i = 0; i < 6; ++i)
    if ((exits >> i) & 1) bar.exitKeys += static_cast<char>(exitCodes[i]);
  bar.escAllowed = exits & 0x80;
  // Not limited to count, so the bar also has to cope with a current item that does not exist.
  bar.current = static_cast<uint8_t>(in.Next());
  bar.keyLine = karto::BarKeyLine();
  // About one input in four presets a key; the others pass 0.
  const uint8_t preset = in.Next() % 4 == 0 ? in.Next() : 0;
  const int result = karto::RunMenuBar(preset);
  const bool item = result >= 1 && result <= bar.count;
  const bool exitKey = result != 0 && bar.exitKeys.find(static_cast<char>(result)) != std::string::npos;
  // Three results are valid: an item number, the code of an exit key given to this bar, or 0 if
  // ESC is allowed.
  if (!item && !exitKey && !(result == 0 && bar.escAllowed)) std::abort();
}

void Question(Bytes& in) {
  const int count = in.In(2, 3);
  const int x = in.In(1, 20);
  const int y = in.In(1, 20);
  const int initial = in.In(1, count);
  const bool beep = in.Next() & 1;
  const int result = karto::AskChoice(x, y, "Diskette wirklich löschen?"_cp, initial, count, beep);
  if (result < karto::kAnswerEscape || result > count) std::abort();
  if (karto::OpenWindowCount() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    karto::SetPalette(1);
    return true;
  }();
  (void)ready;
  constexpr size_t kSetUpBytes = 16;
  // The set-up sees at most the first 16 bytes and the keys start at byte 16, so changing a key
  // never changes the dialog's set-up.
  Bytes in(data, std::min(size, kSetUpBytes));
  const uint8_t dialog = in.Next() % 4;
  auto owned = std::make_unique<screen::HeadlessPresenter>();
  screen::HeadlessPresenter& keys = *owned;
  // Two bytes make one key and an odd last byte is dropped: 21 bytes give keys at 16 and 18. An
  // input of 16 bytes or fewer gives none.
  for (size_t at = kSetUpBytes; at + 1 < size; at += 2) keys.Push(screen::MakeKey(data[at], data[at + 1]));
  screen::SetPresenter(std::move(owned));
  screen::ResetVideo();
  try {
    switch (dialog) {
      case 0: Edit(in); break;
      case 1: Menu(in); break;
      case 2: Bar(in); break;
      default: Question(in); break;
    }
  } catch (const screen::NoMoreKeys&) {
    // The keys ran out: the dialog waits for the next one, as it should.
  }
  // A dialog cut short by the exception may leave windows open, and the window counts checked
  // above rely on each input starting with none.
  karto::CloseAllWindows();
  return 0;
}
