// The desktop and its status lines.
#include "screens/desktop.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "catalogue/tables.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "tests/ui/screen_fixture.h"
#include "ui/menu_bar.h"

namespace {

// A fixture for the desktop without files: the catalogue state is global, so each test puts it
// back before drawing.
class DesktopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    karto::ResetCatalogueState();
    // The tildes enclose the hot key letters and take no cell themselves, so the bar shows 21
    // characters after its two leading blanks.
    karto::Toolkit().menuBar.text = karto::MarkedText("~D~atei  ~E~nde  ~F1~-Hilfe");
  }
};

TEST_F(DesktopTest, DrawsBarTitleBackgroundAndStatusLabels) {
  FillPattern();
  karto::DrawDesktop();
  // The text takes 23 cells and 57 blanks fill the row to 80. D, E and F1 fall on columns 3, 10,
  // 16 and 17, which are the places tested for the hot key colour below.
  EXPECT_EQ(Row(1), "  Datei  Ende  F1-Hilfe" + std::string(57, ' '));
  for (int x : {3, 10, 16, 17}) EXPECT_EQ(AttrAt(x, 1), karto::Attr(karto::attrHotKey)) << x;
  for (int x : {1, 4, 11, 18, 80}) EXPECT_EQ(AttrAt(x, 1), karto::Attr(karto::attrNormal)) << x;
  // The title has 11 cells, which leaves 69: 34 go to the left and the odd one to the right.
  EXPECT_EQ(Row(2), std::string(34, ' ') + " K A R T O " + std::string(35, ' '));
  for (int y = 3; y <= 23; ++y) EXPECT_EQ(Row(y), std::string(80, '\xB1')) << y;
  EXPECT_EQ(Row(24, 3, 15), "Aktive Datei:");
  EXPECT_EQ(Row(24, 40, 49), "Disketten:");
  EXPECT_EQ(Row(24, 63, 70), "Dateien:");
  // Title, background and labels share one attribute. ASSERT ends the test at the first wrong cell
  // instead of reporting up to 1840 of them.
  for (int y = 2; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x)
      ASSERT_EQ(AttrAt(x, y), karto::Attr(karto::attrDesktop)) << x << "," << y;
}

TEST_F(DesktopTest, StatusLineWithoutCatalogueShowsKeineAndZeros) {
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  // The name field is compared over twelve columns, so the blanks after the word count too; the
  // numbers are right-aligned in five.
  EXPECT_EQ(Row(24, 17, 28), "Keine       ");
  EXPECT_EQ(Row(24, 51, 55), "    0");
  EXPECT_EQ(Row(24, 73, 77), "    0");
  EXPECT_EQ(AttrAt(17, 24), karto::Attr(karto::attrStatus));
  EXPECT_EQ(AttrAt(55, 24), karto::Attr(karto::attrStatus));
  // Column 16 is the gap after the label: the status colour must begin exactly at column 17.
  EXPECT_EQ(AttrAt(16, 24), karto::Attr(karto::attrDesktop));
}

TEST_F(DesktopTest, RedrawAfterAPaletteChangeLeavesNoOldColour) {
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  karto::SetPalette(3);
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  // Attr is read after SetPalette, so the list holds the new palette's colours; a cell the second
  // drawing missed shows up as an attribute outside it.
  const uint8_t allowed[] = {karto::Attr(karto::attrNormal), karto::Attr(karto::attrHotKey),
                             karto::Attr(karto::attrDesktop), karto::Attr(karto::attrStatus)};
  for (int y = 1; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x) {
      const uint8_t attr = AttrAt(x, y);
      ASSERT_TRUE(std::find(std::begin(allowed), std::end(allowed), attr) != std::end(allowed))
          << x << "," << y << " has " << int(attr);
    }
}

// The status lines count what the open catalogue and label file hold.
class DesktopWithFilesTest : public karto::testing::CatalogueTest {
 protected:
  // This fixture does not derive from ScreenTest, so it brings its own way to read a row.
  static std::string Row(int row, int first, int last) {
    return screen::HeadlessPresenter::RowText(row, first, last);
  }
};

TEST_F(DesktopWithFilesTest, StatusLineShowsTheOpenCataloguesNameAndCounts) {
  std::filesystem::create_directories(Host("KATALOG/ALT"));
  CreateCatalogue("KATALOG\\ALT\\ARCHIV");
  for (int i = 0; i < 12; ++i) AddDisk(Disk("D" + std::to_string(i)));
  for (int i = 0; i < 345; ++i) AddFile(File("D0", "F" + std::to_string(i), "TXT"));
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  // Only the base name appears, without the directories the catalogue was created in.
  EXPECT_EQ(Row(24, 17, 24), "ARCHIV  ");
  EXPECT_EQ(Row(24, 51, 55), "   12");
  EXPECT_EQ(Row(24, 73, 77), "  345");
  // A catalogue closed afterwards leaves no trace of its longer name.
  karto::CloseCatalogue();
  karto::UpdateStatusLine();
  EXPECT_EQ(Row(24, 17, 28), "Keine       ");
  EXPECT_EQ(Row(24, 51, 55), "    0");
}

TEST_F(DesktopWithFilesTest, ACountOfMoreDigitsLeavesNothingBehindWhenItShrinks) {
  CreateCatalogue("GROSS");
  const std::array<uint8_t, karto::kFileRecordLength> file{};
  std::vector<int32_t> numbers(100000);
  // Records go straight into the table, as only their count matters here. InsertRecord puts each
  // record's number into the vector, and the last one is needed below to free a record.
  for (int32_t& number : numbers) karto::InsertRecord(karto::Catalogue().FileTable, number, file.data());
  ASSERT_TRUE(karto::dbOk);
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  // Six digits overflow the five-column field and run on into column 78.
  EXPECT_EQ(Row(24, 73, 80), "100000  ");
  karto::FreeRecord(karto::Catalogue().FileTable, numbers.back());
  ASSERT_TRUE(karto::dbOk);
  karto::UpdateStatusLine();
  // With one record fewer the number is a digit shorter, so a redraw that wrote only the new
  // digits would leave the old last 0 standing in column 78.
  EXPECT_EQ(Row(24, 73, 80), "99999   ");
}

TEST_F(DesktopWithFilesTest, LabelStatusLineShowsTheLabelFile) {
  karto::DrawDesktop();
  karto::UpdateLabelStatusLine();
  EXPECT_EQ(Row(24, 17, 28), "Keine       ");
  // The label count stands at columns 60 to 64, not where the catalogue line puts its two counts.
  EXPECT_EQ(Row(24, 60, 64), "    0");
  karto::Catalogue().labelDataName = "C:\\ETIKETT.AD";
  karto::CreateTableFile(karto::Catalogue().LabelTable, karto::Catalogue().labelDataName,
                         *karto::LayoutOf(karto::kLabelTableKind));
  ASSERT_TRUE(karto::dbOk);
  // The test opens the label file by hand: it sets the name, creates the table under that name and
  // then raises the flag.
  karto::Catalogue().labelFileOpen = true;
  const std::array<uint8_t, karto::kLabelRecordLength> label{};
  for (int i = 0; i < 7; ++i) {
    int32_t number = 0;
    karto::InsertRecord(karto::Catalogue().LabelTable, number, label.data());
  }
  karto::UpdateLabelStatusLine();
  EXPECT_EQ(Row(24, 17, 24), "ETIKETT ");
  EXPECT_EQ(Row(24, 60, 64), "    7");
}

}  // namespace
