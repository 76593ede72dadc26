// The command shell and a program launch from the real KARTO in tmux: Sonstiges,
// Betriebssystem, a command in the shell, EXIT and KARTO's screen again; "Aufruf"
// in the file manager through the runner line; the terminal modes as they were.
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
  EXPECT_TRUE(s.WaitForRow(1, "Mit EXIT zur\x81" "ck zu KARTO ...")) << s.Dump();
  s.Text("stty -g > " + (root_ / "work" / "stty.shell").string() + "; echo shell ran in $(pwd)");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitForDump("shell ran in ")) << s.Dump();
  s.Text("exit");
  s.Keys("Enter");
  // KARTO's screen again, with the Sonstiges pull-down still open on it.
  ASSERT_TRUE(s.WaitFor("Aktive Datei:")) << s.Dump();
  ASSERT_TRUE(s.WaitFor("Betriebssystem")) << s.Dump();
  // Once more: the shell's screen is cleared, its first row is the hint, and
  // nothing of the first shell stands above or below it.
  s.Keys("B");
  ASSERT_TRUE(s.WaitForDump("Mit EXIT zurück zu KARTO ...")) << s.Dump();
  EXPECT_TRUE(s.WaitForRow(1, "Mit EXIT zur\x81" "ck zu KARTO ...")) << s.Dump();
  EXPECT_EQ(s.Dump().find("shell ran in "), std::string::npos) << s.Dump();
  s.Text("exit");
  s.Keys("Enter");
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

// From the file manager: "Aufruf" on a DOS program of C:, with a parameter, runs
// the runner line of the drive map; its output stays until a key, then the panel
// is back.
TEST_F(KartoTest, FileManagerStartsADosProgramThroughTheRunnerLine) {
  if (!tmux_support::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const fs::path runner = root_ / "runner.sh";
  std::ofstream(runner) << "#!/bin/sh\nstty -g > " << (root_ / "work" / "stty.runner").string()
                        << "\nfor a in \"$@\"; do echo \"$a\"; done > " << (root_ / "work" / "runner.args").string()
                        << "\necho RUNNER DONE\n";
  fs::permissions(runner, fs::perms::owner_all);
  std::ofstream(root_ / "c" / "PROG.EXE") << "MZ";
  WriteDriveMap("C: " + (root_ / "c").string() + "\nRUN: " + runner.string() + " {dospath} {drive} {params}\n");
  TmuxSession& s = StartDesktop();
  s.Keys("D");
  ASSERT_TRUE(s.WaitFor("Extra")) << s.Dump();
  s.Keys("E");
  ASSERT_TRUE(s.WaitFor("Dateimanager")) << s.Dump();
  s.Keys("D");
  ASSERT_TRUE(s.WaitFor("DATEIMANAGER")) << s.Dump();
  s.Keys("F6");
  ASSERT_TRUE(s.WaitFor("Wechseln nach")) << s.Dump();
  s.Keys("C");
  ASSERT_TRUE(s.WaitFor("PROG    .EXE")) << s.Dump();
  s.Text("p");
  s.Keys("M-o");
  ASSERT_TRUE(s.WaitFor("Aufruf: PROG.EXE")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(s.WaitFor("Parameter :")) << s.Dump();
  s.Text("eins");
  s.Keys("F2");
  ASSERT_TRUE(s.WaitForDump("RUNNER DONE")) << s.Dump();
  ASSERT_TRUE(s.WaitForDump("Beliebige Taste...")) << s.Dump();
  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("F2-Zeigen F3/9-Verz.")) << s.Dump();
  EXPECT_EQ(ReadFile(root_ / "work" / "runner.args"), "C:\\PROG.EXE\n" + (root_ / "c").string() + "\nEINS\n");
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("Anlegen")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  EXPECT_EQ(Quit(), 0);
  const std::string before = ReadFile(root_ / "work" / "stty.before");
  EXPECT_EQ(ReadFile(root_ / "work" / "stty.runner"), before);
  EXPECT_EQ(ReadFile(root_ / "work" / "stty.after"), before);
}

}  // namespace
}  // namespace karto_e2e
