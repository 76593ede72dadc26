// The fixture of the tmux end-to-end tests: a home for KARTO with the help file and
// a drive map, KARTO started in a tmux pane, and the steps a user takes again and
// again (the way out, creating and opening a catalogue, the status line).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace karto_e2e {

namespace fs = std::filesystem;

using karto::testing::ReadFile;

// Row 24 as KARTO shows it for a catalogue of that name (its base name) and those
// counts; "Keine" without a catalogue.
inline std::string StatusRow(const std::string& name, int disks, int files) {
  auto right = [](int value) {
    const std::string digits = std::to_string(value);
    return std::string(5 - std::min<std::size_t>(digits.size(), 5), ' ') + digits;
  };
  std::string row = "  Aktive Datei: " + name;
  row.resize(39, ' ');
  row += "Disketten: " + right(disks) + std::string(7, ' ') + "Dateien:  " + right(files);
  row.resize(80, ' ');
  return row;
}

// The output and exit status of tools/dbcheck on a data file and its index.
struct CheckResult {
  int status = -1;
  std::string output;
};
inline CheckResult CheckStructure(const fs::path& dataFile) {
  CheckResult result;
  const int status =
      std::system((std::string(KARTO_DBCHECK) + " " + tmux_support::Quote(dataFile.string()) +
                   " >" + tmux_support::Quote(dataFile.string() + ".check") + " 2>&1")
                      .c_str());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = ReadFile(dataFile.string() + ".check");
  fs::remove(dataFile.string() + ".check");
  return result;
}

// During a read-in, after F2 in the diskette data form: each "Archiv auslesen?" is
// answered once, by the name the progress window shows, on a screen caught twice
// alike (none half drawn, no answer falling on the next question), until
// "Etikett bearbeiten?" stands. False when it does not come.
inline bool AnswerEachArchive(TmuxSession& s, const std::string& answer) {
  std::set<std::string> asked;
  std::vector<std::string> rows, previous;
  return tmux_support::Poll(60, [&] {
    previous = std::exchange(rows, s.Rows());
    if (rows.size() < 26 || rows != previous) return false;
    bool archive = false;
    for (const std::string& row : rows) {
      if (row.find("Etikett bearbeiten?") != std::string::npos) return true;
      archive = archive || row.find("Archiv auslesen?") != std::string::npos;
    }
    const std::string name = rows[17].substr(22, 40);
    if (archive && rows[25].find("-Auswahl  ESC-Abbruch") != std::string::npos && asked.insert(name).second)
      s.Keys(answer);
    return false;
  });
}

