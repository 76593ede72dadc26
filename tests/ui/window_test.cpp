/*
 * Draws windows and text into the headless video memory and reads characters and attributes back
 * cell by cell. Open windows form a stack: each one keeps what it covers, and closing puts that
 * back, so most window tests copy the video memory first and compare all its bytes afterwards. The
 * window stack, the toolkit state and the video memory are global; ScreenTest resets them before
 * each fixture test, while the palette test works without a fixture.
 */
#include <array>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

using namespace karto;

namespace {

struct PaletteCase {
  int number;
  std::array<uint8_t, 13> slots;
  // Has a field of its own because the value need not occur among the slots: palette 1 uses 0x0E,
  // which none of its 13 slots holds.
  uint8_t selectedHotKey;
};

const PaletteCase kPaletteCases[] = {
    {1, {0x70, 0x0F, 0x74, 0x5F, 0x3F, 0x1F, 0x5F, 0x4E, 0x17, 0x1E, 0x1F, 0x30, 0x4F}, 0x0E},
    {2, {0x30, 0x4F, 0x34, 0x6F, 0x5F, 0x3F, 0x5F, 0x4E, 0x47, 0x4E, 0x4F, 0x4F, 0x70}, 0x4E},
    {3, {0x0B, 0x4F, 0x0C, 0x0A, 0x0A, 0x0E, 0x0D, 0x0C, 0x02, 0x0E, 0x0F, 0x0B, 0x70}, 0x4E},
    {4, {0x07, 0x70, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x0F, 0x70}, 0x7F},
    // Any other number is the mono palette.
    {0, {0x07, 0x70, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x0F, 0x70}, 0x7F},
    {7, {0x07, 0x70, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x0F, 0x70}, 0x7F},
};

TEST(PaletteTest, SlotsAndDerivedSetsOfEveryPalette) {
  for (const PaletteCase& c : kPaletteCases) {
    SCOPED_TRACE("palette " + std::to_string(c.number));
    SetPalette(c.number);
    EXPECT_EQ(Toolkit().palette, c.slots);
    const uint8_t normal = c.slots[0], selected = c.slots[1];
    EXPECT_EQ(Toolkit().menuNormalAttrs[0], normal);
    EXPECT_EQ(Toolkit().menuNormalAttrs[1], c.slots[2]);
    EXPECT_EQ(Toolkit().menuSelectedAttrs[0], selected);
    EXPECT_EQ(Toolkit().menuSelectedAttrs[1], c.selectedHotKey);
    EXPECT_EQ(Toolkit().menuDisabledAttrs[0], normal);
    EXPECT_EQ(Toolkit().menuDisabledAttrs[1], normal);
    EXPECT_EQ(Toolkit().menuDisabledSelectedAttrs[0], selected);
    EXPECT_EQ(Toolkit().menuDisabledSelectedAttrs[1], selected);
  }
  // The palette outlives this test and no fixture resets it here, so palette 1 is put back.
  SetPalette(1);
}

// Lives outside the fixture because the handler receives nothing but the line. TearDown empties
// it, so that a test can count from zero.
std::vector<std::string> errorLines;
void RecordWindowError(const std::string& line) { errorLines.push_back(line); }

class WindowTest : public ScreenTest {
 protected:
  // The base class closes the windows while the handler is still installed; clearing comes last,
  // so a line recorded during that closing does not reach the next test.
  void TearDown() override {
    ScreenTest::TearDown();
    SetWindowErrorHandler(nullptr);
    errorLines.clear();
  }
};

TEST_F(WindowTest, ShadowedWindowDrawsFrameAndShadowAndRestoresAllItCovered) {
  FillPattern();
  screen::Video().cursorColumn = 33;
  screen::Video().cursorRow = 17;
  const screen::VideoMemory before = screen::Video();

  OpenWindow(10, 5, 30, 12, 0x70, true, true);
  EXPECT_EQ(OpenWindowCount(), 1);
  EXPECT_EQ(CharAt(10, 5), 0xDA);
  EXPECT_EQ(CharAt(30, 5), 0xBF);
  EXPECT_EQ(CharAt(10, 12), 0xC0);
  EXPECT_EQ(CharAt(30, 12), 0xD9);
  EXPECT_EQ(Row(5, 11, 29), std::string(19, '\xC4'));
  EXPECT_EQ(Row(12, 11, 29), std::string(19, '\xC4'));
  EXPECT_EQ(CharAt(10, 8), 0xB3);
  EXPECT_EQ(CharAt(30, 8), 0xB3);
  // A framed window is filled with 0xFF, which looks blank in CP437 but is not a space; a window
  // without a frame gets real spaces.
  EXPECT_EQ(Row(8, 11, 29), std::string(19, '\xFF'));
  for (int x = 10; x <= 30; ++x) EXPECT_EQ(AttrAt(x, 5), 0x70) << x;

  // The shadow: two columns right of the window and the row below it, shifted by
  // (2, 1), dark grey over characters that stay readable.
  for (int y = 6; y <= 13; ++y)
    for (int x = 31; x <= 32; ++x) {
      EXPECT_EQ(AttrAt(x, y), 0x08) << x << "," << y;
      EXPECT_EQ(CharAt(x, y), before.Char(x, y)) << x << "," << y;
    }
  for (int x = 12; x <= 32; ++x) EXPECT_EQ(AttrAt(x, 13), 0x08) << x;
  // The corners the shift leaves uncovered keep their colours.
  for (const auto& [x, y] : {std::pair{10, 13}, {11, 13}, {31, 5}, {32, 5}})
    EXPECT_EQ(AttrAt(x, y), before.Attr(x, y)) << x << "," << y;

  // The cursor is moved and reshaped on purpose, so that the checks below show CloseWindow
  // bringing it back. It is not part of bytes and needs its own comparisons.
  screen::Video().cursorColumn = 1;
  screen::Video().cursorStart = 0x20;
  CloseWindow();
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(screen::Video().bytes, before.bytes);
  EXPECT_EQ(screen::Video().cursorColumn, 33);
  EXPECT_EQ(screen::Video().cursorRow, 17);
  EXPECT_EQ(screen::Video().cursorStart, before.cursorStart);
}

TEST_F(WindowTest, StackedWindowsCloseInReverseOrderBackToTheStart) {
  FillPattern();
  const screen::VideoMemory start = screen::Video();
  OpenWindow(5, 3, 40, 15, 0x17, true, true);
  const screen::VideoMemory afterFirst = screen::Video();
  // Overlaps the first window in columns 20 to 40, rows 8 to 15, so closing it must bring back the
  // first window's cells there and not the original pattern.
  OpenWindow(20, 8, 60, 20, 0x30, false, false);
  EXPECT_EQ(CharAt(20, 8), ' ');  // no frame: blanks in the fill colour
  EXPECT_EQ(AttrAt(20, 8), 0x30);
  EXPECT_EQ(CharAt(61, 21), start.Char(61, 21));
  CloseWindow();
  EXPECT_EQ(screen::Video().bytes, afterFirst.bytes);
  CloseAllWindows();
  EXPECT_EQ(screen::Video().bytes, start.bytes);
  const screen::VideoMemory closed = screen::Video();
  CloseWindow();  // none open: nothing changes
  EXPECT_EQ(screen::Video().bytes, closed.bytes);
}

TEST_F(WindowTest, WindowScopeClosesWhatItsViewOpenedAndLeavesTheRest) {
  FillPattern();
  OpenWindow(5, 3, 40, 15, 0x17, true, true);
  const screen::VideoMemory outer = screen::Video();
  {
    // Created after the outer window, which therefore stays open. CloseOpened does not end the
    // scope: the two windows opened after it are closed when view is destroyed.
    WindowScope view;
    OpenWindow(20, 8, 60, 20, 0x30, false, false);
    view.CloseOpened();
    EXPECT_EQ(OpenWindowCount(), 1);
    OpenWindow(10, 10, 30, 12, 0x30, true, true);
    OpenWindow(12, 11, 32, 14, 0x30, true, true);
  }
  EXPECT_EQ(OpenWindowCount(), 1);
  EXPECT_EQ(screen::Video().bytes, outer.bytes);
  CloseAllWindows();
}

TEST_F(WindowTest, NinthWindowReportsWindowErrorFourWithCountEight) {
  SetWindowErrorHandler(RecordWindowError);
  for (int i = 0; i < kMaxWindows; ++i) OpenWindow(1 + i, 2 + i, 20 + i, 10 + i, 0x70, true, true);
  EXPECT_TRUE(errorLines.empty());
  const screen::VideoMemory eight = screen::Video();
  // Starts at column 30, just right of the eighth window, which ends at 27 with its shadow at 29.
  // A refused open adds nothing to the stack, so a CloseWindow paired with it would close an
  // earlier window.
  OpenWindow(30, 5, 50, 10, 0x1F, true, true);
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_EQ(errorLines[0], "WIN_FEHLER: 4 8");
  EXPECT_EQ(OpenWindowCount(), kMaxWindows);
  EXPECT_EQ(screen::Video().bytes, eight.bytes);  // the refused window drew nothing
}

TEST_F(WindowTest, WindowReachingPastTheEdgeRestoresItsVisiblePart) {
  FillPattern();
  const screen::VideoMemory before = screen::Video();
  // On the 80 by 25 screen only columns 70 to 80 and rows 20 to 25 are visible; the right and
  // bottom frame lines and the shadow fall outside.
  OpenWindow(70, 20, 90, 26, 0x4F, true, true);
  EXPECT_EQ(CharAt(70, 20), 0xDA);
  EXPECT_EQ(AttrAt(80, 25), 0x4F);
  CloseWindow();
  EXPECT_EQ(screen::Video().bytes, before.bytes);
}

TEST_F(WindowTest, HotTextSwitchesAttributeAtMarkersWhichTakeNoCell) {
  const HotAttrs attrs = {0x70, 0x74, 0x1F, 0x2E};
  const std::string text = MarkedText("~D~atei \x02X\x02 ~y~z");
  EXPECT_EQ(HotTextWidth(text), 10);
  // Takes the row before the column, unlike WriteAt. The tilde pairs switch from attrs[0] to
  // attrs[1] and the \x02 pair to attrs[2]; after the closing marker attrs[0] applies again. Ten
  // visible characters fill columns 5 to 14.
  WriteHotText(text, 3, 5, attrs);
  EXPECT_EQ(Row(3, 5, 16), "Datei X yz  ");
  const uint8_t expected[] = {0x74, 0x70, 0x70, 0x70, 0x70, 0x70, 0x1F, 0x70, 0x74, 0x70};
  const int columns[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(AttrAt(columns[i], 3), expected[i]) << columns[i];
  EXPECT_EQ(AttrAt(15, 3), 0x07);  // nothing past the text
}

TEST_F(WindowTest, WritePrimitivesKeepWhatTheyDoNotWrite) {
  WriteAt(3, 4, 0x1E, "abc");
  // Changes characters only: the Y in column 5 keeps the 0x1E of the c it replaces, and column 6
  // keeps the start attribute 0x07.
  WriteCharsAt(4, 4, "XY");
  EXPECT_EQ(Row(4, 3, 6), "aXY ");
  EXPECT_EQ(AttrAt(5, 4), 0x1E);
  EXPECT_EQ(AttrAt(6, 4), 0x07);
  SetAreaAttr(3, 4, 4, 5, 0x4F);
  EXPECT_EQ(Row(4, 3, 4), "aX");
  EXPECT_EQ(AttrAt(4, 5), 0x4F);
  FillArea(10, 10, 11, 11, 0x20, 'Z');
  EXPECT_EQ(Row(11, 9, 12), " ZZ ");
  EXPECT_EQ(AttrAt(11, 10), 0x20);
}

TEST_F(WindowTest, TextIsCutAtTheScreenEdgeInsteadOfRunningOn) {
  WriteAt(76, 3, 0x1F, "ABCDEFGH");
  EXPECT_EQ(Row(3, 76, 80), "ABCDE");
  EXPECT_EQ(Row(4, 1, 3), "   ");
  EXPECT_EQ(AttrAt(1, 4), 0x07);
  WriteAt(1, 26, 0x1F, "never shown");
  // Column 0 is off the screen, so the X is dropped and the Y still lands in column 1; the text is
  // not shifted.
  WriteAt(0, 1, 0x1F, "XY");
  EXPECT_EQ(Row(1, 1, 2), "Y ");
}

TEST_F(WindowTest, CentredWritesFollowTheirColumnRules) {
  WriteCentered(5, "ABCD");  // column 40 - 4 div 2
  EXPECT_EQ(Row(5, 38, 41), "ABCD");
  // Both bounds count, which makes 11 columns; xyz leaves 8 of them, 4 on each side, and starts in
  // column 14.
  WriteCenteredBetween(10, 20, 6, "xyz");  // 10 + (11 - 3) div 2
  EXPECT_EQ(Row(6, 14, 16), "xyz");
  EXPECT_EQ(CharAt(13, 6), ' ');
}

TEST_F(WindowTest, PadHotTextCountsScreenCells) {
  EXPECT_EQ(PadHotText(MarkedText("~J~a"), 5), MarkedText("~J~a   "));
  // Cutting to 3 keeps L, a and n along with both markers, since markers take no cell.
  EXPECT_EQ(PadHotText(MarkedText("~L~ange"), 3), MarkedText("~L~an"));
  EXPECT_EQ(PadHotText("", 2), "  ");
}

}  // namespace
