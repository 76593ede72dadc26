// The real karto in tmux: desktop, pull-downs, help, the way out, the command line,
// the configuration file and damaged input files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "tests/e2e/karto_fixture.h"

using namespace cp437_literals;

namespace {

using namespace karto_e2e;

// The configuration record KARTO writes when it found none, built byte by byte.
std::string DefaultRecord(uint8_t palette, const std::string& swapPath = "C:\\") {
  // The record is 122 bytes: the first byte, four length-prefixed names in 12-byte slots at 1, 13,
  // 25 and 37, the palette at 49, the path's length at 51 and up to 67 bytes of its text from 52
  // to 118, then three closing bytes.
  std::string record(122, '\0');
  record[0] = 4;
  const char* names[] = {"Firma", "Produkt", "Diskette", "Box"};
  for (int i = 0; i < 4; ++i) {
    record[1 + 12 * i] = static_cast<char>(std::strlen(names[i]));
    // Replaces as many characters as it puts in, so the size stays 122. For "Firma" byte 1 becomes
    // 5 and the text fills bytes 2 to 6; the rest of the slot stays zero.
    record.replace(2 + 12 * i, std::strlen(names[i]), names[i]);
  }
  record[49] = static_cast<char>(palette);
  record[50] = 1;
  record[51] = static_cast<char>(swapPath.size());
  record.replace(52, swapPath.size(), swapPath);
  record[119] = 2;
  record[120] = 1;
  record[121] = 1;
  return record;
}

// Compares what matters of a stored record: the bytes behind a string's text are
// not significant.
std::string Significant(const std::string& record) {
  // A record of another size comes back as a short text such as "size 40", so a comparison fails
  // with the size in its message and no offset below is read out of range.
  if (record.size() != 122) return "size " + std::to_string(record.size());
  std::string out = record;
  auto clear = [&](std::size_t at, std::size_t width) {
    // The length byte is read unsigned and capped at the field's width, so a damaged length cannot
    // push the fill past the end of the field.
    const std::size_t used = std::min<std::size_t>(static_cast<uint8_t>(out[at]), width);
    std::fill(out.begin() + at + 1 + used, out.begin() + at + 1 + width, '\0');
  };
  for (int i = 0; i < 4; ++i) clear(1 + 12 * i, 11);
  clear(51, 67);
  return out;
}

TEST_F(KartoTest, DrawsTheDesktopAndGivesTheTerminalBack) {
  for (const auto& [width, height] : {std::pair{80, 25}, std::pair{120, 40}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    // Without a stored configuration each pass starts from defaults, and the record checked at its
    // end is one that this pass wrote.
    fs::remove(ConfigFile());
    TmuxSession& s = StartDesktop("", width, height);
    ASSERT_TRUE(s.WaitFor("MEN\x9A"));
    const std::vector<std::string> rows = s.Rows();
    // Only the first 80 columns are compared, which makes the same expectations hold for the
    // 120x40 terminal. Rows are indexed from 1 and hold CP437, one byte to a column.
    EXPECT_EQ(rows[1].substr(0, 80), "  Datei  Diskette  Drucken  Sonstiges  Ende  F1-Hilfe" +
                                         std::string(13, ' ') + "     MEN\x9A     ");
    EXPECT_EQ(rows[2].substr(0, 80), std::string(34, ' ') + " K A R T O " + std::string(35, ' '));
    for (int y = 3; y <= 23; ++y) EXPECT_EQ(rows[y].substr(0, 80), std::string(80, '\xB1')) << y;
    EXPECT_EQ(rows[24].substr(0, 80), "  Aktive Datei: Keine" + std::string(18, ' ') +
                                          "Disketten:     0" + std::string(7, ' ') +
                                          "Dateien:      0" + std::string(3, ' '));
    // Dump gives the screen as UTF-8, so arrows and umlauts are written plainly in searches on it,
    // while WaitFor and Rows work with CP437 bytes.
    EXPECT_NE(s.Dump().find(" [←][→]  ◄┘-Auswahl"), std::string::npos) << s.Dump();
    EXPECT_TRUE(s.AlternateScreen());
    EXPECT_EQ(Quit(), 0);
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_EQ(s.Dump().find("Aktive Datei"), std::string::npos) << s.Dump();
    // The launching shell writes stty.after before it passes on the exit status, so the file is
    // complete once Quit has returned.
    EXPECT_EQ(ReadFile(root_ / "work" / "stty.after"), ReadFile(root_ / "work" / "stty.before"));
    EXPECT_EQ(Significant(ReadFile(ConfigFile())), Significant(DefaultRecord(1)));
  }
}

// x and y are screen positions from 1: y is the row of the top frame, with the entries on the rows
// below it, and an entry's text starts at column x + 1. hotKeyColumn counts from 0 inside the
// entry's text, highlighted counts entries from 1.
struct PullDown {
  const char* hotKey;
  int x, y;
  std::vector<std::string> entries;  // CP437
  std::vector<int> hotKeyColumn;
  std::vector<bool> selectable;
  int highlighted;
};

// The state expected while no catalogue is open, in the order of the menu bar; tests pick a
// pull-down by its index, so the order matters. Where a letter that is also a hex digit follows a
// CP437 escape, the literal is split, because "\x99ff" would be read as one escape.
const std::vector<PullDown>& PullDowns() {
  static const std::vector<PullDown> pullDowns = {
      {"D",
       3,
       2,
       {"\x99"
        "ffnen ",
        "Anlegen", "Extra  "},
       {0, 0, 0},
       {true, true, true},
       1},
      {"I",
       10,
       2,
       {"Einlesen        ", "Dateien zeigen  ", "Disketten zeigen", "Dateisuche      ",
        "Auflisten       ", "L\x94schen         "},
       {0, 8, 1, 0, 0, 0},
       {false, false, false, false, false, false},
       1},
      {"R",
       20,
       2,
       {"Dateiliste drucken  ", "Liste in Datei ausg.", "Etikett beschriften "},
       {0, 3, 0},
       {false, false, true},
       3},
      {"S",
       29,
       2,
       {"Feldnamen \x84ndern", "Archiv-Parameter", "Ton ausschalten ", "Farbpalette     ",
        "Druckbefehle    ", "Betriebssystem  "},
       {10, 7, 4, 0, 0, 0},
       {true, true, true, true, true, true},
       1},
      {"E", 40, 2, {"KARTO verlassen ", "Weiter mit KARTO"}, {6, 0}, {true, true}, 2},
  };
  return pullDowns;
}

// The entries of an open pull-down, their frame and which of them can be chosen:
// a selectable entry shows its hot key in another colour than its other letters.
void ExpectPullDown(const TmuxSession& s, const PullDown& p) {
  // The last entry is awaited before the rows are taken, so that the pull-down is drawn down to
  // its end. A failed assertion here leaves only this function; the calling test goes on.
  ASSERT_TRUE(s.WaitFor(p.entries.back())) << s.Dump();
  const std::vector<std::string> rows = s.Rows();
  // Strings count columns from 0: for "Datei" with x = 3 the corner is at index 1 and the text
  // begins at index 3.
  EXPECT_EQ(rows[p.y].substr(p.x - 2, 1), "\xDA");  // the frame's corner
  for (std::size_t i = 0; i < p.entries.size(); ++i) {
    const int row = p.y + 1 + static_cast<int>(i);
    const int first = p.x + 1;
    EXPECT_EQ(rows[row].substr(first - 1, p.entries[i].size()), p.entries[i]);
    // The highlighted entry has only its text compared; its selectable flag is not looked at.
    if (static_cast<int>(i) + 1 == p.highlighted) continue;
    const std::vector<int> styles = s.Styles(row);
    const int hot = first - 1 + p.hotKeyColumn[i];
    // The neighbour to compare with is the column on the left, or on the right when the hot key is
    // the first letter. "Archiv-Parameter" with x = 29 and hot key column 7 compares indexes 36
    // and 35; "Extra" with x = 3 and column 0 compares 3 and 4.
    const int plain = hot + (p.hotKeyColumn[i] == 0 ? 1 : -1);
    EXPECT_EQ(styles.at(hot) != styles.at(plain), p.selectable[i]) << "entry " << i + 1 << "\n"
                                                                   << s.Dump();
  }
}

TEST_F(KartoTest, EveryPullDownOpensByItsHotKey) {
  TmuxSession& s = StartDesktop();
  for (const PullDown& p : PullDowns()) {
    SCOPED_TRACE(p.hotKey);
    s.Keys(p.hotKey);
    ExpectPullDown(s, p);
    s.Keys("Escape");
    // Row 3 holds the first entry of every pull-down in the table, so a full row of background
    // shows that it has closed. The next hot key must wait for that, or it could be taken together
    // with ESC as an Alt key.
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  }
  EXPECT_EQ(Quit(), 0);
}

TEST_F(KartoTest, ArrowsWalkThePullDownsAndWrapAround) {
  TmuxSession& s = StartDesktop();
  // On the bar: Right moves the highlight, Down opens.
  s.Keys("Right");
  s.Keys("Down");
  ExpectPullDown(s, PullDowns()[1]);
  // ExpectPullDown also paces the walk: the next arrow is sent only after the pull-down just
  // opened has shown its last entry.
  for (int i : {2, 3, 4, 0}) {  // Right through Drucken, Sonstiges, Ende, and on to Datei
    s.Keys("Right");
    ExpectPullDown(s, PullDowns()[i]);
  }
  s.Keys("Left");  // Datei → Ende
  ExpectPullDown(s, PullDowns()[4]);
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  EXPECT_EQ(Quit(), 0);
}

TEST_F(KartoTest, F1OnTheBarShowsTheBarsHelpPage) {
  TmuxSession& s = StartDesktop();
  s.Keys("F1");
  ASSERT_TRUE(s.WaitFor("Die Men\x81leiste")) << s.Dump();
  EXPECT_TRUE(s.WaitFor("HILFE"));
  EXPECT_TRUE(s.WaitFor("Beliebige Taste ..."));
  s.Keys("x");
  // The status line coming back is the sign that the help page has gone; only then does the search
  // for its title mean anything.
  ASSERT_TRUE(s.WaitFor("Aktive Datei:"));
  EXPECT_EQ(s.Dump().find("Die Menüleiste"), std::string::npos);
  EXPECT_EQ(Quit(), 0);
}

TEST_F(KartoTest, MonochromeOptionsSelectPaletteFour) {
  for (const char* option : {"-m", "/M", "-Mono"}) {
    SCOPED_TRACE(option);
    // The stored palette has to go before each pass. A 4 left by the option before would otherwise
    // hide an option that was ignored.
    fs::remove(ConfigFile());
    StartDesktop(option);
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(Significant(ReadFile(ConfigFile())), Significant(DefaultRecord(4)));
  }
}

// The screen expected after a refused option: the given first line, the fixed usage text and the
// exit status that the tmux session shows at the end.
std::vector<std::string> UsageAfter(const std::string& first) {
  return {first,
          "",
          "Aufruf: KRATO [-Parameter [-Parameter]]",
          "",
          "Gültige Parameter sind:",
          "",
          "-M = Monochrome Bildschirmdarstellung",
          "",
          "-S Pfadname = Pfadname wird für die Swapdatei beim",
          "              vorübergehenden Ausstieg ins Betriebssystem",
          "              verwendet. Es muß ein bereits existierender",
          "              Pfadname angegeben werden!",
          "[exit 0]"};
}

TEST_F(KartoTest, RefusedCommandLinesPrintTheirLinesAfterTheScreenIsGone) {
  const std::string deep =
      "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\";
  // 3 characters for the drive and root plus 7 times 9 make 66. With the "H" added below it is 67,
  // and a closing backslash would make 68, one more than the 67 bytes the record has for the path.
  ASSERT_EQ(deep.size(), 66u);
  const struct {
    std::string arguments;
    std::vector<std::string> lines;  // UTF-8
  } cases[] = {
      {"-S", UsageAfter("-S ist ein ungültiger Parameter")},
      {"-M -s", UsageAfter("-s ist ein ungültiger Parameter")},
      {"-X", UsageAfter("-X ist ein ungültiger Parameter")},
      {"'-S' 'c:\\nix'", {"Verzeichnis »C:\\NIX\\« nicht gefunden!", "[exit 0]"}},
      {"-S '" + deep + "H'", UsageAfter(deep + "H ist ein ungültiger Parameter")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The longest message, the 67-character path and 29 characters of text, takes 96 columns and
    // would wrap in an 80-column pane. Start is used because the desktop is not expected to
    // appear.
    TmuxSession& s = Start(c.arguments, 120);
    ASSERT_EQ(s.WaitForExit(), 0) << s.Dump();
    std::istringstream dump(s.Dump());
    std::vector<std::string> lines;
    // The pane's empty rows below the text are dropped afterwards, so the comparison covers just
    // the printed lines, including the blank ones between them.
    for (std::string line; std::getline(dump, line);) lines.push_back(line);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(s.AlternateScreen());
    // A refused command line must not leave a configuration behind, not even one with defaults.
    EXPECT_FALSE(fs::exists(ConfigFile()));
  }
}

TEST_F(KartoTest, SwapDirectoryOfSixtySixCharactersIsStored) {
  fs::path deep = root_ / "c";
  // Builds aaaaaaaa/bbbbbbbb/.../gggggggg below the folder mapped as C:. The host names are lower
  // case, while the stored DOS path is expected in capitals.
  for (char c = 'a'; c <= 'g'; ++c) deep /= std::string(8, c);
  fs::create_directories(deep);
  StartDesktop("-S 'c:\\aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd\\eeeeeeee\\ffffffff\\gggggggg\\'");
  EXPECT_EQ(Quit(), 0);
  EXPECT_EQ(Significant(ReadFile(ConfigFile())),
            Significant(DefaultRecord(
                1, "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\")));
}

TEST_F(KartoTest, ASwapDirectoryOptionReplacesTheStoredOne) {
  fs::create_directories(root_ / "c" / "other");
  // The temporary stream is closed at the end of this statement, so the whole record is on disk
  // before KARTO starts.
  std::ofstream(ConfigFile(), std::ios::binary) << DefaultRecord(2, "C:\\SWAP\\");
  StartDesktop("-S 'c:\\other'");
  EXPECT_EQ(Quit(), 0);
  // Palette 2 has to survive from the stored record; only the path changes, put into capitals and
  // given its closing backslash.
  EXPECT_EQ(Significant(ReadFile(ConfigFile())), Significant(DefaultRecord(2, "C:\\OTHER\\")));
}

TEST_F(KartoTest, OldOrDamagedConfigurationsAreReplacedByDefaults) {
  std::string version3 = DefaultRecord(3);
  version3[0] = 3;
  // One record of the right size with 3 in its first byte, one cut to 40 bytes, and one of 8 bytes
  // that starts with the right 4. The palette of 3 in the first two must not reach the new record,
  // which has 1.
  for (const std::string& content :
       {version3, version3.substr(0, 40), std::string("\x04garbage")}) {
    std::ofstream(ConfigFile(), std::ios::binary) << content;
    StartDesktop();
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(Significant(ReadFile(ConfigFile())), Significant(DefaultRecord(1)));
  }
}

TEST_F(KartoTest, DamagedHelpFileIsReportedOnF1) {
  // The help file in the home is a symbolic link. Removing the link first is essential: opening it
  // for writing would follow it and overwrite the real help file that the other tests use.
  fs::remove(home_ / "KARTO.HLP");
  // Keeps the first 79 * 484 + 20 = 38256 bytes of the real file, so the help file is present but
  // cut short.
  std::ofstream(home_ / "KARTO.HLP", std::ios::binary)
      << ReadFile(KARTO_HELP_FILE).substr(0, 79 * 484 + 20);
  TmuxSession& s = StartDesktop();
  s.Keys("F1");
  ASSERT_TRUE(s.WaitFor("Hilfsdatei nicht gefunden oder defekt!")) << s.Dump();
  const std::string message = s.Rows().at(25);
  s.Keys("x");
  ASSERT_TRUE(s.WaitForChange(25, message)) << s.Dump();
  EXPECT_EQ(Quit(), 0);
}

TEST_F(KartoTest, AnUnreadableDriveMapDoesNotStopKarto) {
  std::string junk = "A: \nQ: /tmp\nLPT9 nowhere\n";
  // Behind the three text lines come all 256 byte values, NUL and line feed among them, so the
  // reader of the map also meets binary data.
  for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
  WriteDriveMap(junk);
  TmuxSession& s = Start();
  // Each line it could not understand is reported on row 25; any key goes on.
  int reported = 0;
  // The limit of 20 ends the loop if the messages never stop.
  for (; reported < 20; ++reported) {
    ASSERT_TRUE(s.WaitFor("<Taste>", 0.5) || s.WaitFor("Disketten:     0")) << s.Dump();
    const std::string message = s.Rows().at(25);
    // No prompt on row 25 means the desktop has been reached, and reported holds the number of
    // messages passed.
    if (message.find("<Taste>") == std::string::npos) break;
    s.Keys("Enter");
    // Waiting for the row to change keeps one message from being counted twice.
    ASSERT_TRUE(s.WaitForChange(25, message)) << s.Dump();
  }
  // Only a lower bound is checked; how many messages the binary tail gives is left open.
  EXPECT_GE(reported, 3);
  ASSERT_TRUE(s.WaitFor("Disketten:     0")) << s.Dump();
  EXPECT_EQ(Quit(), 0);
}

// What "make run" does, on a build tree of its own: the demo home with its drive
// map is made, A: is the demo image (missing here, so A: is not ready).
TEST_F(KartoTest, DemoScriptStartsKartoOnTheDemoDrives) {
  // The script gets a small build tree made of links to the real programs, so what it creates
  // lands in the test's own folder and not in the real build directory.
  const fs::path build = root_ / "build";
  fs::create_directories(build / "app");
  fs::create_symlink(KARTO_EXECUTABLE, build / "app" / "karto");
  fs::create_symlink(KARTO_HELP_FILE, build / "app" / "KARTO.HLP");
  fs::create_directories(build / "render");
  fs::create_symlink(DRUCKBILD_EXECUTABLE, build / "render" / "druckbild");
  // The demo images are not built here: their drives are without diskette.
  session_ = std::make_unique<TmuxSession>(
      root_ / "work", std::string(KARTO_SOURCE_DIR) + "/scripts/run-demo.sh " + build.string());
  // The script's home takes the place of the fixture's: the status row already names the catalogue
  // DEMO, empty, without the test having created it.
  ASSERT_TRUE(session_->WaitFor(StatusRow("DEMO", 0, 0))) << session_->Dump();
  session_->Keys("F1");
  EXPECT_TRUE(session_->WaitFor("Die Men\x81leiste")) << session_->Dump();
  session_->Keys("Escape");
  ASSERT_TRUE(session_->WaitForRow(3, std::string(80, '\xB1'))) << session_->Dump();
  EXPECT_EQ(Quit(), 0);
  const std::string map = ReadFile(build / "demo-home" / "KARTO.DRV");
  EXPECT_NE(map.find("A: " + (build / "demo" / "DEMO.IMG").string()), std::string::npos) << map;
  EXPECT_NE(map.find("B: " + (build / "demo" / "DEMO2.IMG").string()), std::string::npos) << map;
  EXPECT_NE(map.find("C: " + (build / "demo-home" / "c").string()), std::string::npos) << map;
  EXPECT_NE(map.find("LPT1: |'" + (build / "render" / "druckbild").string() + "' -o '" +
                     (build / "demo-home" / "liste.pdf").string() + "'"),
            std::string::npos)
      << map;
  EXPECT_TRUE(fs::exists(build / "demo-home" / "c" / "DEMO.DSD"));
  // 122 bytes is the size of a complete configuration record, as DefaultRecord builds it.
  EXPECT_EQ(fs::file_size(build / "demo-home" / "KARTO.CFG"), 122u);
}

TEST_F(KartoTest, AFatalSignalStillGivesTheTerminalBack) {
  TmuxSession& s = StartDesktop();
  // launch.sh writes its own process id and then replaces itself by exec, so the number in the
  // file is KARTO's. StartDesktop has waited for the screen, so the file is already there.
  const pid_t pid = std::stoi(ReadFile(root_ / "work" / "karto.pid"));
  // kill treats 0 and negative numbers as process groups or as every process it may signal, and 1
  // is the init process; a misread id must stop the test before the call.
  ASSERT_GT(pid, 1);
  ASSERT_EQ(kill(pid, SIGABRT), 0);
  // The shell reports a child ended by a signal as 128 plus the signal's number, so 128 + 6 = 134
  // for SIGABRT on Linux.
  EXPECT_EQ(s.WaitForExit(), 128 + SIGABRT);
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_EQ(ReadFile(root_ / "work" / "stty.after"), ReadFile(root_ / "work" / "stty.before"));
}

// Closing the terminal or SIGTERM, and ESC at the notice of a terminal that is too
// small: each ends KARTO as "KARTO verlassen" does, configuration written and
// terminal given back.
TEST_F(KartoTest, SignalsToEndAndTheSizeNoticeKeyEndInOrder) {
  struct Case {
    const char* what;
    int signal;  // 0: ESC at the size notice
  };
  for (const Case& c : {Case{"SIGHUP", SIGHUP}, Case{"SIGTERM", SIGTERM}, Case{"ESC, too small", 0}}) {
    SCOPED_TRACE(c.what);
    // Removed for each case, so the file found at the end was written by this very exit.
    fs::remove(ConfigFile());
    if (c.signal != 0) {
      StartDesktop();
      const pid_t pid = std::stoi(ReadFile(root_ / "work" / "karto.pid"));
      ASSERT_GT(pid, 1);
      ASSERT_EQ(kill(pid, c.signal), 0);
    } else {
      // 60x20 is below the 80x25 that the desktop takes up, so the notice stands in its place and
      // StartDesktop would wait in vain.
      TmuxSession& s = Start("", 60, 20);
      ASSERT_TRUE(s.WaitFor("ESC beendet KARTO.")) << s.Dump();
      s.Keys("Escape");
    }
    // Status 0 shows an orderly end; a process killed by the signal itself would give 128 plus its
    // number.
    EXPECT_EQ(session_->WaitForExit(), 0) << session_->Dump();
    EXPECT_FALSE(session_->AlternateScreen());
    EXPECT_EQ(ReadFile(root_ / "work" / "stty.after"), ReadFile(root_ / "work" / "stty.before"));
    EXPECT_TRUE(fs::exists(ConfigFile())) << "the configuration is written";
  }
}

// With a catalogue created and a diskette read, the status line counts and the
// Diskette pull-down offers its commands.
TEST_F(KartoTest, StatusLineCountsTheCatalogueOnceItExists) {
  // This is the path that the fixture maps as A:. Creating the image here turns the drive without
  // a diskette into one that is ready, with a single file to count.
  const fs::path image = root_ / "missing.img";
  ASSERT_EQ(
      std::system(("mkfs.fat -C -n DEMO " + image.string() + " 720 >/dev/null && echo text > " +
                   (root_ / "readme.txt").string() + " && mcopy -i " + image.string() + " " +
                   (root_ / "readme.txt").string() + " ::README.TXT")
                      .c_str()),
      0);
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\ARCHIV");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: ARCHIV")) << s.Dump();
  EXPECT_TRUE(s.WaitFor("Disketten:     0       Dateien:      0"));
  // Empty: Drucken opens on "Etikett beschriften"; Diskette offers only "Einlesen".
  s.Keys("R");
  ExpectPullDown(s, PullDowns()[2]);
  s.Keys("Left");
  // A copy, because the table behind PullDowns is shared by the tests and must keep the state
  // without a catalogue.
  PullDown diskette = PullDowns()[1];
  diskette.selectable[0] = true;
  ExpectPullDown(s, diskette);
  s.Keys("E");
  ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("Disketten:     1       Dateien:      1")) << s.Dump();
  AnswerLabelQuestion("N");
  // With a diskette in the catalogue all six commands are on offer. The label question has to be
  // answered first, since the pull-down is looked at right after it.
  diskette.selectable.assign(6, true);
  ExpectPullDown(s, diskette);
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  EXPECT_EQ(Quit(), 0);
  EXPECT_TRUE(fs::exists(root_ / "c" / "ARCHIV.DSD"));
}

// Without a terminal KARTO can still answer its command line, and refuses to run.
TEST_F(KartoTest, WithoutATerminalOnlyTheCommandLineIsAnswered) {
  const std::string run = "cd " + (root_ / "work").string() + " && KARTO_HOME=" + home_.string() + " " +
                          KARTO_EXECUTABLE;
  const fs::path out = root_ / "out.txt";
  // system returns a wait status, from which WEXITSTATUS takes the exit code. Both output streams
  // go to one file, which the second run below overwrites.
  const int refused = std::system((run + " -X </dev/null >" + out.string() + " 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(refused), 0);
  std::string expected;
  // The "[exit 0]" line belongs to the tmux session and not to KARTO's own output, so it is left
  // out here.
  for (const std::string& line : UsageAfter("-X ist ein ungültiger Parameter"))
    if (line != "[exit 0]") expected += line + "\n";
  EXPECT_EQ(ReadFile(out), expected);
  const int started = std::system((run + " </dev/null >" + out.string() + " 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(started), 1);
  EXPECT_TRUE(ReadFile(out).starts_with("karto: ")) << ReadFile(out);
  EXPECT_FALSE(fs::exists(ConfigFile()));
}

// Every host file below a directory, by its path relative to it.
std::set<std::string> FilesBelow(const fs::path& directory) {
  std::set<std::string> files;
  // The iterator yields directories as well, so a new empty folder would show up in a comparison
  // too. The set makes the result independent of the order in which the file system lists entries.
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    files.insert(fs::relative(entry.path(), directory).string());
  return files;
}

// Installed with cmake --install and run (as root, when the suite is) from another
// folder: the configuration goes to $XDG_CONFIG_HOME/karto, nothing beside the
// binary, and the help file is found in the installation's data directory.
TEST_F(KartoTest, AnInstalledKartoWritesNothingBesideItsBinary) {
  const fs::path prefix = root_ / "prefix", config = root_ / "user" / "config";
  ASSERT_EQ(std::system((std::string(KARTO_CMAKE) + " --install " + KARTO_BUILD_DIR + " --prefix " +
                         prefix.string() + " >" + (root_ / "install.log").string() + " 2>&1")
                            .c_str()),
            0)
      << ReadFile(root_ / "install.log");
  ASSERT_TRUE(fs::exists(prefix / "bin" / "karto"));
  // Taken before the test puts its own map beside the binary, so the list holds just what the
  // installation brought.
  const std::set<std::string> installed = FilesBelow(prefix);
  // A map beside the binary is KARTO's own; the user's configuration comes first.
  std::ofstream(prefix / "bin" / "KARTO.DRV") << "C: " << (root_ / "c").string() << "\n";
  // KARTO_HOME is removed from the environment, as it would name a home directly. HOME and
  // XDG_CONFIG_HOME point below the test's folder, which keeps the real user's configuration out
  // of the run.
  session_ = std::make_unique<TmuxSession>(
      root_ / "work", "env -u KARTO_HOME HOME=" + (root_ / "user").string() + " XDG_CONFIG_HOME=" +
                          config.string() + " " + (prefix / "bin" / "karto").string());
  ASSERT_TRUE(session_->WaitFor("Aktive Datei:")) << session_->Dump();
  session_->Keys("F1");
  EXPECT_TRUE(session_->WaitFor("Die Men\x81leiste")) << session_->Dump();
  session_->Keys("Escape");
  ASSERT_TRUE(session_->WaitForRow(3, std::string(80, '\xB1'))) << session_->Dump();
  ASSERT_EQ(Quit(), 0);
  // The test's own map has to go before the comparison, which would otherwise find one file more
  // than was installed.
  fs::remove(prefix / "bin" / "KARTO.DRV");
  EXPECT_EQ(FilesBelow(prefix), installed);
  EXPECT_EQ(fs::file_size(config / "karto" / "KARTO.CFG"), 122u);
  // The session's current directory must stay free of a configuration as well.
  EXPECT_FALSE(fs::exists(root_ / "work" / "KARTO.CFG"));
}

// A map named with -D that others may write gives its drives, but its printer
// command is refused with a message; one in the current directory is not read.
TEST_F(KartoTest, ANamedMapOthersMayWriteHasItsCommandsRefused) {
  std::ofstream(root_ / "work" / "KARTO.DRV") << "C: " << (root_ / "c").string() << "\nLPT1: |touch "
                                              << (root_ / "marker").string() << "\n";
  // The write permission for the group is added to the existing ones; it is what makes the map one
  // that others may change.
  fs::permissions(root_ / "work" / "KARTO.DRV", fs::perms::group_write, fs::perm_options::add);
  // The relative name is looked up from the work folder, where the session runs and where the map
  // was written.
  TmuxSession& s = Start("-D KARTO.DRV");
  ASSERT_TRUE(s.WaitFor("Befehl abgelehnt, andere d\x81rfen \x84ndern")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Aktive Datei:")) << s.Dump();
  ASSERT_EQ(Quit(), 0);

  // Without -D the map in the current directory is passed over, and said so.
  TmuxSession& again = Start();
  // The literal is split because the "b" that follows is a hex digit and would be read as part of
  // the escape.
  ASSERT_TRUE(again.WaitFor("KARTO.DRV im aktuellen Verzeichnis \x81" "bergangen")) << again.Dump();
  again.Keys("Enter");
  ASSERT_TRUE(again.WaitFor("Aktive Datei:")) << again.Dump();
  ASSERT_EQ(Quit(), 0);
  // The file would exist if the map's printer command had been run in either of the two sessions.
  EXPECT_FALSE(fs::exists(root_ / "marker"));
}

}  // namespace
