// The real karto in tmux: the demo diskette read twice under two volume labels,
// then the diskette cards: the order, the counter at both ends and after
// type-ahead, the user fields typed on the card, which stay on disk, and from the
// card the list of its files with SPACE for the card of a file's diskette.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;

class DiskCardsTest : public DemoDisketteTest {
 protected:
  // A changed volume label makes the image another diskette.
  void Relabel(const std::string& label) {
    const std::string command = "MTOOLS_SKIP_CHECK=1 mlabel -i " + tmux_support::Quote(image_.string()) +
                                " ::" + label;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // "Disketten zeigen" in the open Diskette pull-down, by the order's hot key.
  void ShowCards(const std::string& orderKey) {
    TmuxSession& s = *session_;
    s.Keys("i");
    ASSERT_TRUE(s.WaitFor("Erfassungsdatum")) << s.Dump();
    s.Keys(orderKey);
    ASSERT_TRUE(s.WaitFor("F2-Inhaltsliste")) << s.Dump();
  }
  void BackToMenu() {
    session_->Keys("Escape");
    ASSERT_TRUE(session_->WaitFor("Disketten zeigen")) << session_->Dump();
  }
};

TEST_F(DiskCardsTest, TwoDiskettesOnTheirCardsWithCounterTypeAheadAndUserFields) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\DEMO");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: DEMO")) << s.Dump();
  s.Keys("I");
  ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
  ReadDisketteIn("A", 1);
  // Replacing what the image holds is changing the diskette.
  Relabel("ZWEITE");
  ReadDisketteIn("A", 2);

  ShowCards("D");
  ASSERT_TRUE(RowHas(5, "1/2")) << s.Dump();
  ASSERT_TRUE(RowHas(7, "KARTO DEMO")) << s.Dump();
  ASSERT_TRUE(RowHas(21, "Sortiert: Diskettenname")) << s.Dump();
  s.Keys("End");
  ASSERT_TRUE(RowHas(7, "ZWEITE")) << s.Dump();
  EXPECT_TRUE(RowHas(5, "2/2")) << s.Dump();
  s.Keys("Home");
  ASSERT_TRUE(RowHas(7, "KARTO DEMO")) << s.Dump();
  EXPECT_TRUE(RowHas(5, "1/2")) << s.Dump();
  s.Keys("z");
  ASSERT_TRUE(RowHas(7, "ZWEITE")) << s.Dump();
  EXPECT_TRUE(RowHas(5, "2/2")) << s.Dump();
  EXPECT_TRUE(RowHas(21, "[Z]")) << s.Dump();

  // The user fields of ZWEITE: Box first, then Firma.
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitFor("EINGABE")) << s.Dump();
  s.Text("Schuhkarton");
  s.Keys("Down");
  s.Text("Eigenbau");
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("F2-Inhaltsliste")) << s.Dump();
  EXPECT_TRUE(RowHas(12, "Schuhkarton")) << s.Dump();
  EXPECT_TRUE(RowHas(13, "Eigenbau")) << s.Dump();

  // F2 on the first diskette: the list of its files only, up to End (the whole
  // index would end in ZWEITE); SPACE shows the card of the cursor row's
  // diskette; ESC comes back to the card.
  s.Keys("Home");
  ASSERT_TRUE(RowHas(7, "KARTO DEMO")) << s.Dump();
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("TAB-Beschreibung")) << s.Dump();
  EXPECT_TRUE(RowHas(3, "KARTO DEMO")) << s.Dump();
  s.Keys("End");
  ASSERT_TRUE(s.WaitFor("TAB-Beschreibung")) << s.Dump();
  EXPECT_FALSE(s.WaitFor("ZWEITE", 2)) << s.Dump();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("SP-Weiter")) << s.Dump();
  EXPECT_TRUE(RowHas(7, "KARTO DEMO")) << s.Dump();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("TAB-Beschreibung")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("F2-Inhaltsliste")) << s.Dump();
  EXPECT_TRUE(RowHas(7, "KARTO DEMO")) << s.Dump();
  EXPECT_TRUE(RowHas(5, "1/2")) << s.Dump();
  BackToMenu();

  // Under the order of the box field ZWEITE comes last: its box has a name, the
  // other one's is empty.
  s.Keys("i");
  ASSERT_TRUE(s.WaitFor("Erfassungsdatum")) << s.Dump();
  s.Keys("F");
  ASSERT_TRUE(s.WaitFor("4 Box")) << s.Dump();
  s.Keys("4");
  ASSERT_TRUE(s.WaitFor("F2-Inhaltsliste")) << s.Dump();
  EXPECT_TRUE(RowHas(21, "Sortiert: Box")) << s.Dump();
  EXPECT_TRUE(RowHas(7, "KARTO DEMO")) << s.Dump();
  s.Keys("Down");
  EXPECT_TRUE(RowHas(7, "ZWEITE")) << s.Dump();
  EXPECT_TRUE(RowHas(5, "2/2")) << s.Dump();
  BackToMenu();
  ToMenuBar();
  EXPECT_EQ(Quit(), 0) << s.Dump();
  const CheckResult check = CheckStructure(root_ / "c" / "KAT" / "DEMO.DSD");
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
