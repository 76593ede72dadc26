// kartei — KARTO's companion on the command line: exports and searches catalogues.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "kartei/command_line.h"
#include "platform/drive_map.h"

int main(int argc, char** argv) {
  dos::LoadDriveMapOnConsole();
  karto::InitRecordEngine();
  if (karto::InitPageCache() == 0) {
    std::fprintf(stderr, "kartei: zu wenig Speicher\n");
    return karto::kExitFailed;
  }
  return karto::RunKartei(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
