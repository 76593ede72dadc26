// The help file as outside input: every page of a KARTO.HLP of any content is
// shown without reading or writing outside the file and the screen.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/screen.h"
#include "ui/help_viewer.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace {

// Answers every wait for a key at once, as a user pressing Enter.
class AnsweringPresenter : public screen::HeadlessPresenter {
 public:
  screen::BiosKey WaitKey() override { return screen::kBiosEnter; }
  bool KeyWaiting() override { return true; }
};

std::string HelpPath() {
  static const std::string path = "/tmp/fuzz_help_" + std::to_string(getpid()) + ".HLP";
  return path;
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
  for (int context = 0; context < karto::kHelpContexts; ++context)
    karto::ShowHelp(static_cast<uint8_t>(context));
  karto::CloseHelpFile();
  if (karto::OpenWindowCount() != 0) std::abort();
  return 0;
}
