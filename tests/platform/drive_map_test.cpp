// The drive map file: parsing, the starting drive and directory, and looking it
// up where KARTO reads its files.
#include "platform/drive_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/child_program.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/printer.h"
#include "platform/program_files.h"
#include "tests/support/temp_dir.h"

namespace {

using karto::testing::TempDir;
using namespace dos;

// Runs a test with a changed environment variable and current directory.
class Environment {
 public:
  // Copies the old value into a string before setenv, since the pointer from getenv may be invalid
  // afterwards. The working directory is saved too, because tests change it after this constructor
  // has run.
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
    cwd_ = std::filesystem::current_path().string();
  }
  // Unsets a variable that did not exist before, rather than leaving it empty. It also clears the
  // mounted drives and the printer target, which are process-wide and would otherwise reach the
  // next test.
  ~Environment() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    std::filesystem::current_path(cwd_);
    UnmountAllDrives();
    SetPrinterTarget(std::nullopt);
  }

 private:
  // Kept as a pointer and not copied, so the caller must pass a name that outlives the object; the
  // tests pass string literals.
  const char* name_;
  // Empty when the variable was unset, which differs from a variable set to an empty string.
  std::optional<std::string> old_;
  std::string cwd_;
};

TEST(DriveMap, ParsesLinesAndReportsTheBadOnesByNumber) {
  const Environment home("HOME", "/home/tester");
  // Comment and blank lines count in the numbering, so the line for K: is number 7 and the second
  // A: is number 10.
  const std::string text =
      "# drives\n"
      "A: ~/disks/disk1.img    # an image\n"
      "b:/media/floppy removable\r\n"
      "\n"
      "D: relative/dir\n"
      "E: /with#hash/in name\n"
      "K: /too/far\n"
      "this is no mapping\n"
      "F:\n"
      "A: /again\n"
      "lpt1: |lp -o raw  # the spooler\n";
  std::vector<std::string> problems;
  const DriveMap map = ParseDriveMap(text, "/etc/karto", problems);
  ASSERT_EQ(map.drives.size(), 4u);
  // Drives count from 0 for A:, so D: is 3. The tilde is replaced from HOME, a relative place is
  // joined to the directory passed in, and a # inside a word belongs to the name while one after a
  // blank starts a comment.
  const struct {
    uint8_t drive;
    const char* place;
    bool removable;
  } expected[] = {{0, "/home/tester/disks/disk1.img", false},
                  {1, "/media/floppy", true},
                  {3, "/etc/karto/relative/dir", false},
                  {4, "/with#hash/in name", false}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(map.drives[i].drive, expected[i].drive);
    EXPECT_EQ(map.drives[i].place, expected[i].place);
    EXPECT_EQ(map.drives[i].removable, expected[i].removable);
  }
  EXPECT_EQ(map.printer, "|lp -o raw");
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_TRUE(problems[0].starts_with("KARTO.DRV, Zeile 7:")) << problems[0];
  EXPECT_TRUE(problems[1].starts_with("KARTO.DRV, Zeile 8:")) << problems[1];
  EXPECT_TRUE(problems[2].starts_with("KARTO.DRV, Zeile 9:")) << problems[2];
  EXPECT_TRUE(problems[3].starts_with("KARTO.DRV, Zeile 10:")) << problems[3];
}

TEST(DriveMap, RunnerLineIsTakenOnceAndSplitIntoWords) {
  const std::string text =
      "RUN: dosbox {drive} -c \"{dospath} {params}\"  # the emulator\n"
      "run: other\n"
      "RUN:\n"
      "RUN: broken \"quote\n";
  std::vector<std::string> problems;
  DriveMap map = ParseDriveMap(text, "/etc/karto", problems);
  ASSERT_TRUE(map.runner);
  std::vector<std::string> words;
  ASSERT_TRUE(SplitRunnerLine(*map.runner, words));
  EXPECT_EQ(words, (std::vector<std::string>{"dosbox", "{drive}", "-c", "{dospath} {params}"}));
  ASSERT_EQ(problems.size(), 3u);
  for (std::size_t i = 0; i < problems.size(); ++i)
    EXPECT_TRUE(problems[i].starts_with("KARTO.DRV, Zeile " + std::to_string(i + 2) + ":")) << problems[i];
  // Installing the map installs its runner, and a map without one removes it.
  InstallDriveMap(map);
  EXPECT_EQ(RunnerLine(), map.runner);
  InstallDriveMap(DriveMap{});
  EXPECT_FALSE(RunnerLine());
  // No Environment object exists in this test, so the drives mounted by InstallDriveMap are
  // removed by hand.
  UnmountAllDrives();
  // A run of blanks and tabs separates once, an empty pair of quotes is a word of its own, and
  // quotes inside a word keep its blanks without splitting it.
  const std::vector<std::pair<const char*, std::vector<std::string>>> splits = {
      {"a  b\tc", {"a", "b", "c"}}, {"\"\" x", {"", "x"}}, {"pre\"fix  mid\"post", {"prefix  midpost"}}};
  for (const auto& [line, expected] : splits) {
    EXPECT_TRUE(SplitRunnerLine(line, words)) << line;
    EXPECT_EQ(words, expected) << line;
  }
  EXPECT_FALSE(SplitRunnerLine("   ", words));
}

