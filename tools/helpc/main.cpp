// helpc OUTPUT SOURCE...: builds the help file from its text sources; on any problem
// it names file, line and context, writes nothing and fails.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/helpc/help_compiler.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: helpc OUTPUT.HLP SOURCE.txt...\n";
    return 2;
  }
  std::vector<karto::helpc::SourceFile> sources;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot be read\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({argv[i], text.str()});
  }
  const karto::helpc::CompileResult result = karto::helpc::CompileHelp(sources);
  for (const std::string& error : result.errors) std::cerr << "helpc: " << error << '\n';
  if (!result.errors.empty()) return 1;
  const std::string temporary = std::string(argv[1]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(result.file.data(), static_cast<std::streamsize>(result.file.size()));
  out.close();
  if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
    std::cerr << "helpc: " << argv[1] << " cannot be written\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
