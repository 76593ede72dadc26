// WANDLER — converts a catalogue of the previous layout into the current one.
#include <cstdio>
#include <string>
#include <vector>

#include "convert/console.h"
#include "convert/converter.h"
#include "engine/record_file.h"
#include "platform/cp437.h"
#include "platform/drive_map.h"

int main(int argc, char** argv) {
  dos::LoadDriveMapOnConsole();
  karto::InitRecordEngine();
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(cp437::FromUtf8(argv[i]));
  karto::TerminalConsole console;
  return karto::RunConverter(parameters, console);
}