TEST(DriveMap, StartsInTheMappedDirectoryHoldingTheHostDirectory) {
  TempDir tree;
  tree.MakeDirectory("disks/Long Name/deeper");
  // The variable does not matter here; the object is wanted for its clean-up. Declared after the
  // tree, it is destroyed first and so leaves the temporary directory before that goes away.
  const Environment env("KARTO_UNUSED", "");
  DriveMap map;
  map.drives = {{3, tree / "disks", true}, {0, tree / "missing.img", false}};
  std::filesystem::current_path(tree / "disks/Long Name/deeper");
  InstallDriveMap(map);
  // The image of A: does not exist, yet the drive counts as mapped. IsDriveMapped counts from 0
  // for A:, while the calls below take 0 for the current drive, 1 for A: and 4 for D:.
  EXPECT_TRUE(IsDriveMapped(0));
  EXPECT_TRUE(IsDriveMapped(2));  // C: is the host root
  EXPECT_EQ(GetCurrentDrive(), 3);  // D: is longer than C:'s "/"
  std::string directory;
  ASSERT_EQ(GetCurrentDirectory(0, directory), kOk);
  EXPECT_EQ(directory, "LONGNA~1\\DEEPER");
  EXPECT_EQ(DiskCapacity(1), -1);  // A: has no diskette
  bool removable = false;
  ASSERT_EQ(IsRemovable(4, removable), kOk);
  EXPECT_TRUE(removable);  // the line said so

  std::string dosName;
  // The test creates no karto.cfg, so a name is translated without the file being there, as long
  // as its last part is a valid DOS name.
  ASSERT_TRUE(DosNameOfHostPath(tree / "disks/Long Name/karto.cfg", dosName));
  EXPECT_EQ(dosName, "D:\\LONGNA~1\\KARTO.CFG");
  ASSERT_TRUE(DosNameOfHostPath(tree / "disks", dosName));
  EXPECT_EQ(dosName, "D:\\");
  EXPECT_FALSE(DosNameOfHostPath(tree / "disks/not a dos name.cfg", dosName));

  // Without a mapped directory holding it, the host root's drive.
  map.drives = {{3, tree / "disks/Long Name", false}};
  // The tree's top lies above the mapped directory, so only C: holds it.
  std::filesystem::current_path(tree.path());
  InstallDriveMap(map);
  EXPECT_EQ(GetCurrentDrive(), 2);
}

// A zip of several images is no one diskette: the start-up names what it holds;
// a zip of one image is a diskette like any other.
TEST(DriveMap, AZipOfSeveralImagesIsNamedAtStart) {
  TempDir tree;
  tree.Write("ONE.IMG", std::string(512, 'x'));
  tree.Write("TWO.IMA", std::string(512, 'y'));
  const std::string zip = "cd '" + tree.path() + "' && zip -q -X SET.ZIP ONE.IMG TWO.IMA && zip -q -X ONE.ZIP ONE.IMG";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  tree.Write("karto.drv", "B: SET.ZIP\nD: ONE.ZIP\n");
  const Environment env("KARTO_HOME", tree.path());
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadDriveMap(problems));
  EXPECT_EQ(problems, std::vector<std::string>{"B: ZIP mit mehreren Images: ONE.IMG, TWO.IMA"});
  EXPECT_TRUE(IsDriveMapped(1));
}

