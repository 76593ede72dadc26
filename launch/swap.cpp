/*
 * Names the swap file and runs a child between a prepare and a release step, passing its DOS error
 * code through.
 */
#include "launch/swap.h"

#include "platform/dos.h"
#include "platform/program_files.h"
#include "screens/config_record.h"

namespace karto {

std::string SwapFileName() {
  const std::string name = dos::ProgramName() + ".SWP";
  // Joined without a separator, so the setting must already end in one.
  if (!Settings().swapDirectory.empty()) return Settings().swapDirectory + name;
  std::string full;
  return dos::FullPath(name, full) == dos::kOk ? full : name;
}

bool PrepareSwap(const std::string&) { return true; }

void ReleaseSwap() {}

int ExecWithSwap(const dos::ChildProgram& child, const std::string& swapFileName) {
  if (!PrepareSwap(swapFileName)) return -5;
  const int error = dos::RunChild(child);
  ReleaseSwap();
  return error;
}

}  // namespace karto
