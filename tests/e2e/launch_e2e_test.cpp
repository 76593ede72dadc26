// The command shell from the real KARTO in tmux: Sonstiges, Betriebssystem, a
// command in the shell, EXIT, and KARTO's screen again, with the terminal modes
// as they were.
#include "tests/e2e/karto_fixture.h"

namespace karto_e2e {
namespace {

using tmux_support::TmuxSession;

TEST_F(KartoTest, BetriebssystemRunsTheShellAndComesBack) {
  if (!tmux_support::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // The tmux server started for this test hands its environment to the pane.
  setenv("COMSPEC", "/bin/sh", 1);
  TmuxSession& s = StartDesktop();
  s.Keys("S");
  ASSERT_TRUE(s.WaitFor("Betriebssystem")) << s.Dump();
  s.Keys("B");
  ASSERT_TRUE(s.WaitForDump("Mit EXIT zurück zu KARTO ...")) << s.Dump();
  s.Text("stty -g > " + (root_ / "work" / "stty.shell").string() + "; echo shell ran in $(pwd)");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitForDump("shell ran in ")) << s.Dump();
  s.Text("exit");
  s.Keys("Enter");
  // KARTO's screen again, with the Sonstiges pull-down still open on it.
  ASSERT_TRUE(s.WaitFor("Aktive Datei:")) << s.Dump();
  ASSERT_TRUE(s.WaitFor("Betriebssystem")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  EXPECT_EQ(Quit(), 0);
  unsetenv("COMSPEC");
  // The shell got the terminal as KARTO had found it, and got it back the same.
  const std::string before = ReadFile(root_ / "work" / "stty.before");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(ReadFile(root_ / "work" / "stty.shell"), before);
  EXPECT_EQ(ReadFile(root_ / "work" / "stty.after"), before);
}

}  // namespace
}  // namespace karto_e2e
