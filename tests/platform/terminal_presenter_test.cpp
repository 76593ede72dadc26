// The terminal presenter in a real terminal: the test binary runs its own demo mode
// (--terminal-demo) inside a detached tmux session, types with send-keys and reads
// the screen with capture-pane.
#include "platform/terminal_presenter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal_colours.h"
#include "tests/support/terminal_demo.h"
#include "tests/support/tmux_session.h"

using namespace cp437_literals;

namespace {

// ---- The demo: a framed window that lists the codes of the keys typed ----

void WriteAt(int column, int row, uint8_t attr, std::string_view text) {
  for (unsigned char c : text) {
    screen::Video().Char(column, row) = c;
    screen::Video().Attr(column++, row) = attr;
  }
}

void DrawDemoScreen() {
  screen::ResetVideo();
  for (int row = 1; row <= screen::kRows; ++row)
    WriteAt(1, row, 0x17, std::string(screen::kColumns, '\xB0'));
  WriteAt(10, 3, 0x1E, "\xC9" + std::string(59, '\xCD') + "\xBB");
  for (int row = 4; row <= 19; ++row)
    WriteAt(10, row, 0x1E, "\xBA" + std::string(59, ' ') + "\xBA");
  WriteAt(10, 20, 0x1E, "\xC8" + std::string(59, '\xCD') + "\xBC");
  WriteAt(30, 3, 0x4F, " KARTO Tastentest "_cp);
  WriteAt(12, 5, 0x1F, "Umlaute: äöüß ÄÖÜ, Rahmen ╔═╗, Alt-X beendet"_cp);
  char pid[32];
  std::snprintf(pid, sizeof pid, "PID %d.", static_cast<int>(getpid()));
  WriteAt(12, 19, 0x1B, pid);
  screen::Video().cursorStart = 0x20;  // hidden
}

int RunDemo() {
  if (!tmux_support::InstallTerminalPresenter()) return 2;
  DrawDemoScreen();
  std::vector<std::string> lines;
  for (int count = 0;;) {
    const screen::BiosKey key = screen::BiosReadKey();
    if (key == screen::AltKey('X')) break;
    if (key == screen::AltKey('E')) std::exit(7);  // leaves with the presenter installed
    if (key == screen::AltKey('B')) {
      screen::Bell();
      continue;
    }
    if (key == screen::AltKey('S')) {  // a child program gets the terminal meanwhile
      screen::CurrentPresenter().Suspend();
      const int status =
          std::system("printf 'Kind laeuft, Eingabe: '; read line; echo \"Kind hat $line\"");
      screen::CurrentPresenter().Resume();
      if (status != 0) return 3;
      continue;
    }
    char line[40];
    std::snprintf(line, sizeof line, "Taste %02d: %04X", ++count, key);
    lines.emplace_back(line);
    if (lines.size() > 13) lines.erase(lines.begin());
    for (std::size_t i = 0; i < lines.size(); ++i)
      WriteAt(12, 7 + static_cast<int>(i), 0x1E, lines[i]);
  }
  screen::SetPresenter(nullptr);  // gives the terminal back
  return 0;
}

// ---- The test side ----

// The demo in tmux with the given TERM. The shell shows "stty -a" after it, so that
// a test sees whether the terminal modes were given back.
class TmuxDemo : public TmuxSession {
 public:
  TmuxDemo(const std::string& term, int width, int height)
      : TmuxSession(std::filesystem::temp_directory_path(),
                    // No core files from the signal tests.
                    "ulimit -c 0; TERM=" + term + " " +
                        tmux_support::Quote(tmux_support::SelfExecutable()) +
                        " --terminal-demo; status=$?; stty -a; (exit $status)",
                    width, height) {}

