/*
 * Edits one line of text in place on the screen and reports by a result code which key ended the
 * input. EditLine saves the cursor, runs a key loop over a copy of the caller's text, then hands
 * back result and text and restores the cursor. The loop sends scan codes and ordinary characters
 * to separate handlers; a negative result from a handler keeps it going, any other ends it. Typed
 * characters pass a filter chosen by the mode before they reach the text.
 */
#include "ui/line_editor.h"

#include <algorithm>
#include <string_view>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr uint8_t kNormalCursorStart = 6, kBlockCursorStart = 0, kCursorEnd = 7;
// The "." is among them, so this mode takes a name without an extension.
constexpr std::string_view kFileNameReserved = "*?/\\|.,;:+=<>[]()@^";

uint8_t UpperLetter(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  if (ch == cp437::kSmallAe) return cp437::kCapitalAe;
  if (ch == cp437::kSmallOe) return cp437::kCapitalOe;
  if (ch == cp437::kSmallUe) return cp437::kCapitalUe;
  return ch;
}

// The character as the mode takes it, or 0 when the mode refuses it.
uint8_t AcceptByMode(uint8_t ch, int mode, bool allowWildcards) {
  // Zero can stand for refusal because Type is called only with codes from 32 up.
  switch (mode) {
    case kInputDigits:
      return ch >= '0' && ch <= '9' ? ch : 0;
    case kInputUpper:
      return UpperLetter(ch);
    case kInputPath:
      if (!allowWildcards && (ch == '*' || ch == '?')) return 0;
      // A space enters a directory separator: typing "KAT ALT" gives "KAT\ALT". Type checks for a
      // leading space after this conversion, so that check does not apply to paths.
      return ch == ' ' ? '\\' : UpperLetter(ch);
    case kInputFileName:
      return kFileNameReserved.find(static_cast<char>(ch)) == std::string_view::npos ? UpperLetter(ch)
                                                                                  : 0;
    case kInputYesNo: {
      const uint8_t upper = UpperLetter(ch);
      return upper == 'J' || upper == 'N' ? upper : 0;
    }
    default:
      return ch;
  }
}

// Invariant: pos_ counts from 1 and never exceeds length() + 1 or width_, and text_ never grows
// beyond width_. At and the erase calls rely on it.
class FieldEditor {
 public:
  FieldEditor(int x, int y, int width, uint8_t attr, std::string& text, int mode,
              EditOptions& options)
      : x_(x), y_(y), width_(std::clamp(width, 1, 80)), attr_(attr), mode_(mode),
        options_(options), caller_(text), text_(TruncateText(text, width_)) {
    // In a field of 8, "README" puts the cursor at 7, behind the text; the full "README12" puts it
    // at 8, on the last character.
    pos_ = std::min(static_cast<int>(text_.size()) + 1, width_);
  }

  int Run() {
    screen::VideoMemory& video = screen::Video();
    video.cursorStart = kNormalCursorStart;
    video.cursorEnd = kCursorEnd;
    Display();
    if (options_.preselectField) WriteAt(x_, y_, attr_ ^ 0x08, text_);
    for (;;) {
      const uint8_t key = ReadKey();
      const bool extended = Toolkit().extendedKey;
      WriteAt(x_, y_, attr_, text_);
      if (options_.preselectField) {
        // The first key decides: a word character or "*" replaces the old text, any other key
        // leaves it to be edited.
        if (!extended && (IsWordChar(key) || key == '*')) {
          text_.clear();
          caller_.clear();
          pos_ = 1;
        }
        // This writes to the caller's options, so a second call with the same object does not
        // preselect again.
        options_.preselectField = false;
      }
      const int result = extended ? ExtendedKey(key) : OrdinaryKey(key);
      if (result >= 0) return result;
      Display();
    }
  }

  const std::string& text() const { return text_; }

 private:
  static constexpr int kGoOn = -1;

  int length() const { return static_cast<int>(text_.size()); }
  uint8_t At(int position) const { return static_cast<uint8_t>(text_[position - 1]); }

  void Display() {
    // Padding to the full width wipes the characters a shortened text would leave on the screen.
    WriteAt(x_, y_, attr_, PadRight(text_, width_));
    screen::Video().cursorColumn = x_ + pos_ - 1;
    screen::Video().cursorRow = y_;
  }

  int Navigation(int result) const { return options_.fieldNavigation ? result : kGoOn; }

