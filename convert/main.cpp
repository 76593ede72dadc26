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
  std::vector<std::string> problems;
  dos::LoadDriveMap(problems);
  // The drive map is the platform's, not part of the conversion's console texts.
  for (const std::string& problem : problems)
    std::fprintf(stderr, "%s\n", cp437::ToUtf8(problem).c_str());
  karto::InitRecordEngine();
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(cp437::FromUtf8(argv[i]));
  karto::TerminalConsole console;
  return karto::RunConverter(parameters, console);
}
