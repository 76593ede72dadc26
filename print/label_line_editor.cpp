// EditLabelLine: the label editor's own line editor. Unlike the general one it
// keeps the effect bytes 1..8 in the text and inserts them from control keys.
#include <algorithm>
#include <string>

#include "platform/screen.h"
#include "print/label_forms.h"
#include "print/label_screen.h"
#include "print/print_state.h"
#include "print/printer_stream.h"
#include "screens/help_contexts.h"
#include "screens/menus.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr int kWidth = static_cast<int>(kLabelLineMax);
// First scan line of the text cursor: a high value gives a thin line, 0 a block. The thin one
// stands for insert mode.
constexpr uint8_t kNormalCursorStart = 6, kBlockCursorStart = 0;
constexpr uint8_t kCtrlN = 14;

// The control keys that insert effects 1..8: ^S ^F ^D ^K ^U ^B ^O ^I.
constexpr uint8_t kEffectKeys[kPrintEffectCount] = {19, 6, 4, 11, 21, 2, 15, 9};

// Gives the effect number 1..8, or 0 for a key that inserts none, so callers can test the result
// directly. Key 19 is the first entry and gives 1; key 9, which is also the code of Tab, gives 8.
int EffectOfKey(uint8_t key) {
  for (int n = 0; n < kPrintEffectCount; ++n)
    if (kEffectKeys[n] == key) return n + 1;
  return 0;
}

// The column after the last non-blank character, 1 for a blank line.
int TextEnd(const std::string& line) {
  // The index is 0-based and the result a 1-based column, hence + 2: "AB" gives 3. A line filled
  // to column 69 gives 70, so callers must limit the result.
  const auto last = line.find_last_not_of(' ');
  return last == std::string::npos ? 1 : static_cast<int>(last) + 2;
}

void ShowCursorShape() {
  screen::Video().cursorStart = Labels().insertMode ? kNormalCursorStart : kBlockCursorStart;
}

// Edits the caller's string and cursor column in place, so changes are there at once and there is
// no undo here. Each operation keeps the line at kWidth characters and the column within
// 1..kWidth; At() and the index arithmetic depend on both.
class LineEdit {
 public:
  LineEdit(std::string& line, int& column) : line_(line), column_(column) {
    line_ = PadRight(line_, kWidth);
    column_ = std::clamp(column_, 1, kWidth);
  }

  // A character or effect byte typed at the cursor.
  void Type(uint8_t ch) {
    const std::size_t at = static_cast<std::size_t>(column_ - 1);
    if (Labels().insertMode) {
      // Inserting pushes the last character out, so it is refused with a beep while column 69 is
      // occupied. Otherwise the character dropped below is a blank.
      if (line_.back() != ' ') {
        Beep(888, 88, Toolkit().soundOn);
        return;
      }
      line_.insert(at, 1, static_cast<char>(ch));
      line_.pop_back();
    } else {
      line_[at] = static_cast<char>(ch);
    }
    // At the last column the cursor stays, and in overwrite mode the next character replaces the
    // one just typed.
    if (column_ < kWidth) ++column_;
  }
  void Left() { column_ = std::max(1, column_ - 1); }
  // The cursor may go one column past TextEnd: column 4 for "AB", column 2 on a blank line.
  void Right() { column_ = std::min({kWidth, column_ + 1, TextEnd(line_) + 1}); }
  void Home() { column_ = 1; }
  void End() { column_ = std::min(kWidth, TextEnd(line_)); }
  // Skips the gap on the left, then runs to the start of the word found. In "AB CD" the cursor
  // goes from column 5 to 4, and from 4 to 1.
  void WordLeft() {
    int c = column_ - 1;
    while (c >= 1 && !IsWordChar(At(c))) --c;
    while (c > 1 && IsWordChar(At(c - 1))) --c;
    column_ = std::max(1, c);
  }
  void WordRight() {
    int c = column_;
    while (c <= kWidth && IsWordChar(At(c))) ++c;
    while (c <= kWidth && !IsWordChar(At(c))) ++c;
    if (c <= kWidth) column_ = c;  // no word behind the cursor: it stays
  }
  // The blank added at the end makes up for the erased character and keeps the length.
  void DeleteAt(int column) {
    line_.erase(static_cast<std::size_t>(column - 1), 1);
    line_.push_back(' ');
  }
  void Backspace() {
    if (column_ == 1) return;
    --column_;
    DeleteAt(column_);
  }
  // Ctrl-T: the word from the cursor, the gap up to the next word, or one character.
  void DeleteWord() {
    // Nothing is removed on a blank line or with the cursor in the last column.
    if (TextEnd(line_) == 1 || column_ == kWidth) return;
    const uint8_t first = At(column_);
    int end = column_;
    if (IsWordChar(first)) {
      while (end <= kWidth && IsWordChar(At(end))) ++end;
    } else if (first == ' ') {
      while (end <= kWidth && !IsWordChar(At(end))) ++end;
    } else {
      end = column_ + 1;
    }
    // end is the first column kept. In "AB  CD" with the cursor on column 3 it is 5, so two
    // characters go and "ABCD" remains; the padding then restores the full width.
    line_.erase(static_cast<std::size_t>(column_ - 1), static_cast<std::size_t>(end - column_));
    line_ = PadRight(line_, kWidth);
  }
  void BlankToEnd() {
    for (int c = column_; c <= kWidth; ++c) line_[static_cast<std::size_t>(c - 1)] = ' ';
  }
  void BlankLine() { line_.assign(kWidth, ' '); }