  bool BellRang() const { return Display("#{window_bell_flag}") == "1"; }
  // The process id the demo shows of itself.
  int DemoPid() const {
    const std::string screen = Dump();
    const std::size_t at = screen.find("PID ");
    return at == std::string::npos ? 0 : std::atoi(screen.c_str() + at + 4);
  }
};

// After the demo: full-screen mode left, line editing and echo on again.
void ExpectTerminalGivenBack(TmuxDemo& demo) {
  const std::string after = demo.Dump();
  EXPECT_EQ(after.find("KARTO Tastentest"), std::string::npos) << after;
  EXPECT_NE(after.find(" icanon"), std::string::npos) << after;
  EXPECT_NE(after.find(" echo "), std::string::npos) << after;
}

using tmux_support::HaveTmux;

struct TypedKey {
  const char* tmuxKeys;  // send-keys arguments
  const char* code;      // the BIOS key the demo must show
};

const TypedKey kTypedKeys[] = {
    {"F1", "3B00"},       {"F10", "4400"},     {"Home", "4700"},   {"End", "4F00"},
    {"PageUp", "4900"},   {"PageDown", "5100"}, {"Up", "4800"},    {"Down", "5000"},
    {"Left", "4B00"},     {"Right", "4D00"},   {"IC", "5200"},     {"DC", "5300"},
    {"C-Left", "7300"},   {"C-Right", "7400"}, {"BTab", "0F00"},   {"M-a", "1E00"},
    {"M-q", "1000"},      {"Escape", "011B"},  {"BSpace", "0E08"}, {"Enter", "1C0D"},
    {"Tab", "0F09"},      {"C-q", "1011"},     {"C-s", "1F13"},    {"C-z", "2C1A"},
    {"-l ä", "0084"},     {"-l Ö", "0099"},    {"-l ß", "00E1"},   {"-l x", "2D78"},
};

class TerminalPresenterTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalPresenterTest, DrawsTheScreenAndDecodesEveryKeyInTmux) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxDemo demo(GetParam(), 80, 25);
  ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
  const std::string screen = demo.Dump();
  EXPECT_NE(screen.find("╔═══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Umlaute: äöüß ÄÖÜ, Rahmen ╔═╗"), std::string::npos) << screen;
  EXPECT_NE(screen.find("░░░░░░░░░║"), std::string::npos) << screen;

  int count = 0;
  for (const TypedKey& typed : kTypedKeys) {
    demo.Keys(typed.tmuxKeys);
    char expected[40];
    std::snprintf(expected, sizeof expected, "Taste %02d: %s", ++count, typed.code);
    // Each key is awaited before the next, so ESC is never read as Alt-Backspace.
    ASSERT_TRUE(demo.WaitForDump(expected)) << typed.tmuxKeys << "\n" << demo.Dump();
  }

  // The speaker is the terminal bell.
  EXPECT_FALSE(demo.BellRang());
  demo.Keys("M-b");
  demo.Keys("F9");
  ASSERT_TRUE(demo.WaitForDump("Taste 29: 4300")) << demo.Dump();
  EXPECT_TRUE(demo.BellRang());

  demo.Keys("M-x");
  ASSERT_EQ(demo.WaitForExit(), 0) << demo.Dump();
  ExpectTerminalGivenBack(demo);
}

using tmux_support::Sgr;
using tmux_support::SgrAt;

TEST_P(TerminalPresenterTest, HandsTheTerminalToAChildProgramAndTakesItBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxDemo demo(GetParam(), 80, 25);
  ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
  demo.Keys("M-s");
  ASSERT_TRUE(demo.WaitForDump("Kind laeuft, Eingabe:")) << demo.Dump();
  const std::string child = demo.Dump();
  EXPECT_EQ(child.find("KARTO Tastentest"), std::string::npos) << child;
  // The child reads a line with the terminal's own line editing and echo.
  demo.Keys("-l weiter");
  ASSERT_TRUE(demo.WaitForDump("Eingabe: weiter")) << demo.Dump();
  demo.Keys("Enter");
  // Back: the whole screen is drawn again and keys are decoded as before.
  ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
  demo.Keys("F5");
  ASSERT_TRUE(demo.WaitForDump("Taste 01: 3F00")) << demo.Dump();
  const std::string back = demo.Dump();
  EXPECT_NE(back.find("╔═══"), std::string::npos) << back;
  EXPECT_EQ(back.find("Kind"), std::string::npos) << back;
}

TEST_P(TerminalPresenterTest, ShowsBiosColoursWithTheirTerminalNumbers) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxDemo demo(GetParam(), 80, 25);
  ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
  const std::string colours = demo.DumpWithColours();
  // BIOS blue (1) is terminal colour 4, BIOS red (4) terminal colour 1; a bright
  // foreground is colour 8..15 (SGR 90..97) with 16 colours, bold with 8 (screen).
  const bool sixteen = std::string(GetParam()) != "screen";
  const struct {
    const char* text;
    uint8_t attribute;
    Sgr expected;
  } cells[] = {
      {"╔═══", 0x1E, sixteen ? Sgr{93, 44, false} : Sgr{33, 44, true}},
      {" KARTO Tastentest", 0x4F, sixteen ? Sgr{97, 41, false} : Sgr{37, 41, true}},
      {"PID ", 0x1B, sixteen ? Sgr{96, 44, false} : Sgr{36, 44, true}},
      {"░░░░░░░░░░", 0x17, Sgr{37, 44, false}},
  };
  for (const auto& cell : cells) {
    ASSERT_NE(colours.find(cell.text), std::string::npos) << cell.text;
    const Sgr sgr = SgrAt(colours, cell.text);
    EXPECT_EQ(sgr, cell.expected) << std::hex << int{cell.attribute} << std::dec << " at \""
                                  << cell.text << "\": fg " << sgr.foreground << " bg "
                                  << sgr.background << " bold " << sgr.bold;
  }
}

