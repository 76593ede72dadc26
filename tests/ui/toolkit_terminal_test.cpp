// The toolkit in a real terminal: the test binary runs a small demo of its own
// (--toolkit-demo) under tmux with the terminal presenter — a menu chosen once
// with the arrows and once by hot key, then an input box — types with send-keys
// and reads the screen back. The same demo run headless with the same keys gives
// the screen the terminal must show at every key wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/terminal_colours.h"
#include "tests/support/terminal_demo.h"
#include "tests/support/tmux_session.h"
#include "ui/line_editor.h"
#include "ui/menu.h"
#include "ui/palette.h"
#include "ui/window.h"

using namespace cp437_literals;

namespace {

// ---- The demo ----

constexpr int kMenuX = 12, kMenuY = 5, kMenuWidth = 16;
constexpr int kBoxX = 20, kBoxY = 10, kFieldWidth = 30;

karto::MenuRecord DemoMenu() {
  karto::MenuRecord menu;
  karto::StartMenu(menu, " Sortieren ", kMenuX, kMenuY, kMenuWidth, 5);
  const char* entries[] = {"~D~iskettennamen", "Datei-~N~amen", "Datei-~G~röße", "Datei-~Z~eit",
                           "~A~rchive"};
  for (int i = 0; i < 5; ++i)
    karto::SetMenuEntry(menu, i + 1, karto::MarkedText(cp437::FromUtf8(entries[i])));
  return menu;
}

struct DemoResult {
  int byArrows = 0;
  int byHotKey = 0;
  std::string text;  // CP437
  int editResult = -1;
};

// Runs on whatever presenter is installed.
DemoResult RunToolkitDemo() {
  karto::CloseAllWindows();
  karto::InitScreen();
  karto::SetPalette(1);
  screen::ResetVideo();
  karto::FillArea(1, 1, screen::kColumns, screen::kRows, karto::Attr(karto::attrDesktop), 0xB1);

  DemoResult result;
  const karto::MenuRecord menu = DemoMenu();
  result.byArrows = 1;
  karto::RunMenu(menu, true, result.byArrows);
  karto::CloseWindow();
  result.byHotKey = result.byArrows;
  karto::RunMenu(menu, true, result.byHotKey);
  karto::CloseWindow();

  karto::OpenWindow(kBoxX, kBoxY, kBoxX + kFieldWidth + 3, kBoxY + 4,
                    karto::Attr(karto::attrInput), true, true);
  karto::WriteAt(kBoxX + 2, kBoxY + 1, karto::Attr(karto::attrInput), "Name der Diskette:");
  karto::EditLine(kBoxX + 2, kBoxY + 2, kFieldWidth, karto::Attr(karto::attrField), result.text,
                  result.editResult, karto::kInputAny);
  karto::CloseAllWindows();
  return result;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char part[4];
    std::snprintf(part, sizeof part, "%s%02X", out.empty() ? "" : " ", b);
    out += part;
  }
  return out;
}

// What the demo prints once it has given the screen back.
std::string ResultLines(const DemoResult& result) {
  return "Menü: " + std::to_string(result.byArrows) + ", " + std::to_string(result.byHotKey) +
         "\nEingabe: " + cp437::ToUtf8(result.text) + "\nBytes: " + Hex(result.text) +
         "\nEnde: " + std::to_string(result.editResult) + "\n";
}

int RunDemoInTerminal() {
  if (!tmux_support::InstallTerminalPresenter()) return 2;
  const DemoResult result = RunToolkitDemo();
  screen::SetPresenter(nullptr);  // gives the terminal back
  std::fputs(ResultLines(result).c_str(), stdout);
  return 0;
}

// ---- The test side ----

// Keeps the screen at every key wait.
class RecordingPresenter : public screen::HeadlessPresenter {
 public:
  screen::BiosKey WaitKey() override {
    screens.push_back(screen::Video());
    return HeadlessPresenter::WaitKey();
  }
  std::vector<screen::VideoMemory> screens;
};

