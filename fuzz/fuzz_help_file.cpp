// The help file as outside input: pages of a KARTO.HLP of any content are shown
// without reading or writing outside the file and the screen. Drawing a page costs
// far more than reading it, so each input shows a few pages that lie inside it,
// chosen by the input's own bytes (the same input always shows the same pages),
// and one past its end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/help_file_format.h"
#include "platform/screen.h"
#include "ui/help_viewer.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace {

constexpr int kPagesPerInput = 6;

// Answers every wait for a key at once, as a user pressing Enter.
class AnsweringPresenter : public screen::HeadlessPresenter {
 public:
  screen::BiosKey WaitKey() override { return screen::kBiosEnter; }
  bool KeyWaiting() override { return true; }
};

// The viewer reads a host file; it lies in memory where the system offers a
// memory file system, and is removed when the fuzzer ends.
const std::string& HelpPath() {
  // Never destroyed, so that the handler that removes the file can still name it.
  static const std::string* const path = [] {
    const std::string directory = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    auto* name = new std::string(directory + "/karto-fuzz-help-" + std::to_string(getpid()) + ".HLP");
    std::atexit([] { std::filesystem::remove(*path); });
    return name;
  }();
  return *path;
}

uint32_t Mix(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; i += 97) hash = (hash ^ data[i]) * 16777619u;
  return hash ^ static_cast<uint32_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    screen::SetPresenter(std::make_unique<AnsweringPresenter>());
    karto::SetPalette(1);
    return true;
  }();
  (void)ready;
  {
    std::ofstream out(HelpPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  karto::OpenHelpFileAt(HelpPath());
  const size_t records = size / karto::kHelpRecordSize;
  uint32_t pick = Mix(data, size);
  int shown = 0, pastTheEnd = 0;
  for (int step = 0; step < karto::kHelpContexts && shown < kPagesPerInput; ++step) {
    const int context = static_cast<int>((pick + static_cast<uint32_t>(step) * 7u) % karto::kHelpContexts);
    const bool inside = karto::helpIndex[context] + 1u < records;
    if (!inside && pastTheEnd++ > 0) continue;
    karto::ShowHelp(static_cast<uint8_t>(context));
    ++shown;
  }
  karto::CloseHelpFile();
  if (karto::OpenWindowCount() != 0) std::abort();
  return 0;
}
