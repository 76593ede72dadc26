// Launching programs and the command shell on the headless presenter: what the
// child receives, where it starts, the hand-over of the terminal and the failure
// message.
#include "launch/launch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "launch/swap.h"
#include "platform/child_program.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "platform/screen.h"
#include "readin/read_in_state.h"
#include "tests/catalogue/screen_recorder.h"
#include "tests/support/temp_drive.h"
#include "ui/palette.h"

namespace karto {
namespace {

using namespace cp437_literals;
namespace fs = std::filesystem;

constexpr screen::BiosKey kEnter = screen::kBiosEnter;
constexpr screen::BiosKey kEsc = screen::kBiosEscape;
constexpr screen::BiosKey kF2 = screen::FunctionKey(2);

class LaunchTest : public testing::TempDriveTest {
 protected:
  LaunchTest() : TempDriveTest("karto_launch") {}
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    SetPalette(1);
    auto owned = std::make_unique<testing::ScreenRecorder>();
    keys_ = owned.get();
    screen::SetPresenter(std::move(owned));
    dos::SetCurrentDrive(testing::kDriveC);
  }
  void TearDown() override {
    dos::SetRunnerLine(std::nullopt);
    unsetenv("COMSPEC");
    screen::SetPresenter(nullptr);
  }

  // An executable shell script on C: that writes its arguments, one a line, and
  // its working directory into `record`.
  void Script(const std::string& name, const std::string& record, const std::string& more = "") {
    drive_.Write(name, "#!/bin/sh\n: > '" + Host(record) + "'\nfor a in \"$@\"; do echo \"$a\" >> '" + Host(record) +
                           "'; done\npwd >> '" + Host(record) + "'\n" + more);
    fs::permissions(Host(name), fs::perms::owner_all);
  }
  std::string Record(const std::string& record) { return drive_.Read(record); }

  testing::ScreenRecorder* keys_ = nullptr;
};

TEST_F(LaunchTest, ExecutableScriptRunsDirectlyWithItsParametersSplitAtBlanks) {
  Script("show.sh", "args.txt");
  // Enter does not start it (a beep, the field stays); F2 does.
  keys_->Type("eins  zwei; $HOME `x`");
  keys_->Keys({kEnter, kF2, kEnter});  // the last one after "Beliebige Taste..."
  LaunchProgram("C:\\SHOW.SH");
  EXPECT_TRUE(keys_->Showed("Parameter :", 23));
  EXPECT_TRUE(keys_->Showed("F2-OK!  ESC-Abbruch"));
  // No shell in between: what a shell would expand arrives as typed (upper-cased
  // by the field's input mode).
  EXPECT_EQ(Record("args.txt"), "EINS\nZWEI;\n$HOME\n`X`\n" + dir_ + "\n");
  EXPECT_EQ(keys_->bells(), 1);
  EXPECT_EQ(keys_->KeysLeft(), 0u);
  EXPECT_EQ(keys_->suspends(), 1);
  EXPECT_EQ(keys_->resumes(), 1);
  EXPECT_NE(keys_->consoleText().find("Beliebige Taste..."), std::string::npos);
  // Nothing is swapped out on Linux: no swap file appears.
  EXPECT_EQ(SwapFileName().substr(0, 3), "C:\\");
  for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".SWP");
}

TEST_F(LaunchTest, EscapeStartsNothing) {
  Script("show.sh", "args.txt");
  keys_->Type("X");
  keys_->Key(kEsc);
  LaunchProgram("C:\\SHOW.SH");
  EXPECT_FALSE(HostExists("args.txt"));
  EXPECT_EQ(keys_->suspends(), 0);
}

TEST_F(LaunchTest, ChildStartsInTheHostFolderOfTheCurrentDirectoryAndItsExitStatusDoesNotMatter) {
  drive_.MakeDirectory("sub");
  Script("fails.sh", "args.txt", "exit 3\n");
  ASSERT_EQ(dos::ChangeDirectory("C:\\SUB"), dos::kOk);
  EXPECT_TRUE(RunProgram("C:\\FAILS.SH", "", "", false));
  EXPECT_EQ(Record("args.txt"), dir_ + "/sub\n");
  // On an image there is no host folder: the home folder serves.
  const std::string image = dir_ + "/disk.img";
  ASSERT_EQ(std::system(("mkfs.fat -C -F 12 " + image + " 1440 >/dev/null").c_str()), 0);
  dos::MountDrive(0, dos::MakeImageDrive(image));
  dos::SetCurrentDrive(0);
  setenv("HOME", (dir_ + "/sub").c_str(), 1);
  EXPECT_TRUE(RunProgram("C:\\FAILS.SH", "", "", false));
  EXPECT_EQ(Record("args.txt"), dir_ + "/sub\n");
  dos::MountDrive(0, nullptr);
}

