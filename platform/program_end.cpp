/*
 * Prints CP437 lines as UTF-8 and ends the process in a fixed order: presenter dropped, lines
 * written, optional pause, then std::exit, which runs exit handlers and static destructors.
 */
#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace screen {

void WriteConsoleLines(const std::vector<std::string>& cp437Lines) {
  for (const std::string& line : cp437Lines) std::printf("%s\n", cp437::ToUtf8(line).c_str());
  // Flushed now so that buffered lines appear before the pause, not after it.
  std::fflush(stdout);
}

void EndProgram(int exitCode, const std::vector<std::string>& cp437Lines,
                std::chrono::milliseconds linger) {
  SetPresenter(nullptr);
  WriteConsoleLines(cp437Lines);
  if (linger.count() > 0) std::this_thread::sleep_for(linger);
  std::exit(exitCode);
}

}  // namespace screen
