// The help viewer over help files written here record by record.
#include "ui/help_viewer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/ui/screen_fixture.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

namespace fs = std::filesystem;

namespace {

// The 'Z' filler behind the text becomes visible on screen as soon as the viewer reads past the
// text. A negative lengthByte stores the true length; 0 or more stores that value instead, so a
// record can claim more text than it holds. The text has to fit behind byte 0, or the record grows
// and shifts the ones after it.
std::string Record(std::string_view text, int lengthByte = -1) {
  std::string record(karto::kHelpRecordSize, 'Z');
  record[0] = static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size()));
  record.replace(1, text.size(), text);
  return record;
}

class HelpViewerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_FALSE(temp_.path().empty());
    karto::ShowTitle("MENÜ"_cp);
  }
  // The file is closed while its folder still exists, because temp_ is destroyed only after
  // TearDown.
  void TearDown() override {
    karto::CloseHelpFile();
    ScreenTest::TearDown();
  }
  // A file whose page for `start` holds the given records; filler elsewhere.
  void WriteFile(uint16_t start, const std::vector<std::string>& page, std::size_t cutAt = 0) {
    std::string bytes;
    // The loop includes start itself, so start + 1 filler records come first: for start 48 they
    // are records 0 to 48, and the page begins at record 49.
    for (std::size_t r = 0; r <= start; ++r) bytes += Record("Fremde Seite");
    for (const std::string& record : page) bytes += record;
    if (cutAt) bytes.resize(cutAt);
    const std::string path = (dir_ / "KARTO.HLP").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes the bytes before
    // the file is opened.
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_TRUE(karto::OpenHelpFileAt(path));
  }
  // The screen while the page waited for its key.
  const screen::VideoMemory& Page() const { return keys->shown.front(); }
  // Must stay before dir_, whose initialiser reads the path; members are initialised in the order
  // of declaration.
  karto::testing::TempDir temp_{"help_viewer"};
  const fs::path dir_ = temp_.path();
};

TEST_F(HelpViewerTest, ShowsHeadingAndTextThenRestoresTheScreen) {
  FillPattern();
  karto::ShowTitle("MENÜ"_cp);
  const screen::VideoMemory before = screen::Video();
  // ShowHelp takes a context and finds the start record through helpIndex, so the page is written
  // where entry 45 points. ShowHelpPage takes the start record directly.
  WriteFile(karto::helpIndex[45], {Record("@Die Menüleiste"_cp), Record("Erste Zeile"),
                                   Record("  eingerückt"_cp), Record("#")});
  keys->PushWhenWaiting(screen::kBiosEscape);
  karto::ShowHelp(45);
  const screen::VideoMemory& page = Page();
  EXPECT_EQ(RowOf(page, 1, 67, 80), "    HILFE     ");
  EXPECT_EQ(RowOf(page, 3, 2, 79), karto::CenterText("Die Menüleiste"_cp, 78));
  EXPECT_EQ(page.Attr(2, 3), 0x70);
  EXPECT_EQ(page.Attr(79, 3), 0x70);
  EXPECT_EQ(RowOf(page, 4, 2, 79), std::string(78, '\xFF'));  // the heading's own row stays empty
  EXPECT_EQ(RowOf(page, 5, 3, 13), "Erste Zeile");
  EXPECT_EQ(RowOf(page, 6, 3, 14), "  eingerückt"_cp);
  EXPECT_EQ(page.Attr(3, 5), karto::Attr(karto::attrHelp));
  EXPECT_EQ(RowOf(page, 2, 1, 1), "┌"_cp);
  EXPECT_EQ(RowOf(page, 24, 80, 80), "┘"_cp);
  EXPECT_NE(RowOf(page, 25).find("Beliebige Taste ..."), std::string::npos);
  EXPECT_EQ(page.Attr(1, 25), karto::Attr(karto::attrInfo));
  EXPECT_EQ(screen::Video().bytes, before.bytes);
  EXPECT_EQ(keys->PendingKeys(), 0u);
}

