// A launch in a real terminal: the test binary runs a small demo of its own
// (--launch-demo) under tmux with the terminal presenter. The child gets the
// terminal in the modes KARTO found it in, its output stays readable until a key,
// and KARTO's screen comes back; the modes are the same at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "launch/launch.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/screen.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_demo.h"
#include "tests/support/tmux_session.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace {

using tmux_support::TmuxSession;

// ---- The demo: C: is the given folder; SHOW.SH is launched from a drawn screen.
int RunLaunchDemo(const char* folder) {
  dos::MountDrive(2, dos::MakeDirectoryDrive(folder));
  dos::SetCurrentDrive(2);
  if (!tmux_support::InstallTerminalPresenter()) return 2;
  karto::SetPalette(1);
  karto::FillArea(1, 1, 80, 25, 0x17, ' ');
  karto::WriteAt(30, 5, 0x1E, "DEMO-BILDSCHIRM");
  karto::LaunchProgram("C:\\SHOW.SH");
  screen::RefreshNow();
  const bool back = screen::HeadlessPresenter::RowText(5).find("DEMO-BILDSCHIRM") != std::string::npos;
  screen::BiosReadKey();  // the test reads the screen before this key
  screen::SetPresenter(nullptr);
  std::printf("DEMO ENDE %s\n", back ? "ja" : "nein");
  return 0;
}

TEST(LaunchTerminal, ChildGetsTheTerminalAndKartoTakesItBack) {
  if (!tmux_support::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  karto::testing::TempDir temp("karto_launch_terminal");
  const std::string dir = temp.path();
  temp.Write("show.sh", "#!/bin/sh\nstty -g > '" + dir + "/stty.child'\necho \"CHILD SAW: $*\"\n");
  std::filesystem::permissions(dir + "/show.sh", std::filesystem::perms::owner_all);
  TmuxSession session(dir, "stty -g > stty.before; TERM=xterm-256color " +
                               tmux_support::Quote(tmux_support::SelfExecutable()) + " --launch-demo " +
                               tmux_support::Quote(dir) + "; stty -g > stty.after");
  ASSERT_TRUE(session.WaitFor("Parameter :")) << session.Dump();
  session.Text("abc def");
  session.Keys("F2");
  ASSERT_TRUE(session.WaitForDump("CHILD SAW: ABC DEF")) << session.Dump();
  ASSERT_TRUE(session.WaitForDump("Beliebige Taste...")) << session.Dump();
  session.Keys("x");
  ASSERT_TRUE(session.WaitFor("DEMO-BILDSCHIRM")) << session.Dump();
  EXPECT_EQ(session.Dump().find("CHILD SAW"), std::string::npos) << "KARTO's screen covers the child's again";
  session.Keys("Enter");
  ASSERT_EQ(session.WaitForExit(), 0) << session.Dump();
  EXPECT_NE(session.Dump().find("DEMO ENDE ja"), std::string::npos) << session.Dump();
  const std::string before = temp.Read("stty.before");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(temp.Read("stty.child"), before);
  EXPECT_EQ(temp.Read("stty.after"), before);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--launch-demo") == 0) return RunLaunchDemo(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