TEST_F(LaunchTest, RunnerLineReceivesThePlaceholdersOneArgumentEach) {
  Script("runner.sh", "args.txt");
  drive_.Write("spiele/tetris.exe", "MZ");
  const std::string image = dir_ + "/disk.img";
  ASSERT_EQ(std::system(("mkfs.fat -C -F 12 " + image + " 1440 >/dev/null").c_str()), 0);
  dos::MountDrive(0, dos::MakeImageDrive(image));
  dos::Handle handle = dos::kNoHandle;
  ASSERT_EQ(dos::Create("A:\\GAME.COM", 0, handle), dos::kOk);
  dos::Close(handle);

  dos::SetRunnerLine(Host("runner.sh") + " {dospath} {hostpath} {drive} {params} \"-c {dospath} {params}\"");
  EXPECT_TRUE(RunProgram("C:\\SPIELE\\TETRIS.EXE", "1 2", "", false));
  EXPECT_EQ(Record("args.txt"), "C:\\SPIELE\\TETRIS.EXE\n" + Host("spiele/tetris.exe") + "\n" + dir_ + "\n1 2\n" +
                                    "-c C:\\SPIELE\\TETRIS.EXE 1 2\n" + dir_ + "\n");
  // Without parameters a word of only {params} gives no argument.
  dos::SetRunnerLine(Host("runner.sh") + " {drive} {params} {dospath}");
  EXPECT_TRUE(RunProgram("A:\\GAME.COM", "", "", false));
  EXPECT_EQ(Record("args.txt"), image + "\nA:\\GAME.COM\n" + dir_ + "\n");
  // A program on an image has no host path: a runner that needs one is refused.
  dos::SetRunnerLine(Host("runner.sh") + " {hostpath}");
  fs::remove(Host("args.txt"));
  EXPECT_FALSE(RunProgram("A:\\GAME.COM", "", "", false));
  EXPECT_FALSE(HostExists("args.txt"));
  dos::MountDrive(0, nullptr);
}

TEST_F(LaunchTest, WhatCannotStartGivesTheFailureMessage) {
  drive_.Write("prog.exe", "MZ");
  drive_.Write("readme.txt", "text");
  Script("show.sh", "args.txt");
  const std::vector<std::pair<const char*, std::function<void()>>> failures = {
      {"a DOS program without a runner line", [] {}},
      {"a runner that is not there", [] { dos::SetRunnerLine("/nonexistent/karto-runner {dospath}"); }},
  };
  for (const auto& [what, prepare] : failures) {
    SCOPED_TRACE(what);
    prepare();
    keys_->waits.clear();
    keys_->Keys({kF2, kEnter});  // the second answers the message
    LaunchProgram("C:\\PROG.EXE");
    EXPECT_TRUE(keys_->Showed("FEHLER beim Aufruf von: PROG.EXE")) << keys_->History();
    EXPECT_EQ(keys_->KeysLeft(), 0u);
  }
  EXPECT_TRUE(keys_->consoleText().empty()) << keys_->consoleText();
  // Neither an executable nor a DOS program is no program at all.
  EXPECT_FALSE(dos::IsProgramFile("C:\\README.TXT"));
  EXPECT_TRUE(dos::IsProgramFile("C:\\SHOW.SH"));
  EXPECT_TRUE(dos::IsProgramFile("C:\\PROG.EXE"));
  EXPECT_FALSE(RunProgram("C:\\README.TXT", "", "", false));
  EXPECT_FALSE(RunProgram("C:\\MISSING.EXE", "", "", false));
  EXPECT_FALSE(HostExists("args.txt"));
  EXPECT_EQ(keys_->suspends(), 1) << "only the runner that is not there got as far as the terminal";
}

TEST_F(LaunchTest, ShellRunsWithTheReturnHintAndComesBack) {
  Script("shell.sh", "shell.txt");
  setenv("COMSPEC", Host("shell.sh").c_str(), 1);
  ReadIn().treeStale = false;
  keys_->ConsoleWrite("what an earlier child left\r\n");
  OsShell("KARTO");
  EXPECT_EQ(Record("shell.txt"), dir_ + "\n");
  // The console was cleared first: the hint stands alone at its top.
  EXPECT_EQ(keys_->consoleText(), "Mit EXIT zurück zu KARTO ...\r\n"_cp);
  EXPECT_TRUE(ReadIn().treeStale) << "the shell may have changed any directory";
  EXPECT_EQ(keys_->suspends(), 1);
  EXPECT_EQ(keys_->resumes(), 1);
  setenv("COMSPEC", "/nonexistent/karto-shell", 1);
  keys_->Key(kEnter);
  OsShell("KARTO");
  EXPECT_TRUE(keys_->Showed("FEHLER bei OS-Shell!")) << keys_->History();
}

// KARTO ignores Ctrl-C and Ctrl-\ while the child runs (the child does not) and
// afterwards handles them as before.
TEST_F(LaunchTest, InterruptsDuringTheChildReachOnlyTheChild) {
  Script("intr.sh", "args.txt", "kill -INT $PPID\nkill -QUIT $PPID\necho survived >> '" + Host("args.txt") + "'\n");
  struct sigaction before {}, after {};
  sigaction(SIGINT, nullptr, &before);
  EXPECT_TRUE(RunProgram("C:\\INTR.SH", "", "", false));
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
  EXPECT_NE(Record("args.txt").find("survived"), std::string::npos);
}

}  // namespace
}  // namespace karto
