// The real karto in tmux: the demo diskette read twice under two volume labels,
// then the diskette cards: the order, the counter at both ends and after
// type-ahead, and the user fields typed on the card, which stay on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;

class DiskCardsTest : public KartoTest {
 protected:
  void SetUp() override {
    KartoTest::SetUp();
    image_ = root_ / "demo.img";
    fs::copy_file(KARTO_DEMO_IMAGE, image_);
    fs::create_directories(root_ / "c" / "KAT");
    WriteDriveMap("A: " + image_.string() + "\nC: " + (root_ / "c").string() + "\n");
  }

  // "Diskette", "Einlesen" from A:, archives kept as plain files, no label; waits
  // until the status line counts `disks` diskettes. The pull-down stays open.
  void ReadDemo(int disks) {
    TmuxSession& s = *session_;
    s.Keys("I");
    ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
    s.Keys("E");
    ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
    s.Keys("A");
    ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
    s.Keys("F2");
    const std::string counted = "Disketten:     " + std::to_string(disks);
    const bool done = tmux_support::Poll(60, [&] {
      bool seen = false, busy = false;
      for (const std::string& row : s.Rows()) {
        seen = seen || row.find(counted) != std::string::npos;
        busy = busy || row.find("Beim Einlesen") != std::string::npos;
        if (row.find("Archiv auslesen?") != std::string::npos) s.Keys("N");
        if (row.find("Etikett bearbeiten?") != std::string::npos) s.Keys("N");
      }
      return seen && !busy;
    });
    ASSERT_TRUE(done) << s.Dump();
  }

  // A changed volume label makes the image another diskette.
  void Relabel(const std::string& label) {
    const std::string command = "mlabel -i " + tmux_support::Quote(image_.string()) + " ::" + label;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  bool RowHas(int row, const std::string& text) const {
    return tmux_support::Poll(20, [&] {
      const std::vector<std::string> rows = session_->Rows();
      return row < static_cast<int>(rows.size()) &&
             rows[static_cast<std::size_t>(row)].find(text) != std::string::npos;
    });
  }

  // "Disketten zeigen" in the open Diskette pull-down, by the order's hot key.
  void ShowCards(const std::string& orderKey) {
    TmuxSession& s = *session_;
    s.Keys("i");
    ASSERT_TRUE(s.WaitFor("Erfassungsdatum")) << s.Dump();
    s.Keys(orderKey);
    ASSERT_TRUE(s.WaitFor("F2-Inhaltsliste")) << s.Dump();
  }
  // ESC in a pull-down, then the wait until only the menu bar is left (a key sent
  // at once would follow ESC as an Alt key).
  void ToMenuBar() {
    session_->Keys("Escape");
    ASSERT_TRUE(tmux_support::Poll(20, [&] {
      return session_->Dump().find("Einlesen") == std::string::npos;
    })) << session_->Dump();
  }
  void BackToMenu() {
    session_->Keys("Escape");
    ASSERT_TRUE(session_->WaitFor("Disketten zeigen")) << session_->Dump();
  }

  fs::path image_;
};

TEST_F(DiskCardsTest, TwoDiskettesOnTheirCardsWithCounterTypeAheadAndUserFields) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\DEMO");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: DEMO")) << s.Dump();
  ReadDemo(1);
  Relabel("ZWEITE");
  ToMenuBar();
  ReadDemo(2);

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