 private:
  // The cast keeps characters from 128 up positive for the comparisons and IsWordChar. The column
  // must lie in 1..kWidth.
  uint8_t At(int column) const { return static_cast<uint8_t>(line_[static_cast<std::size_t>(column - 1)]); }

  std::string& line_;
  int& column_;
};

}  // namespace

// Redraws the line before each key and returns only for keys that concern more than this line.
// Edits stay in line even when ESC ends the call, so a caller that wants to discard them must pass
// a copy.
LabelLineResult EditLabelLine(int column, int row, std::string& line, int& cursorColumn, uint8_t& altScan) {
  LineEdit edit(line, cursorColumn);
  screen::VideoMemory& video = screen::Video();
  ShowCursorShape();
  while (true) {
    DrawLabelLine(column, row, line);
    WriteAt(39, 21, Attr(attrInfo), TwoDigits(cursorColumn));
    video.cursorColumn = column + cursorColumn - 1;
    video.cursorRow = row;
    Toolkit().helpContext = kHelpLabelLine;
    const uint8_t key = ReadKey();
    // The same byte means a scan code or a character depending on this flag, so it is tested
    // before the key is interpreted.
    if (Toolkit().extendedKey) {
      switch (key) {
        case kKeyLeft: edit.Left(); break;
        case kKeyRight: edit.Right(); break;
        case kKeyHome: edit.Home(); break;
        case kKeyEnd: edit.End(); break;
        case kKeyCtrlLeft: edit.WordLeft(); break;
        case kKeyCtrlRight: edit.WordRight(); break;
        case kKeyIns:
          Labels().insertMode = !Labels().insertMode;
          ShowCursorShape();
          break;
        case kKeyDel: edit.DeleteAt(cursorColumn); break;
        case kKeyUp: return kLineUp;
        case kKeyDown: return kLineDown;
        case kKeyPgUp: return kLinePageUp;
        case kKeyPgDn: return kLinePageDown;
        case kKeyF1: CallHelp(); break;
        case kKeyF2: return kLineAccept;
        case kKeyF10: {
          const int effect = MenuPrintEffects(62, 10, 1);
          CloseWindow();
          // The chosen effect goes in like a typed character, with the same insert mode and
          // full-line check; any other menu result inserts nothing.
          if (effect >= 1 && effect <= kPrintEffectCount) edit.Type(static_cast<uint8_t>(effect));
          ShowTitle("EINGABE");
          ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
          ShowCursorShape();
          break;
        }
        default:
          if (IsAltLetterScan(key)) {
            altScan = key;
            return kLineAltKey;
          }
          break;
      }
      continue;
    }
    // These keys are control bytes below 32, which the default branch of the switch below ignores,
    // so they are picked out first.
    if (const int effect = EffectOfKey(key)) {
      edit.Type(static_cast<uint8_t>(effect));
      continue;
    }
    switch (key) {
      case kKeyEnter:
        // Enter starts the next line at its left edge, while the arrow keys keep the column.
        cursorColumn = 1;
        return kLineNext;
      case kKeyEscape: return kLineCancel;
      case kCtrlN: return kLineInsert;
      case kKeyCtrlY:
        edit.BlankLine();
        DrawLabelLine(column, row, line);
        return kLineDelete;
      case kKeyBackspace: edit.Backspace(); break;
      case kKeyCtrlT:
      case kKeyRubout: edit.DeleteWord(); break;
      case kKeyCtrlQ: {
        WriteAt(77, 25, Attr(attrNormal), "^Q");
        const uint8_t next = ReadKey();
        // The second key is used up whatever it is. The flag test keeps a scan code with the same
        // value as a letter from blanking the line.
        if (!Toolkit().extendedKey && (next == 'Y' || next == 'y')) edit.BlankToEnd();
        WriteAt(77, 25, Attr(attrNormal), "  ");
        break;
      }
      default:
        if ((key >= 32 && key <= 126) || key >= 128) edit.Type(key);
        break;
    }
  }
}

}  // namespace karto
