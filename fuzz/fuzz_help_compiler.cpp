// The help compiler's source reader over any text: it either builds a file of whole
// help records that the viewer's layout accepts, or lists problems; never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/helpc/help_compiler.h"
#include "ui/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Split at a NUL into two sources, so that pages given twice across files are met.
  const std::size_t cut = text.find('\0');
  std::vector<karto::helpc::SourceFile> sources{{"a.txt", text.substr(0, cut)}};
  if (cut != std::string::npos) sources.push_back({"b.txt", text.substr(cut + 1)});
  const karto::helpc::CompileResult result = karto::helpc::CompileHelp(sources);
  if (result.errors.empty() == result.file.empty()) std::abort();
  if (result.file.size() % karto::kHelpRecordSize != 0) std::abort();
  for (std::size_t at = 0; at < result.file.size(); at += karto::kHelpRecordSize)
    if (static_cast<uint8_t>(result.file[at]) > karto::kHelpLineMax) std::abort();
  // Every page ends with its "#" record before the next page begins.
  for (int context = 1; context < karto::kHelpContexts && !result.file.empty(); ++context) {
    std::size_t record = karto::helpIndex[context] + 1u;
    int lines = 0;
    for (;; ++record, ++lines) {
      if ((record + 1) * karto::kHelpRecordSize > result.file.size() || lines > karto::kHelpPageMax) std::abort();
      const std::size_t at = record * karto::kHelpRecordSize;
      if (result.file[at] != 0 && result.file[at + 1] == '#') break;
    }
  }
  return 0;
}
