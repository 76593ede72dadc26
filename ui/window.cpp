/*
 * Draws text, frames and windows by writing character and attribute bytes into the video memory,
 * with 1-based coordinates. Cell writes go through small helpers that drop positions off the
 * screen, so the drawing functions above them do no clipping of their own. Opening a window first
 * pushes the covered cells and the cursor on a stack, then paints; closing copies the top record
 * back. Windows must therefore close newest first, or old contents would land over newer ones.
 * Failed saves go to a replaceable handler, and the open is abandoned if that handler returns.
 */
#include "ui/window.h"

#include <chrono>
#include <new>
#include <vector>

#include "platform/program_end.h"
#include "platform/screen.h"
#include "ui/toolkit_state.h"

namespace karto {


namespace {
constexpr std::array<uint16_t, 26> MakeRowOffsets() {
  std::array<uint16_t, 26> offsets{};
  // With 80 columns of two bytes each, row 1 starts at 0, row 2 at 160 and row 25 at 3840.
  for (int row = 1; row <= screen::kRows; ++row)
    offsets[row] = static_cast<uint16_t>((row - 1) * screen::kColumns * 2);
  return offsets;
}
}  // namespace

const std::array<uint16_t, 26> rowOffsets = MakeRowOffsets();

CursorState SaveCursor() {
  const screen::VideoMemory& video = screen::Video();
  return {video.cursorColumn, video.cursorRow, video.cursorStart, video.cursorEnd};
}

void RestoreCursor(const CursorState& cursor) {
  screen::VideoMemory& video = screen::Video();
  video.cursorColumn = cursor.column;
  video.cursorRow = cursor.row;
  video.cursorStart = cursor.start;
  video.cursorEnd = cursor.end;
}

namespace {

struct WindowRecord {
  std::vector<uint8_t> saved;  // the covered cells row by row, character then attribute
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  CursorState cursor;
};

// The function-local static is built on first use, so the stack exists whenever a caller first
// asks for it.
std::vector<WindowRecord>& WindowStack() {
  static std::vector<WindowRecord> stack;
  return stack;
}

bool OnScreen(int x, int y) {
  return x >= 1 && x <= screen::kColumns && y >= 1 && y <= screen::kRows;
}

// Byte offset of a cell through the row table (valid only for cells on the screen).
std::size_t CellOffset(int x, int y) {
  return static_cast<std::size_t>(rowOffsets[y] + (x - 1) * 2);
}

// A cell of video memory looked up once by a caller that writes many.
void PutCellIn(screen::VideoMemory& video, int x, int y, uint8_t ch, uint8_t attr) {
  // The check has to come before the table lookup: rowOffsets has entries only up to index 25, and
  // a negative row would index in front of it.
  if (!OnScreen(x, y)) return;
  video.bytes[CellOffset(x, y)] = ch;
  video.bytes[CellOffset(x, y) + 1] = attr;
}

void PutCell(int x, int y, uint8_t ch, uint8_t attr) { PutCellIn(screen::Video(), x, y, ch, attr); }

void PutChar(int x, int y, uint8_t ch) {
  if (OnScreen(x, y)) screen::Video().bytes[CellOffset(x, y)] = ch;
}

void PutAttr(int x, int y, uint8_t attr) {
  if (OnScreen(x, y)) screen::Video().bytes[CellOffset(x, y) + 1] = attr;
}

// The program's own end: the line goes to the console once the terminal is back.
void DefaultWindowErrorHandler(const std::string& line) {
  screen::EndProgram(0, {line}, std::chrono::milliseconds(5000));
}

WindowErrorHandler windowErrorHandler = DefaultWindowErrorHandler;

// Saves the rectangle on the stack; false when WindowError came back.
bool SaveArea(int x1, int y1, int x2, int y2) {
  auto& stack = WindowStack();
  if (static_cast<int>(stack.size()) >= kMaxWindows) {
    WindowError(4);
    return false;
  }
  const screen::VideoMemory& video = screen::Video();
  stack.reserve(kMaxWindows);  // so that recording a failed save cannot fail itself
  try {
    WindowRecord record;
    record.x1 = x1, record.y1 = y1, record.x2 = x2, record.y2 = y2;
    record.cursor = SaveCursor();
    // A reversed rectangle counts as empty here; a negative extent turned into size_t would
    // request an enormous reserve.
    const int width = x2 >= x1 ? x2 - x1 + 1 : 0;
    const int height = y2 >= y1 ? y2 - y1 + 1 : 0;
    record.saved.reserve(static_cast<std::size_t>(width) * height * 2);
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        // Off-screen cells are stored as zeros instead of being skipped, so that the record keeps
        // two bytes for each cell and CloseWindow can step through it without knowing what was
        // clipped.
        const bool on = OnScreen(x, y);
        record.saved.push_back(on ? video.Char(x, y) : 0);
        record.saved.push_back(on ? video.Attr(x, y) : 0);
      }
    // The record joins the stack only once it is complete, so running out of memory while copying
    // leaves the earlier windows untouched.
    stack.push_back(std::move(record));
  } catch (const std::bad_alloc&) {
    // The count shown includes the window that could not be saved.
    stack.emplace_back();
    WindowError(5);
    // Reached only when the handler returns; the empty placeholder must go, or the next
    // CloseWindow would take it for a real window.
    stack.pop_back();
    return false;
  }
  return true;
}

}  // namespace

void InitScreen() {
  Toolkit().colourScreen = true;
  Toolkit().adapterType = kAdapterVga;
  Toolkit().snowAvoidance = false;
}

