// The file manager's screen and key loop on the headless presenter: the places of
// the panels' texts, marking, type-ahead and moving through directories.
#include "filemgr/file_manager.h"

#include <functional>
#include <map>
#include <memory>

#include "tests/filemgr/file_manager_fixture.h"
#include "ui/file_names.h"
#include "ui/text.h"

namespace karto::testing {
namespace {

class FileManagerScreenTest : public FileManagerTest {
 protected:
  // The screen at the last key wait, the one ESC answered.
  const screen::VideoMemory& AtLastKey() const { return keys->shown[keys->shown.size() - 1]; }
};

TEST_F(FileManagerScreenTest, NormalModeShowsBothPanelsAndMarks) {
  drive_.Write("A.TXT", "12345");
  drive_.Write("B.TXT", "xy");
  drive_.MakeDirectory("SUB");
  Press(screen::kBiosDown);   // to A.TXT
  Press(screen::kBiosEnter);  // marked, cursor on to B.TXT
  Press(screen::kBiosEscape);
  EXPECT_EQ(FileManager(false), "");

  const screen::VideoMemory& video = AtLastKey();
  EXPECT_EQ(RowOf(video, 1, 3, 15), "Verzeichnisse");
  EXPECT_EQ(RowOf(video, 1, 18, 24), "Dateien");
  EXPECT_EQ(RowOf(video, 1, 27, 34), "Sonstige");
  // Labels from column 3, values from column 16 (the sort name from 15).
  EXPECT_EQ(RowOf(video, 4, 3, 14) + RowOf(video, 4, 16, 16), "Laufwerk   :C");
  EXPECT_EQ(RowOf(video, 5, 3, 14) + RowOf(video, 5, 16, 16), "Verzeichnis:\\");
  EXPECT_EQ(RowOf(video, 10, 3, 14) + RowOf(video, 10, 16, 18), "Suchmaske  :*.*");
  EXPECT_EQ(RowOf(video, 11, 3, 14) + RowOf(video, 11, 15, 20), "Sort. nach : Namen");
  EXPECT_EQ(RowOf(video, 16, 15, 30), FormatThousands(1, 16));  // SUB
  EXPECT_EQ(RowOf(video, 17, 15, 30), FormatThousands(2, 16));
  EXPECT_EQ(RowOf(video, 18, 15, 30), FormatThousands(7, 16));
  EXPECT_EQ(RowOf(video, 20, 15, 30), FormatThousands(1, 16));
  EXPECT_EQ(RowOf(video, 21, 15, 30), FormatThousands(5, 16));
  EXPECT_EQ(RowOf(video, 4, 35, 78), " Name     Erw.   Bytes   Datum   Zeit  Attr.");
  EXPECT_EQ(RowOf(video, 5, 35, 78), PadRight(" SUB\\", 44));
  const std::string marked = RowOf(video, 6, 35, 78);
  EXPECT_EQ(marked.substr(0, 24), "\x04" "A       .TXT         5 ");
  EXPECT_EQ(marked.substr(38), " A... ");
  EXPECT_EQ(video.Attr(35, 7), Attr(attrSelected));  // the cursor went on to B.TXT
  EXPECT_EQ(RowOf(video, 24), std::string(80, '\xB1'));
  EXPECT_EQ(RowOf(video, 25, 2, 10), "F2-Zeigen");
}

TEST_F(FileManagerScreenTest, TypeAheadFindsFilesOnly) {
  drive_.MakeDirectory("DIR");
  for (int i = 0; i < 30; ++i) drive_.Write("F" + TwoDigits(i) + ".DAT", "x");
  Type("f15");
  Type("x");  // no file begins with F15X: a beep, and the letter goes again
  Type("d");  // DIR is a directory: not found either
  Press(screen::kBiosEscape);
  FileManager(false);
  const screen::VideoMemory& video = AtLastKey();
  // F15 is the 17th entry (DIR first), on the 17th list row.
  const int row = 21;
  EXPECT_EQ(RowOf(video, row, 36, 47), "F15     .DAT");
  EXPECT_EQ(video.Attr(35, row), Attr(attrSelected));
  EXPECT_EQ(RowOf(video, 23, 35, 44), "[F15]\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(keys->bells(), 2);
}

// Runs an action just before the code under test waits for a given key, as the
// user's other programs change a folder while the panel shows it.
class ChangingPresenter : public CapturingPresenter {
 public:
  screen::BiosKey WaitKey() override {
    if (const auto it = actions.find(++waits_); it != actions.end()) it->second();
    return CapturingPresenter::WaitKey();
  }
  std::map<int, std::function<void()>> actions;  // by the number of the wait, from 1

 private:
  int waits_ = 0;
};

// "+" and "-" read the directory again: a file made outside KARTO since the
// panel was read is marked (or not) with the others, and the cursor goes to the
// first entry.
TEST_F(FileManagerScreenTest, PlusAndMinusReadTheDirectoryAgain) {
  auto owned = std::make_unique<ChangingPresenter>();
  ChangingPresenter& presenter = *owned;
  keys = owned.get();
  screen::SetPresenter(std::move(owned));
  drive_.Write("A.TXT", "12345");
  drive_.Write("B.TXT", "xy");
  presenter.actions[2] = [&] { drive_.Write("C.TXT", "abc"); };
  presenter.actions[3] = [&] { drive_.Write("D.TXT", "d"); };
  Press(screen::kBiosDown);  // the cursor to B.TXT
  Type("+-");
  Press(screen::kBiosEscape);
  FileManager(false);
  const auto& frames = keys->shown;
  ASSERT_GE(frames.size(), 4u);
  const screen::VideoMemory& plus = frames[frames.size() - 2];
  EXPECT_EQ(RowOf(plus, 7, 35, 47), "\x04" "C       .TXT");
  EXPECT_EQ(RowOf(plus, 20, 15, 30), FormatThousands(3, 16));  // marked files
  EXPECT_EQ(RowOf(plus, 21, 15, 30), FormatThousands(10, 16));
  EXPECT_EQ(plus.Attr(35, 5), Attr(attrSelected));
  EXPECT_NE(plus.Attr(35, 6), Attr(attrSelected));
  const screen::VideoMemory& minus = frames.back();
  EXPECT_EQ(RowOf(minus, 8, 35, 47), " D       .TXT");
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(minus.Char(35, row), ' ') << row;
  EXPECT_EQ(RowOf(minus, 20, 15, 30), FormatThousands(0, 16));
  EXPECT_EQ(minus.Attr(35, 5), Attr(attrSelected));
}

TEST_F(FileManagerScreenTest, EndPgDnAndHomeMoveThroughALongList) {
  for (int i = 0; i < 40; ++i) drive_.Write("G" + TwoDigits(i) + ".DAT", "x");
  Press(screen::kBiosEnd);  // from the last entry 12 back, shown on the first row
  Press(screen::kBiosHome);
  Press(screen::kBiosPgDn);  // 13 further
  Press(screen::kBiosEscape);
  FileManager(false);
  const auto& frames = keys->shown;
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(RowOf(frames[frames.size() - 3], 5, 36, 47), "G27     .DAT");
  EXPECT_EQ(RowOf(frames[frames.size() - 2], 5, 36, 47), "G00     .DAT");
  EXPECT_EQ(RowOf(frames.back(), 5, 36, 47), "G13     .DAT");
  EXPECT_EQ(frames.back().Attr(35, 5), Attr(attrSelected));
}

TEST_F(FileManagerScreenTest, F3EntersADirectoryAndF4GoesBack) {
  drive_.Write("SUB/INNER.TXT", "i");
  Press(screen::FunctionKey(3));  // on SUB\, the first entry
  Press(screen::FunctionKey(4));
  Press(screen::FunctionKey(3));
  Press(screen::kBiosEscape);
  FileManager(false);
  const auto& frames = keys->shown;
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(RowOf(frames[frames.size() - 3], 5, 35, 39), " ..\\ ");
  EXPECT_EQ(RowOf(frames[frames.size() - 3], 6, 36, 47), "INNER   .TXT");
  EXPECT_EQ(RowOf(frames[frames.size() - 2], 5, 35, 39), " SUB\\");
  // Leaving keeps the directory the user went to.
  EXPECT_EQ(CurrentDirectory(), "C:\\SUB");
}

TEST_F(FileManagerScreenTest, SelectModeListsTheCallersMaskAndGivesThePath) {
  drive_.Write("KAT.DSD", "");
  drive_.Write("NOTE.TXT", "");
  drive_.Write("SUB/OTHER.DSD", "");
  Press(screen::kBiosEnter);      // on SUB\: a beep, nothing chosen
  Press(screen::FunctionKey(3));  // into SUB
  Press(screen::kBiosDown);       // past ..\ to OTHER.DSD
  Press(screen::kBiosEnter);
  EXPECT_EQ(FileManager(true, "*.DSD"), "C:\\SUB\\OTHER.DSD");
  const screen::VideoMemory& first = keys->shown.front();
  EXPECT_EQ(RowOf(first, 5, 36, 39), "SUB\\");
  EXPECT_EQ(RowOf(first, 6, 36, 47), "KAT     .DSD");
  EXPECT_EQ(RowOf(first, 7, 35, 78), std::string(44, ' '));  // NOTE.TXT left out
  EXPECT_NE(RowOf(first, 23, 34, 79).find("[*.DSD]"), std::string::npos);
  EXPECT_EQ(RowOf(first, 3, 35, 39), "[C:\\]");
  EXPECT_EQ(OpenWindowCount(), 0);
}

}  // namespace
}  // namespace karto::testing