// One key of the demo: as tmux types it and as the headless run gets it.
struct Step {
  const char* tmuxKeys;
  screen::BiosKey key;
};

screen::BiosKey Character(std::string_view utf8) {
  return screen::CharacterKey(static_cast<uint8_t>(cp437::FromUtf8(utf8).at(0)));
}

const Step kSteps[] = {
    {"Down", screen::kBiosDown},   {"Down", screen::kBiosDown},
    {"Up", screen::kBiosUp},       {"Enter", screen::kBiosEnter},  // entry 2
    {"-l g", Character("g")},                                      // entry 3 at once
    {"-l M", Character("M")},     {"-l ä", Character("ä")},
    {"-l u", Character("u")},     {"-l s", Character("s")},
    {"-l e", Character("e")},     {"-l x", Character("x")},
    {"BSpace", screen::kBiosBackspace}, {"Enter", screen::kBiosEnter},
};
constexpr int kMenuSteps = 5;  // key waits of the two menus

struct Headless {
  DemoResult result;
  std::vector<screen::VideoMemory> screens;  // one per step
};

Headless RunHeadless() {
  auto owned = std::make_unique<RecordingPresenter>();
  RecordingPresenter& presenter = *owned;
  for (const Step& step : kSteps) presenter.Push(step.key);
  screen::SetPresenter(std::move(owned));
  Headless run;
  run.result = RunToolkitDemo();
  run.screens = presenter.screens;
  screen::SetPresenter(nullptr);
  return run;
}

std::vector<std::string> ExpectedRows(const screen::VideoMemory& video) {
  std::vector<std::string> rows{""};
  for (int row = 1; row <= screen::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= screen::kColumns; ++column)
      text += cp437::GlyphToUtf8(video.Char(column, row));
    rows.push_back(text);
  }
  return rows;
}

// Trailing blanks cut: a terminal may clear a line end instead of writing blanks.
std::vector<std::string> WithoutTrailingBlanks(std::vector<std::string> rows) {
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

std::string RowsText(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 1; i < rows.size(); ++i) text += rows[i] + "\n";
  return text;
}

// The SGR colours tmux shows for a BIOS attribute on a 16-colour terminal.
tmux_support::Sgr SgrOf(uint8_t attribute) {
  const screen::CellLook look = screen::LookOf(attribute, screen::ColourDepth::kSixteen);
  return {look.foreground < 8 ? 30 + look.foreground : 90 + look.foreground - 8,
          40 + look.background, false};
}

std::string Describe(const tmux_support::Sgr& sgr) {
  return "fg " + std::to_string(sgr.foreground) + " bg " + std::to_string(sgr.background) +
         (sgr.bold ? " bold" : "");
}

class ToolkitTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_support::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<TmuxSession>(
        std::filesystem::temp_directory_path(),
        "TERM=xterm-256color " + tmux_support::Quote(tmux_support::SelfExecutable()) +
            " --toolkit-demo");
  }

  // Waits until the terminal shows exactly the headless screen.
  ::testing::AssertionResult Shows(const screen::VideoMemory& video) {
    const std::vector<std::string> expected = WithoutTrailingBlanks(ExpectedRows(video));
    const auto shown = [&] { return WithoutTrailingBlanks(session_->Utf8Rows()); };
    if (tmux_support::Poll(20, [&] { return shown() == expected; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected:\n" << RowsText(expected) << "shown:\n"
                                         << RowsText(shown());
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(ToolkitTerminalTest, MenuAndInputBoxWorkInARealTerminal) {
  const Headless headless = RunHeadless();
  ASSERT_EQ(headless.screens.size(), std::size(kSteps));
  // Down, Down, Up and Enter choose entry 2; the hot key of "Datei-Größe" entry 3
  // without Enter; the umlaut arrives as CP437 and Backspace takes the "x" back.
  EXPECT_EQ(headless.result.byArrows, 2);
  EXPECT_EQ(headless.result.byHotKey, 3);
  EXPECT_EQ(headless.result.text, "Mäuse"_cp);
  EXPECT_EQ(headless.result.editResult, karto::kEditEnter);

  ASSERT_TRUE(session_->WaitFor("Diskettennamen")) << session_->Dump();
  const std::vector<std::string> menu = session_->Rows();
  const int right = kMenuX + kMenuWidth + 2;
  const std::string top = menu[kMenuY].substr(kMenuX - 2, right - kMenuX + 2);
  EXPECT_TRUE(top.starts_with("\xDA\xC4") && top.ends_with("\xC4\xBF") &&
              top.find("\xC4 Sortieren \xC4") != std::string::npos)
      << session_->Dump();
  const std::string entries[] = {"Diskettennamen", "Datei-Namen", std::string("Datei-Größe"_cp),
                                 "Datei-Zeit", "Archive"};
  for (int i = 1; i <= 5; ++i) {
    const std::string expected =
        "\xB3 " + entries[i - 1] + std::string(kMenuWidth - entries[i - 1].size(), ' ') + " \xB3";
    EXPECT_EQ(menu[kMenuY + i].substr(kMenuX - 2, right - kMenuX + 2), expected) << "entry " << i;
  }
  EXPECT_EQ(menu[kMenuY + 6].substr(kMenuX - 2, right - kMenuX + 2),
            "\xC0" + std::string(kMenuWidth + 2, '\xC4') + "\xD9");

  // The highlight in colour: the bar on entry 1, then on entry 2 after Down.
  const tmux_support::Sgr selected = SgrOf(karto::Attr(karto::attrSelected));
  const tmux_support::Sgr normal = SgrOf(karto::Attr(karto::attrNormal));
  for (const auto& [keys, highlighted, plain] :
       {std::tuple{"", "iskettennamen", "Datei-"}, std::tuple{"Down", "Datei-", "iskettennamen"}}) {
    SCOPED_TRACE(keys);
    if (*keys) session_->Keys(keys);
    ASSERT_TRUE(Shows(headless.screens[*keys ? 1 : 0]));
    const std::string colours = session_->DumpWithColours();
    ASSERT_NE(colours.find(highlighted), std::string::npos) << colours;
    ASSERT_NE(colours.find(plain), std::string::npos) << colours;
    EXPECT_EQ(tmux_support::SgrAt(colours, highlighted), selected)
        << Describe(tmux_support::SgrAt(colours, highlighted));
    EXPECT_EQ(tmux_support::SgrAt(colours, plain), normal)
        << Describe(tmux_support::SgrAt(colours, plain));
  }

  // Every further key: the terminal shows what the toolkit drew.
  for (std::size_t step = 1; step + 1 < std::size(kSteps); ++step) {
    session_->Keys(kSteps[step].tmuxKeys);
    ASSERT_TRUE(Shows(headless.screens[step + 1])) << "after " << kSteps[step].tmuxKeys;
    if (static_cast<int>(step) + 1 == kMenuSteps) {
      EXPECT_EQ(session_->Dump().find("Sortieren"), std::string::npos) << "menu closed";
    }
  }
  const std::vector<std::string> box = session_->Utf8Rows();
  EXPECT_NE(box[kBoxY + 1].find("Name der Diskette:"), std::string::npos) << session_->Dump();
  EXPECT_NE(box[kBoxY + 2].find("Mäuse" + std::string(kFieldWidth - 5, ' ')), std::string::npos)
      << session_->Dump();

  session_->Keys("Enter");
  ASSERT_EQ(session_->WaitForExit(), 0) << session_->Dump();
  const std::string after = session_->Dump();
  EXPECT_NE(after.find(ResultLines(headless.result)), std::string::npos) << after;
  EXPECT_NE(after.find("Bytes: " + Hex("Mäuse"_cp)), std::string::npos) << after;
  EXPECT_EQ(after.find("Name der Diskette:"), std::string::npos) << after;
  EXPECT_FALSE(session_->AlternateScreen());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--toolkit-demo") == 0) return RunDemoInTerminal();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