void FillArea(int x1, int y1, int x2, int y2, uint8_t attr, uint8_t ch) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) PutCell(x, y, ch, attr);
}

void SetAreaAttr(int x1, int y1, int x2, int y2, uint8_t attr) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) PutAttr(x, y, attr);
}

void WriteAt(int x, int y, uint8_t attr, std::string_view text) {
  // The video memory once for the whole text: a copy writes a line per file.
  screen::VideoMemory& video = screen::Video();
  for (unsigned char ch : text) PutCellIn(video, x++, y, ch, attr);
}

void WriteCharsAt(int x, int y, std::string_view text) {
  for (unsigned char ch : text) PutChar(x++, y, ch);
}

void WriteCentered(int y, std::string_view text) {
  // A text of 10 characters starts at 40 - 5 = 35 and ends at 44.
  WriteCharsAt(40 - static_cast<int>(text.size()) / 2, y, text);
}

void WriteCenteredBetween(int x1, int x2, int y, std::string_view text) {
  // Between columns 10 and 20, 4 characters leave 7 free cells; 7 / 2 = 3 puts the text at 13 to
  // 16, with the odd cell on the right.
  WriteCharsAt(x1 + (x2 - x1 + 1 - static_cast<int>(text.size())) / 2, y, text);
}

void WriteHotText(std::string_view text, int y, int x, const HotAttrs& attrs) {
  uint8_t attr = attrs[0];
  // Indexed directly by marker value 1 to 3; slot 0 is unused.
  std::array<bool, 4> active{};
  std::array<uint8_t, 4> before{};
  for (unsigned char ch : text) {
    if (ch >= 1 && ch <= 3) {
      if (active[ch]) {
        attr = before[ch];
      } else {
        // Remembering the current attribute rather than attrs[0] lets pairs nest: closing marker 2
        // inside an open marker 1 goes back to attrs[1].
        before[ch] = attr;
        attr = attrs[ch];
      }
      active[ch] = !active[ch];
      continue;
    }
    PutCell(x++, y, ch, attr);
  }
}

int HotTextWidth(std::string_view text) {
  int width = 0;
  for (unsigned char ch : text)
    if (ch < 1 || ch > 3) ++width;
  return width;
}

std::string MarkedText(std::string_view tildeText) {
  std::string text(tildeText);
  for (char& ch : text)
    if (ch == '~') ch = '\x01';
  return text;
}

std::string PadHotText(std::string_view text, int width) {
  std::string result;
  int cells = 0;
  for (unsigned char ch : text) {
    const bool marker = ch >= 1 && ch <= 3;
    // The cut waits for a visible character that no longer fits, so a closing marker right after
    // the last fitting one is kept. With width 2, 01h A B 01h C becomes 01h A B 01h.
    if (!marker && cells >= width) break;
    result += static_cast<char>(ch);
    if (!marker) ++cells;
  }
  if (cells < width) result.append(static_cast<std::size_t>(width - cells), ' ');
  return result;
}

void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attr, bool framed, bool clear) {
  // The fill must precede the frame, since PutChar writes characters only and the border shows in
  // whatever attribute the cells hold.
  if (clear) FillArea(x1, y1, x2, y2, attr, 0xFF);
  // ┌ ┐ └ ┘ ─ │ in code page 437
  const uint8_t topLeft = framed ? 0xDA : ' ', topRight = framed ? 0xBF : ' ';
  const uint8_t bottomLeft = framed ? 0xC0 : ' ', bottomRight = framed ? 0xD9 : ' ';
  const uint8_t horizontal = framed ? 0xC4 : ' ', vertical = framed ? 0xB3 : ' ';
  PutChar(x1, y1, topLeft);
  PutChar(x2, y1, topRight);
  PutChar(x1, y2, bottomLeft);
  PutChar(x2, y2, bottomRight);
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    PutChar(x, y1, horizontal);
    PutChar(x, y2, horizontal);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    PutChar(x1, y, vertical);
    PutChar(x2, y, vertical);
  }
}

void OpenWindow(int x1, int y1, int x2, int y2, uint8_t attr, bool shadow, bool framed) {
  if (shadow) {
    if (!SaveArea(x1, y1, x2 + 2, y2 + 1)) return;
    // The shadow darkens the cells but leaves their characters readable.
    SetAreaAttr(x1 + 2, y1 + 1, x2 + 2, y2 + 1, 0x08);
  } else if (!SaveArea(x1, y1, x2, y2)) {
    return;
  }
  DrawFrame(x1, y1, x2, y2, attr, framed, true);
}

void CloseWindow() {
  auto& stack = WindowStack();
  if (stack.empty()) return;
  const WindowRecord& record = stack.back();
  // Runs through the saved bytes in the same row-by-row order in which SaveArea stored them; both
  // loops must change together.
  std::size_t i = 0;
  for (int y = record.y1; y <= record.y2; ++y)
    for (int x = record.x1; x <= record.x2; ++x, i += 2)
      PutCell(x, y, record.saved[i], record.saved[i + 1]);
  RestoreCursor(record.cursor);
  // Popped last because record refers to the stack's top element.
  stack.pop_back();
}

void CloseAllWindows() {
  while (!WindowStack().empty()) CloseWindow();
}

int OpenWindowCount() { return static_cast<int>(WindowStack().size()); }

void SetWindowErrorHandler(WindowErrorHandler handler) {
  windowErrorHandler = handler ? handler : DefaultWindowErrorHandler;
}

void WindowError(int code) {
  windowErrorHandler("WIN_FEHLER: " + std::to_string(code) + " " +
                     std::to_string(OpenWindowCount()));
}

}  // namespace karto
