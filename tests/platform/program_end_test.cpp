// The one end of the program: the exit code is the caller's, and the console lines
// are written (as UTF-8) after the terminal is given back.
#include "platform/program_end.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

TEST(ProgramEnd, ExitCodeIsTheCallersAndTheLinesReachTheConsole) {
  struct Case {
    int exitCode;
    std::string cp437Line;
    std::string shown;  // as the console shows it
  };
  const Case cases[] = {
      {0, "WIN_FEHLER: 4 8", "WIN_FEHLER: 4 8"},
      {1, "Schl\x81ssel defekt", "Schl\xC3\xBCssel defekt"},
  };
  for (const Case& c : cases) {
    // The death test reads stderr, so the child's console output is sent there.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          screen::EndProgram(c.exitCode, {c.cp437Line});
        },
        ::testing::ExitedWithCode(c.exitCode), c.shown)
        << c.exitCode;
  }
}

}  // namespace