  int ExtendedKey(uint8_t key) {
    switch (key) {
      case kKeyF1: CallHelp(); return kGoOn;
      case kKeyF2: return kEditF2;
      case kKeyF3: return kEditF3;
      case kKeyF4: return kEditF4;
      case kKeyF5: return kEditF5;
      case kKeyUp: return Navigation(kEditUp);
      case kKeyDown: return Navigation(kEditDown);
      case kKeyF10: return Navigation(kEditF10);
      case kKeyPgUp: return Navigation(kEditPgUp);
      case kKeyPgDn: return Navigation(kEditPgDn);
      // Steps back over non-word characters first, then to the beginning of the word before them.
      case kKeyCtrlLeft:
        while (pos_ > 2 && !IsWordChar(At(pos_ - 1))) --pos_;
        while (pos_ > 1 && IsWordChar(At(pos_ - 1))) --pos_;
        return kGoOn;
      case kKeyCtrlRight:
        while (pos_ <= length() && pos_ < width_ && IsWordChar(At(pos_))) ++pos_;
        while (pos_ <= length() && pos_ < width_ && !IsWordChar(At(pos_))) ++pos_;
        return kGoOn;
      case kKeyRight:
        if (pos_ < width_ && pos_ <= length()) ++pos_;
        return kGoOn;
      case kKeyLeft:
        if (pos_ > 1) --pos_;
        return kGoOn;
      case kKeyHome: pos_ = 1; return kGoOn;
      case kKeyEnd:
        if (pos_ < width_) pos_ = std::min(length() + 1, width_);
        return kGoOn;
      case kKeyIns:
        insert_ = !insert_;
        // The cursor shape shows the state: low lines for inserting, a full block for overwriting.
        screen::Video().cursorStart = insert_ ? kNormalCursorStart : kBlockCursorStart;
        return kGoOn;
      case kKeyDel:
        if (mode_ != kInputYesNo && pos_ <= length()) text_.erase(pos_ - 1, 1);
        return kGoOn;
      default:
        return IsAltRowScan(key) ? kEditAltKey : kGoOn;
    }
  }

  int OrdinaryKey(uint8_t key) {
    const bool editing = mode_ != kInputYesNo;
    switch (key) {
      case kKeyBackspace:
        // The decrement comes first: from position 3 the cursor moves to 2 and the character at
        // index 1 goes.
        if (pos_ > 1) text_.erase(--pos_ - 1, 1);
        return kGoOn;
      case kKeyTab: return Navigation(kEditTab);
      case kKeyEnter: return text_.empty() ? kEditEnterEmpty : kEditEnter;
      case kKeyEscape: return kEditEscape;
      case kKeyCtrlQ:
        if (editing) DeleteToEndOnY();
        return kGoOn;
      case kKeyCtrlT:
        if (editing) DeleteWord();
        return kGoOn;
      case kKeyCtrlY:
      // Needs its own case, since 127 would otherwise reach Type as a printable code.
      case kKeyRubout:
        if (editing) {
          text_.clear();
          pos_ = 1;
        }
        return kGoOn;
      default:
        if (key >= 32) Type(key);
        return kGoOn;
    }
  }

  // Ctrl-Q Y, as in the WordStar family of editors.
  void DeleteToEndOnY() {
    WriteCharsAt(77, kKeyLineRow, "^Q");
    // The second key is used up whatever it is; anything but Y leaves the text unchanged.
    const uint8_t next = ReadKey();
    if (!Toolkit().extendedKey && (next == 'Y' || next == 'y') && pos_ <= length()) text_.erase(pos_ - 1);
    WriteCharsAt(77, kKeyLineRow, "  ");
  }

  // The word from the cursor on and the one character behind it; on a non-word
  // character just that character.
  void DeleteWord() {
    if (pos_ > length()) return;
    int end = pos_;
    while (end <= length() && IsWordChar(At(end))) ++end;
    // With the cursor on the K of "KAT ALT", end stops at 4 and moves to 5, so four characters go
    // and "ALT" remains.
    if (end <= length()) ++end;
    text_.erase(pos_ - 1, end - pos_);
  }

  void Type(uint8_t key) {
    const uint8_t ch = AcceptByMode(key, mode_, options_.allowWildcards);
    if (ch == 0) {
      screen::Bell();
      return;
    }
    if (ch == ' ' && pos_ == 1 && !options_.allowLeadingSpace) return;
    // Appending cannot overflow, because pos_ is at most width_. In a full field even insert mode
    // overwrites, so in a field of width 1 a "J" replaces an "N".
    if (pos_ > length())
      text_ += static_cast<char>(ch);
    else if (insert_ && length() < width_)
      text_.insert(text_.begin() + (pos_ - 1), static_cast<char>(ch));
    else
      text_[pos_ - 1] = static_cast<char>(ch);
    if (pos_ < width_) ++pos_;
  }

  const int x_, y_, width_;
  const uint8_t attr_;
  const int mode_;
  EditOptions& options_;
  std::string& caller_;
  std::string text_;
  int pos_ = 1;
  bool insert_ = true;
};

}  // namespace

void EditLine(int x, int y, int width, uint8_t attr, std::string& text, int& result, int mode,
              EditOptions& options) {
  const CursorState cursor = SaveCursor();
  FieldEditor editor(x, y, width, attr, text, mode, options);
  result = editor.Run();
  // The edited text goes back whatever key ended the input, Escape included, and cut to the field
  // width even if nothing was typed.
  text = editor.text();
  RestoreCursor(cursor);
}

void EditLine(int x, int y, int width, uint8_t attr, std::string& text, int& result, int mode) {
  EditOptions options;
  EditLine(x, y, width, attr, text, result, mode, options);
}

}  // namespace karto
