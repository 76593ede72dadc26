// The screen model: screen facts, the write primitives and the window stack.
//
// Everything writes straight into screen::Video(). Cells outside the 80 x 25
// screen are never touched: a text that runs past column 80 is cut there, and a
// window reaching past the edge saves and restores only its visible part.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/palette.h"

namespace karto {

// ---- Screen facts, set by InitScreen ----
enum AdapterType : uint8_t { kAdapterMono = 0, kAdapterCga = 1, kAdapterEga = 2, kAdapterMcga = 3, kAdapterVga = 4 };
// colourScreen, adapterType and snowAvoidance are in Toolkit().
// Byte offset of each row (1..25) in video memory; index 0 is unused.
extern const std::array<uint16_t, 26> rowOffsets;

// Screen start-up: a terminal stands in for a colour VGA, so colour is on and
// snow avoidance off.
void InitScreen();

// ---- Write primitives (columns x and rows y from 1, rectangles inclusive) ----
void FillArea(int x1, int y1, int x2, int y2, uint8_t attr, uint8_t ch);
void SetAreaAttr(int x1, int y1, int x2, int y2, uint8_t attr);
void WriteAt(int x, int y, uint8_t attr, std::string_view text);
void WriteCharsAt(int x, int y, std::string_view text);  // cells keep their attribute
void WriteCentered(int y, std::string_view text);        // around column 40
void WriteCenteredBetween(int x1, int x2, int y, std::string_view text);
// Bytes 01h..03h are markers: the first switches to attrs[marker], the same marker
// again switches back. Markers take no screen cell.
void WriteHotText(std::string_view text, int y, int x, const HotAttrs& attrs);
// Screen cells a hot text takes: its length less its markers.
int HotTextWidth(std::string_view text);
// Hot text from a readable form: every "~" becomes the 01h marker ("~D~atei").
std::string MarkedText(std::string_view tildeText);
// A hot text padded with blanks, or cut, to exactly `width` screen cells.
std::string PadHotText(std::string_view text, int width);

// Frame characters around the rectangle; framed false draws blanks instead. With
// clear, the rectangle is first filled with blanks (character 255) in attr; the
// frame takes the attribute already in its cells.
void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attr, bool framed, bool clear);

// The cursor's place and shape, which a window, an edit or a help page hands back
// as it found them.
struct CursorState {
  int column = 1, row = 1;
  uint8_t start = 6, end = 7;
};
CursorState SaveCursor();
void RestoreCursor(const CursorState& cursor);

// ---- Window stack: at most 8 windows, closed in reverse order ----
inline constexpr int kMaxWindows = 8;
// Saves the area (with shadow two more columns and one more row), then draws a
// cleared frame. A ninth window or no memory for the save ends the program through
// WindowError.
void OpenWindow(int x1, int y1, int x2, int y2, uint8_t attr, bool shadow, bool framed);
void CloseWindow();  // the newest window; nothing when none is open
void CloseAllWindows();
int OpenWindowCount();

// The windows a view opens (its card, the menus and progress windows it leaves
// open under it) are closed again when the scope ends, on every way out; those
// open before it stay. CloseOpened closes them earlier, where the view goes on.
class WindowScope {
 public:
  WindowScope() : before_(OpenWindowCount()) {}
  ~WindowScope() { CloseOpened(); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;
  void CloseOpened() const {
    while (OpenWindowCount() > before_) CloseWindow();
  }

 private:
  int before_;
};

// ---- The fatal window error ----
// WindowError(code) builds "WIN_FEHLER: <code> <open windows>" (code 4: a ninth
// window, count 8; code 5: no memory for a save, count including the failed one)
// and hands it to the installed handler, which is expected to end the program. The
// default handler, the program's, gives the terminal back, writes the line to the
// console, waits 5 s and exits with code 0 (no shut-down). Tests install their own
// with SetWindowErrorHandler; a handler that returns leaves the stack as it was
// before the failed open.
using WindowErrorHandler = void (*)(const std::string& line);
void SetWindowErrorHandler(WindowErrorHandler handler);  // nullptr: the default
void WindowError(int code);

}  // namespace karto