TEST(DriveMap, LoadedFromTheProgramDirectory) {
  TempDir tree;
  tree.MakeDirectory("images");
  // The file name is in lower case on purpose: the lookup for KARTO.DRV has to find it on a
  // case-sensitive host.
  tree.Write("karto.drv", "A: images\nQ: nonsense\nLPT1: out.prn\n");
  const Environment env("KARTO_HOME", tree.path());
  EXPECT_EQ(ProgramDirectory(), tree.path());
  EXPECT_EQ(WritableFilesDirectory(), tree.path());
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadDriveMap(problems));
  // The bad second line is reported, but the lines around it still take effect and loading
  // succeeds.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("KARTO.DRV, Zeile 2:"));
  EXPECT_TRUE(IsDriveMapped(0));
  EXPECT_TRUE(IsDriveMapped(2));
  EXPECT_EQ(PrinterTarget(), tree / "out.prn");
  EXPECT_EQ(FindHostFile({tree.path()}, "KARTO.DRV"), tree / "karto.drv");

  // An empty program directory: no map, only C:.
  TempDir empty;
  const Environment none("KARTO_HOME", empty.path());
  std::filesystem::current_path(empty.path());
  problems.clear();
  // A missing map file returns false without reporting a problem. It also drops the earlier state:
  // A: and the printer target of the first load are gone.
  EXPECT_FALSE(LoadDriveMap(problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(IsDriveMapped(0));
  EXPECT_TRUE(IsDriveMapped(2));
  EXPECT_FALSE(PrinterTarget().has_value());
}

// Sends one print job ("x") to LPT1; its outcome.
uint16_t PrintOneJob() {
  const uint16_t error = PrintBytes("x");
  const uint16_t ended = EndPrintJob();
  return error ? error : ended;
}

TEST(DriveMap, CommandLinesNeedAFileOfTheUserThatNoOneElseMayWrite) {
  const unsigned me = ::geteuid(), stranger = me + 4711;
  const struct {
    unsigned owner, mode;
    const char* refusal;  // the start of the reason, "" when taken
  } cases[] = {{me, 0644, ""},       {me, 0600, ""},          {0, 0644, ""},
               {stranger, 0644, "Befehl abgelehnt, fremde Datei"},
               {me, 0664, "Befehl abgelehnt, andere d"},  {me, 0646, "Befehl abgelehnt, andere d"},
               {0, 0666, "Befehl abgelehnt, andere d"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
    EXPECT_TRUE(CommandRefusal(c.owner, c.mode).starts_with(c.refusal)) << CommandRefusal(c.owner, c.mode);
    EXPECT_EQ(CommandRefusal(c.owner, c.mode).empty(), *c.refusal == '\0');
  }

  // Refused, the command lines are named and left out; drives and a printer file stay.
  std::vector<std::string> problems;
  DriveMap map = ParseDriveMap("A: /x.img\nLPT1: |touch marker\nRUN: dosbox {drive}\n", "/m", problems, "nein");
  EXPECT_EQ(map.drives.size(), 1u);
  EXPECT_FALSE(map.printer);
  EXPECT_FALSE(map.runner);
  EXPECT_EQ(problems, (std::vector<std::string>{"KARTO.DRV, Zeile 2: nein: LPT1: |touch marker",
                                                "KARTO.DRV, Zeile 3: nein: RUN: dosbox {drive}"}));
  problems.clear();
  map = ParseDriveMap("LPT1: /dev/usb/lp0\n", "/m", problems, "nein");
  EXPECT_EQ(map.printer, "/dev/usb/lp0");
  EXPECT_TRUE(problems.empty());
}

// A KARTO.DRV that merely lies in the current directory (an unpacked archive, a
// stick) is not read; one the user names is, its commands only while no one else
// may change the file.
TEST(DriveMap, AStrangersMapInTheCurrentDirectoryIsReadOnlyWhenNamed) {
  TempDir home, stick;
  stick.Write("disk.img", "");
  stick.Write("KARTO.DRV", "A: disk.img\nLPT1: |cat >" + (stick / "marker") + "\n");
  const Environment env("KARTO_HOME", home.path());
  std::filesystem::current_path(stick.path());
  std::vector<std::string> problems;
  EXPECT_FALSE(LoadDriveMap(problems));
  EXPECT_EQ(problems, std::vector<std::string>{
                          "KARTO.DRV im aktuellen Verzeichnis \x81" "bergangen"});
  problems.clear();
  EXPECT_FALSE(IsDriveMapped(0));
  EXPECT_FALSE(PrinterTarget());
  EXPECT_NE(PrintOneJob(), kOk);
  EXPECT_FALSE(stick.Exists("marker"));

  // Named, and the user's alone: taken whole.
  ASSERT_EQ(::chmod((stick / "KARTO.DRV").c_str(), 0600), 0);
  ASSERT_TRUE(LoadDriveMap(problems, "KARTO.DRV"));
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(IsDriveMapped(0));
  EXPECT_EQ(PrintOneJob(), kOk);
  EXPECT_EQ(stick.Read("marker"), "x");
  std::filesystem::remove(stick / "marker");

  // Named, but others may write it: the drives, not the command.
  ASSERT_EQ(::chmod((stick / "KARTO.DRV").c_str(), 0664), 0);
  ASSERT_TRUE(LoadDriveMap(problems, stick / "KARTO.DRV"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("KARTO.DRV, Zeile 2: Befehl abgelehnt, andere d")) << problems[0];
  EXPECT_TRUE(IsDriveMapped(0));
  EXPECT_FALSE(PrinterTarget());
  EXPECT_NE(PrintOneJob(), kOk);
  EXPECT_FALSE(stick.Exists("marker"));

  // A named map that is not there is named, and only C: is installed.
  problems.clear();
  EXPECT_FALSE(LoadDriveMap(problems, stick / "none.drv"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "KARTO.DRV nicht lesbar: " + (stick / "none.drv"));
  EXPECT_FALSE(IsDriveMapped(0));
  EXPECT_TRUE(IsDriveMapped(2));
}

}  // namespace
