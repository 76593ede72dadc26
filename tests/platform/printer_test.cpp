// LPT1 to a file, to a device, to a command per job, and without a target.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>

#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/screen.h"
#include "tests/support/temp_dir.h"

namespace {

using karto::testing::TempDir;
using namespace dos;

class Printer : public ::testing::Test {
 protected:
  void TearDown() override { SetPrinterTarget(std::nullopt); }
  TempDir tree;
};

const std::string kJob = "\x1B@Hello\r\n\x0F\xE1\x00\x0C";

TEST_F(Printer, WithoutTargetNotReadyAsOffline) {
  SetPrinterTarget(std::nullopt);
  EXPECT_NE(PrinterBiosStatus(), 0x90);
  EXPECT_EQ((PrinterPortStatus() & 0xF8) ^ 0x48, 0x18);  // the "(OFFLINE ?)" reason
  EXPECT_EQ(PrintBytes("x"), kNotReady);
  SetPrinterTarget(tree / "out.prn");
  EXPECT_EQ(PrinterBiosStatus(), 0x90);
}

TEST_F(Printer, FileTargetGetsEveryJobAppendedExactly) {
  const std::string job(kJob.data(), kJob.size() + 1);  // with the NUL byte
  tree.Write("out.prn", "before|");
  SetPrinterTarget(tree / "out.prn");
  ASSERT_EQ(PrintBytes(job), kOk);
  ASSERT_EQ(EndPrintJob(), kOk);
  ASSERT_EQ(BeginPrintJob(), kOk);
  ASSERT_EQ(PrintBytes("second"), kOk);
  ASSERT_EQ(EndPrintJob(), kOk);
  EXPECT_EQ(tree.Read("out.prn"), "before|" + job + "second");
  SetPrinterTarget(tree / "no/such/dir/out.prn");
  EXPECT_NE(PrinterBiosStatus(), 0x90);
  EXPECT_EQ((PrinterPortStatus() & 0xF8) ^ 0x48, 0x18);
  EXPECT_EQ(PrintBytes("x"), kWriteFault);
  SetPrinterTarget("/dev/null");  // a device
  EXPECT_EQ(PrinterBiosStatus(), 0x90);
  EXPECT_EQ(PrintBytes(job), kOk);
  EXPECT_EQ(EndPrintJob(), kOk);
}

TEST_F(Printer, CommandIsStartedPerJobAndGetsTheJobOnItsInput) {
  SetPrinterTarget("|cat >> '" + (tree / "spool") + "'; echo end >> '" + (tree / "spool") + "'");
  ASSERT_EQ(PrintBytes(kJob), kOk);
  ASSERT_EQ(PrintBytes("more"), kOk);
  ASSERT_EQ(EndPrintJob(), kOk);
  EXPECT_EQ(tree.Read("spool"), kJob + "moreend\n");
  ASSERT_EQ(PrintBytes("two"), kOk);
  ASSERT_EQ(EndPrintJob(), kOk);
  EXPECT_EQ(tree.Read("spool"), kJob + "moreend\ntwoend\n");
  EXPECT_EQ(EndPrintJob(), kOk);  // no job open
}

TEST_F(Printer, FailingCommandIsReportedAndNeverEndsKarto) {
  SetPrinterTarget("|exit 3");
  ASSERT_EQ(BeginPrintJob(), kOk);
  const std::string big(1 << 20, 'x');  // more than a pipe holds: the reader is gone
  uint16_t written = kOk;
  for (int i = 0; i < 4 && written == kOk; ++i) written = PrintBytes(big);
  EXPECT_EQ(written, kWriteFault);
  EXPECT_EQ(EndPrintJob(), kWriteFault);
}

TEST_F(Printer, DeviceNamesOpenThePrinterAndNul) {
  tree.MakeDirectory("c");
  MountDrive(2, MakeDirectoryDrive(tree / "c"));
  SetCurrentDrive(2);
  SetPrinterTarget(tree / "out.prn");
  Handle h = kNoHandle;
  uint32_t n = 0;
  ASSERT_EQ(Create("LPT1", 0, h), kOk);
  ASSERT_EQ(Write(h, kJob.data(), static_cast<uint32_t>(kJob.size()), n), kOk);
  EXPECT_EQ(n, kJob.size());
  ASSERT_EQ(Close(h), kOk);  // ends the job
  EXPECT_EQ(tree.Read("out.prn"), kJob);
  ASSERT_EQ(Open("C:\\prn.txt", OpenMode::kWrite, h), kOk);  // any directory and extension
  ASSERT_EQ(Write(h, "!", 1, n), kOk);
  Close(h);
  ASSERT_EQ(Create("NUL", 0, h), kOk);
  ASSERT_EQ(Write(h, "gone", 4, n), kOk);
  EXPECT_EQ(n, 4u);
  Close(h);
  EXPECT_EQ(tree.Read("out.prn"), kJob + "!");
  EXPECT_TRUE(std::filesystem::is_empty(tree / "c"));  // no host file named like a device
  SetPrinterTarget(std::nullopt);
  ASSERT_EQ(Open("LPT1", OpenMode::kWrite, h), kOk);
  EXPECT_EQ(Write(h, "x", 1, n), kNotReady);
  Close(h);
  UnmountAllDrives();
}

// A print command writes its text through one handle and its codes through another;
// the job it began must outlive both, or a "|command" would run once per handle.
TEST_F(Printer, ExplicitJobOutlivesTheHandlesOpenedOnIt) {
  tree.MakeDirectory("c");
  MountDrive(2, MakeDirectoryDrive(tree / "c"));
  SetCurrentDrive(2);
  const std::string spool = tree / "spool";
  SetPrinterTarget("|cat >> '" + spool + "'; echo end >> '" + spool + "'");
  ASSERT_EQ(BeginPrintJob(), kOk);
  uint32_t n = 0;
  for (const char* text : {"text", "codes"}) {
    Handle h = kNoHandle;
    ASSERT_EQ(Open("LPT1", OpenMode::kWrite, h), kOk);
    ASSERT_EQ(Write(h, text, 4, n), kOk);
    ASSERT_EQ(Close(h), kOk);
  }
  ASSERT_EQ(EndPrintJob(), kOk);
  EXPECT_EQ(tree.Read("spool"), "textcodeend\n");
  // Without an explicit job each handle's close is the end of a job again.
  Handle h = kNoHandle;
  ASSERT_EQ(Open("LPT1", OpenMode::kWrite, h), kOk);
  ASSERT_EQ(Write(h, "solo", 4, n), kOk);
  ASSERT_EQ(Close(h), kOk);
  EXPECT_EQ(tree.Read("spool"), "textcodeend\nsoloend\n");
  UnmountAllDrives();
}

// A job announced and ended without a byte is no job: no command starts, no file
// target is touched (a print cancelled before its first line).
TEST_F(Printer, AnnouncedJobWithoutBytesReachesNoTarget) {
  SetPrinterTarget("|touch '" + (tree / "started") + "'");
  ASSERT_EQ(BeginPrintJob(), kOk);
  EXPECT_EQ(EndPrintJob(), kOk);
  EXPECT_FALSE(std::filesystem::exists(tree / "started"));
  SetPrinterTarget(tree / "out.prn");
  ASSERT_EQ(BeginPrintJob(), kOk);
  EXPECT_EQ(EndPrintJob(), kOk);
  EXPECT_FALSE(std::filesystem::exists(tree / "out.prn"));
}

// Print commands that do not end: ESC while the printer waits ends the command and
// every child it started; a command that only lingers after its input closed is
// reported instead of waited for.
class HangingPrintCommand : public Printer {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<screen::HeadlessPresenter>();
    keys_ = owned.get();
    screen::SetPresenter(std::move(owned));
    SetPrintEndWait(std::chrono::milliseconds(200));
  }
  void TearDown() override {
    SetPrintEndWait(std::chrono::milliseconds(5000));
    Printer::TearDown();
    screen::SetPresenter(nullptr);
  }
  // The pid a command wrote into the file "pid", once it is there.
  pid_t WrittenPid() {
    for (int i = 0; i < 400; ++i) {
      std::ifstream in(tree / "pid");
      pid_t pid = 0;
      if (in >> pid && pid > 0) return pid;
      ::usleep(10000);
    }
    return 0;
  }
  static bool Gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
      if (::kill(pid, 0) != 0) return true;
      ::usleep(10000);
    }
    return false;
  }
  screen::HeadlessPresenter* keys_ = nullptr;
};

