// How a text file is cut into the viewer's lines, and the viewer's refusals.
#include <filesystem>

#include "filemgr/commands.h"
#include "filemgr/text_lines.h"
#include "ui/text.h"
#include "tests/filemgr/file_manager_fixture.h"

namespace karto::testing {
namespace {

// Gives the finished lines as copies, since the TextLines object ends with this call. An empty
// text skips the loop, so that case tests Finish alone. A chunk of 0 would never end the loop.
std::vector<std::string> LinesOf(const std::string& text, std::size_t chunk = 7) {
  TextLines lines;
  // Fed in small pieces, so that line ends split between two reads are seen.
  for (std::size_t i = 0; i < text.size(); i += chunk)
    EXPECT_TRUE(lines.Add(std::string_view(text).substr(i, chunk)));
  lines.Finish();
  std::vector<std::string> result;
  for (std::size_t i = 0; i < lines.Count(); ++i) result.emplace_back(lines.Line(i));
  return result;
}

TEST(TextLinesTest, LineEndsAndLongLines) {
  const std::string long300(300, 'x');
  // The line end comes right after the 255th character, and the expected result has no empty line
  // between the 79 kept characters and "z".
  const std::string exact255(255, 'y');
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"LF", "eins\nzwei\n", {"eins", "zwei"}},
      {"CR LF", "eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"no final line end", "eins\r\nzwei", {"eins", "zwei"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"Ctrl-Z ends the text", "a\r\n\x1A" "rest\r\n", {"a"}},
      // 79 of the first 255 characters, then the 45 that remain.
      {"300 characters", long300 + "\n", {std::string(79, 'x'), std::string(45, 'x')}},
      {"exactly one read", exact255 + "\r\nz", {std::string(79, 'y'), "z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(c.text), c.lines) << c.what;
}

// More text than the budget is refused, whether its lines are short (what is kept
// grows with it) or long (only 79 characters of each are kept).
TEST(TextLinesTest, TextOverTheBudgetIsRefused) {
  std::string shortLines;
  // Whole lines only: 104857 lines of 10 bytes are 1048570 bytes, just under 1 MiB.
  for (int i = 0; i < (1 << 20) / 10; ++i) shortLines += "123456789\n";
  // Without a line end, repeated blocks join into one unbroken line.
  std::string longLine(1 << 20, 'z');
  for (const std::string* block : {&shortLines, &longLine}) {
    TextLines lines;
    std::size_t fed = 0;
    bool fits = true;
    // The second condition ends the loop even if Add never refuses; `fits` is then still true and
    // the check below fails.
    while (fits && fed <= kViewerBudget) {
      fits = lines.Add(*block);
      fed += block->size();
    }
    EXPECT_FALSE(fits) << "still taken after " << fed << " bytes";
  }
  // One block alone is accepted, so the refusals above come from the running total and not from
  // the length of a single call.
  TextLines small;
  EXPECT_TRUE(small.Add(longLine));
}

class ViewerTest : public FileManagerTest {};

TEST_F(ViewerTest, ShowsTheFirstPageAndScrolls) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
  drive_.Write("LIES.TXT", text);
  PanelEntry entry;
  entry.name = "LIES.TXT";
  Press(screen::kBiosDown);
  Press(screen::kBiosEnd);
  Press(screen::kBiosEscape);
  ViewTextFile(entry);
  // Stops here with fewer than three screens, as size() - 3 would wrap around. Counted from the
  // end, they are the screens before Down, after Down and after End.
  ASSERT_GE(keys->shown.size(), 3u);
  const auto& first = keys->shown[keys->shown.size() - 3];
  EXPECT_EQ(RowOf(first, 3), PadRight("Zeile 1", 80));
  EXPECT_EQ(RowOf(first, 23), PadRight("Zeile 21", 80));
  EXPECT_EQ(RowOf(keys->shown[keys->shown.size() - 2], 3), PadRight("Zeile 2", 80));
  EXPECT_EQ(RowOf(Shown(), 3), PadRight("Zeile 20", 80));
  EXPECT_EQ(RowOf(Shown(), 23), PadRight("Zeile 40", 80));
}

TEST_F(ViewerTest, AFileOverTheBudgetShowsMemoryOverflow) {
  drive_.Write("GROSS.TXT", "");
  // Grows the empty file to one byte over the budget without writing its contents; the file must
  // exist first.
  std::filesystem::resize_file(Host("GROSS.TXT"), kViewerBudget + 1);
  PanelEntry entry;
  entry.name = "GROSS.TXT";
  keys->PushWhenWaiting(screen::kBiosEnter);
  ViewTextFile(entry);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  // Screen rows hold code page 437 bytes, so the expected text is converted too, or its "ü" would
  // not match.
  EXPECT_NE(RowOf(Shown(), 25).find("Speicherüberlauf!"_cp), std::string::npos);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(ViewerTest, ProgramFilesAreRefusedWithTheirText) {
  drive_.Write("PROG.EXE", "MZ");
  PanelEntry entry;
  entry.name = "PROG.EXE";
  keys->PushWhenWaiting(screen::kBiosEnter);
  ViewTextFile(entry);
  EXPECT_NE(RowOf(Shown(), 25).find(".EXE-Dateien können nicht angesehen werden!"_cp),
            std::string::npos);
}

}  // namespace
}  // namespace karto::testing
