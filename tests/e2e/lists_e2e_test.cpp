// The real karto in tmux: two diskettes read, "Auflisten" by diskette names, F3 to
// the second diskette, both column views, descriptions typed (the second taken
// from the pick list), SPACE for the card of a file's diskette.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;

// Both drives get a copy of the same demo image, so the label ZWEITE written onto the second copy
// is what tells the two diskettes apart on screen.
class BrowseListsTest : public KartoTest {
 protected:
  void SetUp() override {
    KartoTest::SetUp();
    fs::copy_file(KARTO_DEMO_IMAGE, root_ / "first.img");
    fs::copy_file(KARTO_DEMO_IMAGE, root_ / "second.img");
    tmux_support::Run("MTOOLS_SKIP_CHECK=1 mlabel -i " +
                      tmux_support::Quote((root_ / "second.img").string()) + " ::ZWEITE");
    fs::create_directories(root_ / "c" / "KAT");
    // Replaces the map KartoTest::SetUp wrote, since WriteDriveMap truncates the file; it has to
    // happen before KARTO is started.
    WriteDriveMap("A: " + (root_ / "first.img").string() + "\nB: " +
                  (root_ / "second.img").string() + "\nC: " + (root_ / "c").string() + "\n");
  }

};

TEST_F(BrowseListsTest, FileListViewsGoToDescriptionsAndTheCardOfAFile) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\ZWEI");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: ZWEI")) << s.Dump();
  s.Keys("I");
  ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
  ReadDisketteIn("A", 1);
  ReadDisketteIn("B", 2);

  s.Keys("A");  // "Auflisten"
  ASSERT_TRUE(s.WaitFor("Diskettennamen")) << s.Dump();
  s.Keys("D");
  ASSERT_TRUE(s.WaitFor("F3-Gehe zu")) << s.Dump();
  ASSERT_TRUE(RowHas(3, "KARTO DEMO")) << s.Dump();
  s.Keys("F3");
  ASSERT_TRUE(s.WaitFor("[HOME][END]")) << s.Dump();
  s.Keys("Down");
  s.Keys("Enter");
  ASSERT_TRUE(RowHas(3, "ZWEITE")) << s.Dump();
  s.Keys("Right");
  ASSERT_TRUE(RowHas(5, "Uhrzeit:")) << s.Dump();
  {
    // The header's columns stand over the row's: "Größe:" ends over the size's last
    // digit (column 27), "Datum:" starts over the date (column 30).
    const std::vector<std::string> rows = s.Rows();
    EXPECT_EQ(rows[5].substr(18, 27), cp437::FromUtf8("   Größe:  Datum:  Uhrzeit:")) << s.Dump();
    EXPECT_NE(rows[6][26], ' ') << s.Dump();
    EXPECT_EQ(rows[6][27], ' ') << s.Dump();
    EXPECT_EQ(rows[6][31], '.') << "DD.MM.YY at column 30\n" << s.Dump();
  }
  s.Keys("Left");
  ASSERT_TRUE(RowHas(5, "Dateibeschreibung:")) << s.Dump();

  s.Keys("Tab");
  ASSERT_TRUE(s.WaitFor("EDITIEREN")) << s.Dump();
  s.Text("Die erste Beschreibung");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("LISTE")) << s.Dump();
  ASSERT_TRUE(RowHas(6, "Die erste Beschreibung")) << s.Dump();
  s.Keys("Down");
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitFor("Pickliste")) << s.Dump();
  s.Keys("C-y");
  s.Keys("Down");
  ASSERT_TRUE(s.WaitFor("PICKLISTE")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("EDITIEREN")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(RowHas(7, "Die erste Beschreibung")) << s.Dump();

  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("SP-Weiter")) << s.Dump();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("TAB-Beschreibung")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("Dateien zeigen")) << s.Dump();
  ToMenuBar();
  EXPECT_EQ(Quit(), 0) << s.Dump();

  const CheckResult check = CheckStructure(root_ / "c" / "KAT" / "ZWEI.DFD");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(ReadFile((root_ / "c" / "KAT" / "ZWEI.DFD").string()).find("Die erste Beschreibung"),
            std::string::npos);
}

// The second diskette's form offers what was typed for the first; the first letter
// typed into any of its fields replaces that field's text, not only in the top one.
TEST_F(BrowseListsTest, SecondDiskettesFormReplacesEveryFieldTypedInto) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\FORM");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: FORM")) << s.Dump();
  s.Keys("I");
  ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
  const auto fillForm = [&](const std::vector<std::string>& rows) {
    for (const std::string& text : rows) {  // rows 13..16: fields 4, 1, 2, 3
      if (!text.empty()) s.Text(text);
      s.Keys("Enter");
    }
  };
  s.Keys("E");
  ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
  fillForm({"Box 7", "Acme", "Werkzeug", "Disk 1/6"});
  ASSERT_TRUE(RowHas(16, "Disk 1/6")) << s.Dump();
  ReadDisketteIn("", 1);

  s.Keys("E");
  ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
  s.Keys("B");
  ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
  ASSERT_TRUE(RowHas(16, "Disk 1/6")) << "the remembered values are offered\n" << s.Dump();
  fillForm({"Box 8", "", "Spiele", "Disk 2/6"});
  ASSERT_TRUE(RowHas(16, "Disk 2/6")) << s.Dump();
  const std::vector<std::string> rows = s.Rows();
  EXPECT_EQ(rows[13].find("Box 7"), std::string::npos) << s.Dump();
  EXPECT_NE(rows[14].find("Acme"), std::string::npos) << "a field not typed into keeps its text\n" << s.Dump();
  EXPECT_EQ(rows[15].find("Werkzeug"), std::string::npos) << s.Dump();
  EXPECT_EQ(rows[16].find("Disk 1/6"), std::string::npos) << s.Dump();
  ReadDisketteIn("", 2);
}

}  // namespace