TEST_F(HangingPrintCommand, EscapeWhileAWriteWaitsEndsTheCommandAndItsChildren) {
  // The child sleeps and never reads: the pipe fills and the write must wait.
  SetPrinterTarget("|sleep 60 & echo $! > '" + (tree / "pid") + "'; wait");
  ASSERT_EQ(BeginPrintJob(), kOk);
  ASSERT_EQ(PrintBytes("x"), kOk);
  const pid_t sleeper = WrittenPid();
  ASSERT_GT(sleeper, 0);
  keys_->Push(screen::kBiosEscape);
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(PrintBytes(big), kPrintCancelled);
  EXPECT_TRUE(Gone(sleeper));
  EXPECT_EQ(EndPrintJob(), kOk);  // nothing left of the job
}

TEST_F(HangingPrintCommand, CommandRunningAfterItsInputClosedIsReportedNotAwaited) {
  SetPrinterTarget("|cat > /dev/null; echo $$ > '" + (tree / "pid") + "'; exec sleep 60");
  ASSERT_EQ(PrintBytes("job"), kOk);
  EXPECT_EQ(EndPrintJob(), kPrintCommandRunning);
  const pid_t lingering = WrittenPid();
  ASSERT_GT(lingering, 0);
  EXPECT_EQ(::kill(lingering, 0), 0) << "left to finish on its own";
  ::kill(lingering, SIGKILL);
}

TEST_F(HangingPrintCommand, EscapeWhileTheEndWaitsEndsTheCommand) {
  SetPrintEndWait(std::chrono::milliseconds(60000));
  SetPrinterTarget("|echo $$ > '" + (tree / "pid") + "'; cat > /dev/null; exec sleep 60");
  ASSERT_EQ(PrintBytes("job"), kOk);
  const pid_t sleeper = WrittenPid();
  ASSERT_GT(sleeper, 0);
  keys_->Push(screen::kBiosEscape);
  EXPECT_EQ(EndPrintJob(), kPrintCancelled);
  EXPECT_TRUE(Gone(sleeper));
}

}  // namespace
