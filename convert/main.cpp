// WANDLER — converts a catalogue of the previous layout into the current one.
#include <string>
#include <vector>

#include "convert/console.h"
#include "convert/converter.h"
#include "engine/record_file.h"
#include "platform/cp437.h"

int main(int argc, char** argv) {
  karto::InitRecordEngine();
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(cp437::FromUtf8(argv[i]));
  karto::TerminalConsole console;
  return karto::RunConverter(parameters, console);
}
