// The desktop and its status lines.
#include "screens/desktop.h"

#include "app/main_menu.h"
#include "screens/program_hooks.h"
#include "tests/ui/screen_fixture.h"
#include "ui/menu_bar.h"

namespace {

// Draws the desktop and reads characters and attributes back by 1-based column and row.
// DrawDesktop paints the bar, title, background and labels, and an update call then fills in the
// values on row 24. Those values come from the status sources in the shared hooks, so both are
// cleared before and after each test to keep one test's source out of the next.
class DesktopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    karto::BuildMenuBar();
    karto::Hooks().catalogueStatusSource = nullptr;
    karto::Hooks().labelStatusSource = nullptr;
  }
  void TearDown() override {
    karto::Hooks().catalogueStatusSource = nullptr;
    karto::Hooks().labelStatusSource = nullptr;
    ScreenTest::TearDown();
  }
};

TEST_F(DesktopTest, DrawsBarTitleBackgroundAndStatusLabels) {
  // With a pattern on the screen first, a cell that DrawDesktop left alone shows up in the
  // comparisons of whole rows.
  FillPattern();
  karto::DrawDesktop();
  EXPECT_EQ(Row(1), "  Datei  Diskette  Drucken  Sonstiges  Ende  F1-Hilfe" + std::string(27, ' '));
  EXPECT_EQ(Row(1, 46, 53), "F1-Hilfe");
  // Diskette starts at column 10 but is marked at 11, on its "i", and Drucken starts at 20 but is
  // marked at 21, on its "r": "D" already marks Datei.
  for (int x : {3, 11, 21, 29, 40, 46, 47})
    EXPECT_EQ(AttrAt(x, 1), karto::Attr(karto::attrHotKey)) << x;
  for (int x : {1, 4, 45, 48, 80}) EXPECT_EQ(AttrAt(x, 1), karto::Attr(karto::attrNormal)) << x;
  EXPECT_EQ(Row(2), std::string(34, ' ') + " K A R T O " + std::string(35, ' '));
  for (int y = 3; y <= 23; ++y) EXPECT_EQ(Row(y), std::string(80, '\xB1')) << y;
  EXPECT_EQ(Row(24, 3, 15), "Aktive Datei:");
  EXPECT_EQ(Row(24, 40, 49), "Disketten:");
  EXPECT_EQ(Row(24, 63, 70), "Dateien:");
  for (int y = 2; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x)
      ASSERT_EQ(AttrAt(x, y), karto::Attr(karto::attrDesktop)) << x << "," << y;
}

TEST_F(DesktopTest, StatusLineWithoutCatalogueShowsKeineAndZeros) {
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  EXPECT_EQ(Row(24, 17, 28), "Keine       ");
  EXPECT_EQ(Row(24, 51, 55), "    0");
  EXPECT_EQ(Row(24, 73, 77), "    0");
  EXPECT_EQ(AttrAt(17, 24), karto::Attr(karto::attrStatus));
  EXPECT_EQ(AttrAt(55, 24), karto::Attr(karto::attrStatus));
  EXPECT_EQ(AttrAt(16, 24), karto::Attr(karto::attrDesktop));
}

TEST_F(DesktopTest, StatusLineShowsTheOpenCataloguesNameAndCounts) {
  karto::Hooks().catalogueStatusSource = [] {
    return karto::CatalogueStatus{true, "D:\\KATALOG\\ALT\\ARCHIV.DSD", 12, 34567};
  };
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  // Path and extension are dropped. The counts are right-aligned in five columns, which 34567
  // fills completely.
  EXPECT_EQ(Row(24, 17, 24), "ARCHIV  ");
  EXPECT_EQ(Row(24, 51, 55), "   12");
  EXPECT_EQ(Row(24, 73, 77), "34567");
  // A catalogue closed afterwards leaves no trace of its longer name.
  karto::Hooks().catalogueStatusSource = [] { return karto::CatalogueStatus{}; };
  // ARCHIV has one letter more than Keine, so its V in column 22 disappears only if the field is
  // padded with blanks.
  karto::UpdateStatusLine();
  EXPECT_EQ(Row(24, 17, 28), "Keine       ");
}

TEST_F(DesktopTest, LabelStatusLineShowsTheLabelFile) {
  karto::DrawDesktop();
  karto::UpdateLabelStatusLine();
  EXPECT_EQ(Row(24, 17, 28), "Keine       ");
  EXPECT_EQ(Row(24, 60, 64), "    0");
  karto::Hooks().labelStatusSource = [] { return karto::CatalogueStatus{true, "C:\\ETIKETT.AD", 7, 0}; };
  karto::UpdateLabelStatusLine();
  EXPECT_EQ(Row(24, 17, 24), "ETIKETT ");
  EXPECT_EQ(Row(24, 60, 64), "    7");
}

TEST_F(DesktopTest, RedrawAfterAPaletteChangeLeavesNoOldColour) {
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  karto::SetPalette(3);
  karto::DrawDesktop();
  karto::UpdateStatusLine();
  // Taken after SetPalette, so these are the bytes of palette 3; a cell still holding another byte
  // was missed by the redraw.
  const uint8_t allowed[] = {karto::Attr(karto::attrNormal), karto::Attr(karto::attrHotKey),
                             karto::Attr(karto::attrDesktop), karto::Attr(karto::attrStatus)};
  for (int y = 1; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x) {
      const uint8_t attr = AttrAt(x, y);
      ASSERT_TRUE(std::find(std::begin(allowed), std::end(allowed), attr) != std::end(allowed))
          << x << "," << y << " has " << int(attr);
    }
}

}  // namespace
