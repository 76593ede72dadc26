// The real karto in tmux: the demo diskette read into a new catalogue, then the
// file cards in two orders, a search by mask, a description typed on the card and a
// changed field name; after leaving and starting again both are still there.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;
using namespace cp437_literals;

class BrowseTest : public DemoDisketteTest {
 protected:
  // The search from the Diskette menu (open) with a mask; waits for the cards.
  void SearchFor(const std::string& mask) {
    TmuxSession& s = *session_;
    s.Keys("D");
    ASSERT_TRUE(s.WaitFor("Suchmuster:")) << s.Dump();
    s.Text(mask);
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Beliebige Taste")) << s.Dump();
    s.Keys("Space");
    ASSERT_TRUE(s.WaitFor("TAB-Edit")) << s.Dump();
  }

  // ESC, then the wait until the Diskette pull-down stands again (a key sent at
  // once would follow ESC as an Alt key).
  void BackToMenu() {
    session_->Keys("Escape");
    ASSERT_TRUE(session_->WaitFor("Dateien zeigen")) << session_->Dump();
  }
};

TEST_F(BrowseTest, CardsSearchAndADescriptionThatOutlivesTheRun) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\DEMO");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: DEMO")) << s.Dump();
  s.Keys("I");
  ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
  ReadDisketteIn("A", 1);

  // Two orders: by name the first card is the alphabetically first file; by
  // extension it is the first one without extension or with the lowest one.
  s.Keys("Z");
  ASSERT_TRUE(s.WaitFor("Datei-Namen")) << s.Dump();
  s.Keys("N");
  ASSERT_TRUE(s.WaitFor("Sortiert: Dateiname")) << s.Dump();
  ASSERT_TRUE(RowHas(8, "ALT     .TXT")) << s.Dump();
  s.Keys("Down");
  ASSERT_TRUE(RowHas(8, "BOOT    .SYS")) << s.Dump();
  // Past the end the card stays, and so does the place the next step starts from:
  // Down once more says so again, Up shows the card before the last.
  const std::string second = s.Rows()[8];
  s.Keys("End");
  ASSERT_TRUE(s.WaitForChange(8, second)) << s.Dump();
  const std::string last = s.Rows()[8];
  const std::string endMessage("Keine weiteren Datensätze gefunden!"_cp);
  for (int attempt = 0; attempt < 2; ++attempt) {
    s.Keys("Down");
    ASSERT_TRUE(s.WaitFor(endMessage)) << s.Dump();
    EXPECT_EQ(s.Rows()[8], last) << s.Dump();
    s.Keys("Space");
    ASSERT_TRUE(s.WaitFor("TAB-Edit")) << s.Dump();
  }
  s.Keys("Up");
  ASSERT_TRUE(s.WaitForChange(8, last)) << s.Dump();
  EXPECT_EQ(s.Rows()[8].find("ALT     .TXT"), std::string::npos) << "not the first file: " << s.Dump();
  BackToMenu();
  s.Keys("Z");
  ASSERT_TRUE(s.WaitFor("Datei-Endung")) << s.Dump();
  s.Keys("E");
  ASSERT_TRUE(s.WaitFor("Sortiert: Dateiendung")) << s.Dump();
  BackToMenu();

  SearchFor("BRIEF1.TXT");
  ASSERT_TRUE(s.WaitFor("[BRIEF1.TXT]")) << s.Dump();
  ASSERT_TRUE(RowHas(8, "BRIEF1  .TXT")) << s.Dump();
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitFor("EINGABE")) << s.Dump();
  s.Text("Brief an die Bank");
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("ANZEIGEN")) << s.Dump();
  ASSERT_TRUE(RowHas(10, "Brief an die Bank")) << s.Dump();
  BackToMenu();
  ToMenuBar();

  // A new caption for user field 1, saved with the configuration at the end.
  s.Keys("S");
  ASSERT_TRUE(s.WaitFor("Feldnamen")) << s.Dump();
  s.Text("ä");
  ASSERT_TRUE(s.WaitFor("Feldbezeichner")) << s.Dump();
  s.Keys("C-y");
  s.Text("Hersteller");
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("Feldnamen")) << s.Dump();
  ToMenuBar();
  EXPECT_EQ(Quit(), 0) << s.Dump();

  TmuxSession& again = StartDesktop();
  OpenCatalogue("C:\\KAT\\DEMO");
  ASSERT_TRUE(again.WaitFor("Aktive Datei: DEMO")) << again.Dump();
  again.Keys("I");
  ASSERT_TRUE(again.WaitFor("Dateien zeigen")) << again.Dump();
  SearchFor("BRIEF1");
  EXPECT_TRUE(RowHas(10, "Brief an die Bank")) << again.Dump();
  EXPECT_TRUE(RowHas(14, "Hersteller :")) << again.Dump();
  BackToMenu();
  ToMenuBar();
  EXPECT_EQ(Quit(), 0) << again.Dump();

  const CheckResult check = CheckStructure(root_ / "c" / "KAT" / "DEMO.DFD");
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