// A home for KARTO (KARTO_HOME) with the help file and a drive map: C: is a
// directory of its own, A: a diskette image that does not exist (not ready).
class KartoTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    home_ = root_ / "home";
    fs::create_directories(home_);
    fs::create_directories(root_ / "c" / "swap");
    fs::create_directories(root_ / "work");
    fs::create_symlink(KARTO_HELP_FILE, home_ / "KARTO.HLP");
    WriteDriveMap("A: " + (root_ / "missing.img").string() + "\nC: " + (root_ / "c").string() +
                  "\n");
  }
  void TearDown() override {
    session_.reset();
  }

  void WriteDriveMap(const std::string& text) {
    std::ofstream(home_ / "KARTO.DRV", std::ios::binary) << text;
  }
  fs::path ConfigFile() const { return home_ / "KARTO.CFG"; }

  TmuxSession& Start(const std::string& arguments = "", int width = 80, int height = 25) {
    // The terminal modes before and after, to see that KARTO gave them back, and
    // KARTO's process id.
    std::ofstream(root_ / "work" / "launch.sh")
        << "echo $$ > karto.pid\nexec env KARTO_HOME=" << home_.string() << " " << KARTO_EXECUTABLE
        << " " << arguments << "\n";
    session_ = std::make_unique<TmuxSession>(
        root_ / "work",
        "stty -g > stty.before; sh launch.sh; status=$?; stty -g > stty.after; (exit $status)",
        width, height);
    return *session_;
  }
  // Starts KARTO and waits until the desktop stands.
  TmuxSession& StartDesktop(const std::string& arguments = "", int width = 80, int height = 25) {
    TmuxSession& s = Start(arguments, width, height);
    EXPECT_TRUE(s.WaitFor("Aktive Datei:")) << s.Dump();
    return s;
  }
  // "Ende", "KARTO verlassen": the exit status.
  int Quit() {
    session_->Keys("E");
    EXPECT_TRUE(session_->WaitFor("KARTO verlassen")) << session_->Dump();
    session_->Keys("V");
    return session_->WaitForExit();
  }

  // "Datei", then the entry by its hot key (UTF-8), then the name in the file-name
  // dialog. The caller waits for the outcome.
  void CatalogueCommand(const std::string& hotKey, const std::string& dosName) {
    TmuxSession& s = *session_;
    s.Keys("D");
    ASSERT_TRUE(s.WaitFor("Anlegen")) << s.Dump();
    s.Text(hotKey);
    ASSERT_TRUE(s.WaitFor("Dateiname:")) << s.Dump();
    s.Text(dosName);
    s.Keys("Enter");
  }
  void CreateCatalogue(const std::string& dosName) { CatalogueCommand("A", dosName); }

  // In the Diskette pull-down: "Einlesen" from the drive letter, the diskette data
  // taken as offered, archives kept as plain files and no label made, until the
  // status line counts `disks` diskettes and the read-in is over.
  // The read-in of the diskette in drive, the form accepted as it is; with drive
  // "" from a form already open. disks is the count of diskettes afterwards.
  void ReadDisketteIn(const std::string& drive, int disks) {
    TmuxSession& s = *session_;
    if (!drive.empty()) {
      s.Keys("E");
      ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
      s.Keys(drive);
      ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
    }
    s.Keys("F2");
    const std::string count = "Disketten: " + std::string(disks < 10 ? 4 : 3, ' ') + std::to_string(disks);
    const bool done = tmux_support::Poll(60, [&] {
      bool counted = false, busy = false;
      for (const std::string& row : s.Rows()) {
        counted = counted || row.find(count) != std::string::npos;
        busy = busy || row.find("Beim Einlesen") != std::string::npos;
        if (row.find("Archiv auslesen?") != std::string::npos) s.Keys("N");
        if (row.find("Etikett bearbeiten?") != std::string::npos) s.Keys("N");
      }
      return counted && !busy;
    });
    ASSERT_TRUE(done) << s.Dump();
  }
  // ESC in a pull-down, then the wait until only the menu bar is left (a key sent
  // at once would follow ESC as an Alt key).
  void ToMenuBar() {
    session_->Keys("Escape");
    const bool closed = tmux_support::Poll(20, [&] {
      const std::vector<std::string> rows = session_->Rows();
      return rows.size() > 3 && rows[3].find('\xB3') == std::string::npos;
    });
    ASSERT_TRUE(closed) << session_->Dump();
  }
  // Polls until screen row `row` (from 1) contains the CP437 text.
  bool RowHas(int row, const std::string& text) const {
    return tmux_support::Poll(20, [&] {
      const std::vector<std::string> rows = session_->Rows();
      return row < static_cast<int>(rows.size()) &&
             rows[static_cast<std::size_t>(row)].find(text) != std::string::npos;
    });
  }
  // After a read-in KARTO offers the diskette's label; answer "J" or "N".
  void AnswerLabelQuestion(const std::string& answer) {
    ASSERT_TRUE(session_->WaitFor("Etikett bearbeiten?", 60)) << session_->Dump();
    session_->Keys(answer);
    ASSERT_TRUE(tmux_support::Poll(20, [&] {
      return session_->Dump().find("Etikett bearbeiten?") == std::string::npos;
    })) << session_->Dump();
  }
  void OpenCatalogue(const std::string& dosName) { CatalogueCommand("Ö", dosName); }

  karto::testing::TempDir temp_{"karto_e2e"};
  const fs::path root_ = temp_.path();
  fs::path home_;
  std::unique_ptr<TmuxSession> session_;
};

// KARTO with A: a copy of the demo diskette image and C: a folder holding C:\KAT for
// the catalogues.
class DemoDisketteTest : public KartoTest {
 protected:
  void SetUp() override {
    KartoTest::SetUp();
    image_ = root_ / "demo.img";
    fs::copy_file(KARTO_DEMO_IMAGE, image_);
    fs::create_directories(root_ / "c" / "KAT");
    MapDemoDrives();
  }
  // The drive map of A: and C:, with moreLines (such as "LPT1: ...\n") behind them.
  void MapDemoDrives(const std::string& moreLines = "") {
    WriteDriveMap("A: " + image_.string() + "\nC: " + (root_ / "c").string() + "\n" + moreLines);
  }

  fs::path image_;
};

}  // namespace karto_e2e