TEST_F(HelpViewerTest, ContextZeroBeepsEvenWithTonesOff) {
  karto::Toolkit().soundOn = false;
  // With a file open, the message cannot come from a missing file.
  WriteFile(10, {Record("#")});
  keys->PushWhenWaiting(screen::MakeKey(0, 'x'));
  karto::ShowHelp(0);
  EXPECT_EQ(keys->bells(), 1);
  EXPECT_NE(RowOf(Page(), 25).find("Keine Hilfe verfügbar!"_cp), std::string::npos);
  EXPECT_EQ(Page().Attr(1, 25), karto::Attr(karto::attrError));
}

struct Damage {
  const char* name;
  bool open;
  std::vector<std::string> page;
  std::size_t cutAt;  // file length, 0 = whole
};

TEST_F(HelpViewerTest, MissingOrDamagedFilesGiveTheDefectMessage) {
  std::vector<std::string> endless(40, Record("ohne Ende"));
  // With start 48 the page begins at record 49. The cut at 50 records plus 40 bytes leaves "Zeile"
  // whole but only 40 bytes of the record with the end marker.
  const Damage cases[] = {
      {"not open", false, {}, 0},
      {"file ends inside the page", true, {Record("Zeile"), Record("Zeile")}, 0},
      {"record cut short", true, {Record("Zeile"), Record("#")}, 50 * karto::kHelpRecordSize + 40},
      {"no end marker within the window", true, endless, 0},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    // Snapshots pile up over the loop and an open file would carry over, so both are reset before
    // each case.
    keys->shown.clear();
    karto::CloseHelpFile();
    if (c.open) WriteFile(48, c.page, c.cutAt);
    keys->PushWhenWaiting(screen::kBiosEnter);
    karto::ShowHelpPage(48);
    ASSERT_FALSE(keys->shown.empty());
    const screen::VideoMemory& shown = keys->shown.back();
    EXPECT_NE(RowOf(shown, 25).find("Hilfsdatei nicht gefunden oder defekt!"), std::string::npos);
    if (c.open) {
      EXPECT_EQ(RowOf(shown, 24, 1, 1), "└"_cp);  // the message stands over the page
    }
    EXPECT_EQ(karto::OpenWindowCount(), 0);
    EXPECT_EQ(RowOf(screen::Video(), 1, 67, 80), "     MENÜ     "_cp);
  }
}

TEST_F(HelpViewerTest, AnOversizedLengthByteStaysInsideItsRecord) {
  WriteFile(30, {Record("kurz", 255), Record("#")});
  keys->PushWhenWaiting(screen::kBiosEnter);
  karto::ShowHelpPage(30);
  // Without a heading the text starts on row 4. Columns 3 to 80 show 78 characters, the 4 of
  // "kurz" and 74 of filler from the same record; the blanks on row 5 show that nothing ran on.
  EXPECT_EQ(RowOf(Page(), 4, 3, 6), "kurz");
  EXPECT_EQ(RowOf(Page(), 4, 7, 80), std::string(74, 'Z'));
  EXPECT_EQ(RowOf(Page(), 5, 3, 10), std::string(8, '\xFF'));
}

TEST_F(HelpViewerTest, TheDeliveredFileHasTheBarsPage) {
  ASSERT_TRUE(karto::OpenHelpFileAt(std::string(KARTO_BINARY_DIR) + "/app/KARTO.HLP"));
  keys->PushWhenWaiting(screen::kBiosEnter);
  karto::ShowHelp(45);
  EXPECT_NE(RowOf(Page(), 3).find("Die Menüleiste"_cp), std::string::npos);
  EXPECT_NE(RowOf(Page(), 5).find("KARTO"), std::string::npos);
}

// One page serves every drive menu: reading in, and the file manager's change of
// drive, copy target and search.
TEST_F(HelpViewerTest, TheDriveMenuPageFitsTheFileManagerToo) {
  ASSERT_TRUE(karto::OpenHelpFileAt(std::string(KARTO_BINARY_DIR) + "/app/KARTO.HLP"));
  keys->PushWhenWaiting(screen::kBiosEnter);
  karto::ShowHelp(12);
  std::string page;
  // The line breaks keep the rows apart when a failed check prints the page.
  for (int row = 3; row <= 22; ++row) page += RowOf(Page(), row) + "\n";
  EXPECT_NE(page.find("kopiert"), std::string::npos) << page;
  EXPECT_EQ(page.find("gelesen werden soll"), std::string::npos) << page;
}

}  // namespace
