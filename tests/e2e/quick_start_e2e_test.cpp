// The README's quick start in tmux, through scripts/run-demo.sh as `make run` starts
// it (on a demo home of the test's own): KARTO comes up with the demo catalogue
// open, reads diskette A: in with its archives, shows its files and prints the list
// through druckbild into liste.pdf; a second start keeps the drive map as the user
// left it and the catalogue as it was, and reads the second demo diskette from B:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;
using namespace cp437_literals;

class QuickStartTest : public testing::Test {
 protected:
  TmuxSession& StartDemo() {
    session_ = std::make_unique<TmuxSession>(
        root_, "KARTO_DEMO_HOME=" + tmux_support::Quote(home_.string()) + " " +
                   tmux_support::Quote(std::string(KARTO_SOURCE_DIR) + "/scripts/run-demo.sh") + " " +
                   tmux_support::Quote(KARTO_BUILD_DIR));
    EXPECT_TRUE(session_->WaitFor("Aktive Datei:")) << session_->Dump();
    return *session_;
  }
  int Quit() {
    session_->Keys("E");
    EXPECT_TRUE(session_->WaitFor("KARTO verlassen")) << session_->Dump();
    session_->Keys("V");
    return session_->WaitForExit();
  }

  // Diskette, Einlesen, the drive, F2 on the diskette data; "J" to each archive,
  // "N" to the label.
  void ReadIn(const std::string& drive, int disks) {
    TmuxSession& s = *session_;
    s.Keys("I");
    ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
    s.Keys("E");
    ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
    s.Keys(drive);
    ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
    s.Keys("F2");
    ASSERT_TRUE(AnswerEachArchive(s, "J")) << s.Dump();
    s.Keys("N");
    const std::string count = "Disketten:     " + std::to_string(disks);
    ASSERT_TRUE(s.WaitFor(count)) << s.Dump();
    ASSERT_TRUE(s.WaitFor("Dateien zeigen")) << s.Dump();  // back in the pull-down
    ToMenuBar();
  }
  void ToMenuBar() {
    session_->Keys("Escape");
    ASSERT_TRUE(session_->WaitForRow(3, std::string(80, '\xB1'))) << session_->Dump();
  }

  karto::testing::TempDir temp_{"karto_quick_start"};
  const fs::path root_ = temp_.path();
  const fs::path home_ = root_ / "demo-home";
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(QuickStartTest, ReadTheDemoDisketteLookAtItsFilesAndPrintTheList) {
  TmuxSession& s = StartDemo();
  ASSERT_TRUE(s.WaitFor(StatusRow("DEMO", 0, 0))) << s.Dump();
  for (const char* file : {"DEMO.DSD", "DEMO.DSI", "DEMO.DFD", "DEMO.DFI"})
    EXPECT_TRUE(fs::exists(home_ / "c" / file)) << file;

  // 1. Diskette → Einlesen from A:.
  ReadIn("A", 1);
  // 2. Diskette → Dateien zeigen, ordered by diskette name.
  s.Keys("I");
  ASSERT_TRUE(s.WaitFor("Dateien zeigen")) << s.Dump();
  s.Keys("Z");
  ASSERT_TRUE(s.WaitFor("Diskettennamen")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Disk.Name : KARTO DEMO")) << s.Dump();
  s.Keys("Down");
  ASSERT_TRUE(s.WaitFor("Datei : KARTO   .DOC")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("Dateien zeigen")) << s.Dump();
  ToMenuBar();
  // 3. Drucken → Dateiliste drucken: the diskette shown, sizes and dates.
  s.Keys("R");
  ASSERT_TRUE(s.WaitFor("Dateiliste drucken")) << s.Dump();
  s.Keys("D");
  ASSERT_TRUE(s.WaitFor(std::string("Liste für Diskette:"_cp))) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Dateiliste ausgeben mit:")) << s.Dump();
  s.Keys("G");
  ASSERT_TRUE(s.WaitFor("Drucken beendet ...", 60)) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Etikett beschriften")) << s.Dump();  // back in the pull-down
  ToMenuBar();

  const std::string pages =
      tmux_support::Run("pdftotext -layout " + tmux_support::Quote((home_ / "liste.pdf").string()) + " -");
  EXPECT_NE(pages.find("Datei-Liste für Diskette: KARTO DEMO"), std::string::npos) << pages;
  for (const char* line : {"LIESMICH TXT", "\\TEXTE\\BRIEFE", "LISTE    DAT      3.892   06.06.94 12:05",
                           "\\ARCHIVE"})
    EXPECT_NE(pages.find(line), std::string::npos) << line << "\n" << pages;
  ASSERT_EQ(Quit(), 0);

  // The drive map stays as the user left it; the catalogue opens again as it was.
  const fs::path map = home_ / "KARTO.DRV";
  const std::string edited = ReadFile(map) + "# meine Änderung\n";
  std::ofstream(map, std::ios::binary | std::ios::trunc) << edited;
  TmuxSession& again = StartDemo();
  ASSERT_TRUE(again.WaitFor("Aktive Datei: DEMO")) << again.Dump();
  ASSERT_TRUE(again.WaitFor("Disketten:     1")) << again.Dump();
  ReadIn("B", 2);
  ASSERT_EQ(Quit(), 0);
  EXPECT_EQ(ReadFile(map), edited);
}

}  // namespace