TEST_P(TerminalPresenterTest, WaitsWithANoticeWhileTheTerminalIsTooSmall) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxDemo demo(GetParam(), 60, 20);
  ASSERT_TRUE(demo.WaitForDump("80 × 25 Zeichen\n(jetzt 60 × 20).")) << demo.Dump();
  demo.Keys("F1");  // typed blind: dropped
  demo.Resize(80, 25);
  ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
  demo.Keys("F2");
  ASSERT_TRUE(demo.WaitForDump("Taste 01: 3C00")) << demo.Dump();
  // A resize redraws the whole screen.
  demo.Resize(81, 26);
  demo.Keys("F3");
  ASSERT_TRUE(demo.WaitForDump("Taste 02: 3D00")) << demo.Dump();
  const std::string screen = demo.Dump();
  EXPECT_NE(screen.find("KARTO Tastentest"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Taste 01: 3C00"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPresenterTest,
                         ::testing::Values("screen", "tmux-256color", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(TerminalPresenterExitTest, ExitWithThePresenterInstalledGivesTheTerminalBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxDemo demo("xterm-256color", 80, 25);
  ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
  demo.Keys("M-e");
  ASSERT_EQ(demo.WaitForExit(), 7) << demo.Dump();
  ExpectTerminalGivenBack(demo);
}

TEST(TerminalPresenterSignalTest, AFatalSignalGivesTheTerminalBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGABRT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signal));
    TmuxDemo demo("xterm-256color", 80, 25);
    ASSERT_TRUE(demo.WaitForDump("KARTO Tastentest")) << demo.Dump();
    const int pid = demo.DemoPid();
    ASSERT_GT(pid, 1) << demo.Dump();
    ASSERT_EQ(kill(pid, signal), 0);
    // The shell reports 128 + the signal: the demo ended by the signal itself.
    ASSERT_EQ(demo.WaitForExit(), 128 + signal) << demo.Dump();
    ExpectTerminalGivenBack(demo);
  }
}

// ---- Attributes to terminal colours (no terminal needed) ----

TEST(TerminalColoursTest, BiosAttributesMapToCursesColours) {
  using screen::CellLook;
  using screen::ColourDepth;
  const struct {
    uint8_t attribute;
    ColourDepth depth;
    CellLook expected;
  } cases[] = {
      {0x07, ColourDepth::kSixteen, {7, 0, false, false, false}},
      {0x1E, ColourDepth::kSixteen, {11, 4, false, false, false}},  // yellow on blue
      {0x4F, ColourDepth::kSixteen, {15, 1, false, false, false}},  // white on red
      {0x30, ColourDepth::kSixteen, {0, 6, false, false, false}},   // black on cyan
      {0x5F, ColourDepth::kSixteen, {15, 5, false, false, false}},  // on magenta
      {0x6E, ColourDepth::kSixteen, {11, 3, false, false, false}},  // on brown
      {0x09, ColourDepth::kSixteen, {12, 0, false, false, false}},  // light blue
      {0x0C, ColourDepth::kSixteen, {9, 0, false, false, false}},   // light red
      {0x02, ColourDepth::kSixteen, {2, 0, false, false, false}},   // green stays
      {0x9C, ColourDepth::kSixteen, {9, 4, false, true, false}},    // blink
      {0x1E, ColourDepth::kEight, {3, 4, true, false, false}},
      {0x74, ColourDepth::kEight, {1, 7, false, false, false}},
      {0x70, ColourDepth::kMonochrome, {7, 0, false, false, true}},
      {0x0F, ColourDepth::kMonochrome, {7, 0, true, false, false}},
      {0x87, ColourDepth::kMonochrome, {7, 0, false, true, false}},
  };
  for (const auto& c : cases) {
    const CellLook look = screen::LookOf(c.attribute, c.depth);
    EXPECT_EQ(look, c.expected) << std::hex << int{c.attribute} << " depth "
                                << static_cast<int>(c.depth) << ": fg " << std::dec
                                << look.foreground << " bg " << look.background;
  }
}

TEST(TerminalPresenterSetupTest, RefusesWhenNotOnATerminal) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run on a terminal";
  std::string error;
  EXPECT_EQ(screen::MakeTerminalPresenter(error), nullptr);
  EXPECT_NE(error.find("terminal"), std::string::npos) << error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--terminal-demo") == 0) return RunDemo();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
