// The wandler program itself: console bytes, key wait and exit codes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/convert/convert_fixture.h"

namespace karto {
namespace {

using testing::ConvertTest;

// Starts the built wandler as a child process in the fixture's directory and compares its output
// and exit code with fixed values. SetUp writes the drive map first; each test then calls Run with
// arguments and key input and judges the returned Outcome. In the second test the three runs build
// on each other's files.
struct Outcome {
  // Stays -1 when nothing was run or a signal ended the child, so it matches none of the expected
  // codes.
  int exitCode = -1;
  std::string out;  // standard output as the terminal receives it (UTF-8)
};

class WandlerProgram : public ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    std::ofstream(Host("KARTO.DRV")) << "C: " << dir_ << "\n";
  }

  // Runs the real program in the test directory with the drive map there, stdin
  // fed with `input` and then closed.
  Outcome Run(const std::vector<std::string>& arguments, const std::string& input = "") {
    const std::string program = std::string(KARTO_BINARY_DIR) + "/convert/wandler";
    Outcome outcome;
    if (access(program.c_str(), X_OK) != 0) {
      ADD_FAILURE() << program << " is not built";
      return outcome;
    }
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return outcome;
    const pid_t child = fork();
    if (child == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      // A write end left open here would keep the child's own standard input from ever reaching
      // end of file.
      close(in[1]);
      close(out[0]);
      // 125 and 126 tell a failed chdir or execv apart from the 0 and 1 expected of wandler.
      if (chdir(dir_.c_str()) != 0) _exit(125);
      setenv("KARTO_HOME", dir_.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(126);
    }
    close(in[0]);
    // Without this close the read loop below would never end, since the parent itself would still
    // hold the write end.
    close(out[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) ADD_FAILURE();
    close(in[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
      outcome.out.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    // Reaped only after the output is drained: a child blocked on a full pipe would never exit.
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
  }
};

TEST_F(WandlerProgram, UsageLineForOneOrThreeParameters) {
  const std::string usage =
      "Beim Dateischließen...\n\n\aAufruf: WANDLER  Dateiname-alt  Dateiname-neu\n\n";
  for (const auto& arguments : {std::vector<std::string>{"ALT"},
                                std::vector<std::string>{"ALT", "NEU", "MEHR"}}) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, usage);
  }
}

TEST_F(WandlerProgram, ConvertsAndAsksBeforeOverwriting) {
  MakeOldCatalogue("ALT", {"EINS", "ZWEI"}, {{"EINS", "A", "B"}});
  Outcome outcome = Run({"alt", "neu"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, "Beim Dateischließen...\n");
  RecordFile* disks = OpenNew(kDiskTableKind, "NEU");
  ASSERT_NE(disks, nullptr);
  EXPECT_EQ(RecordsInUse(disks), 2);
  CloseRecordFile(disks);
  ReleasePageCache();

  const auto before = HostBytes("NEU.DSD");
  // ESC cancels: exit code 1, no closing line, and NEU.DSD keeps its bytes.
  outcome = Run({"alt", "neu"}, "\x1b");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out,
            "\a\nACHTUNG! Datei NEU.DSD wird überschrieben!\n\n"
            "Programm abbrechen mit <ESC>, weiter mit beliebiger Taste ...\n");
  EXPECT_EQ(HostBytes("NEU.DSD"), before);

  outcome = Run({"alt", "neu"}, "j");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.out.find("Beim Dateischließen...\n"), std::string::npos);
}

}  // namespace
}  // namespace karto
