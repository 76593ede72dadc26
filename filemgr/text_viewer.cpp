// The read-only text viewer behind F2.
#include <algorithm>
#include <vector>

#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "filemgr/commands.h"
#include "filemgr/text_lines.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

// DrawPage puts these rows on screen rows 3 to 23, and lastTop is worked out from the same number.
constexpr int kPageRows = 21;
constexpr int kPageStep = 19;
constexpr std::size_t kReadBlock = 32768;

bool IsProgramFile(const std::string& extension) {
  return extension == ".COM" || extension == ".EXE" || extension == ".OBJ" || extension == ".TPU";
}

// The whole file as lines; false (the error shown) when it cannot be read or does
// not fit the budget.
bool ReadLines(const std::string& name, TextLines& lines) {
  dos::Handle handle = dos::kNoHandle;
  if (const uint16_t error = dos::OpenEntry(name, dos::OpenMode::kRead, handle)) {
    ShowErrorText(error);
    return false;
  }
  ShowCenteredLine("Beim Dateilesen...", kKeyLineRow, Attr(attrInfo));
  std::vector<char> block(kReadBlock);
  uint16_t error = dos::kOk;
  bool fits = true;
  for (;;) {
    uint32_t read = 0;
    error = dos::Read(handle, block.data(), static_cast<uint32_t>(block.size()), read);
    // A successful read of zero bytes is the end of the file; error stays kOk then, which later
    // tells it from a failed read.
    if (error != dos::kOk || read == 0) break;
    fits = lines.Add(std::string_view(block.data(), read));
    if (!fits) break;
  }
  // Closed before either failure is looked at, so every way out of the loop releases the handle.
  dos::Close(handle);
  if (!fits) error = dos::kInsufficientMemory;  // "Speicherüberlauf!"
  if (error != dos::kOk) {
    ShowErrorText(error);
    return false;
  }
  lines.Finish();
  return true;
}

void DrawPage(const TextLines& lines, std::size_t top) {
  for (int row = 0; row < kPageRows; ++row) {
    const std::size_t i = top + static_cast<std::size_t>(row);
    // Line is asked only for indexes below Count. Padding to 80 columns overwrites what the
    // previous page left, also on rows past the end of the text.
    WriteAt(1, 3 + row, Attr(attrDesktop), PadRight(i < lines.Count() ? lines.Line(i) : "", 80));
  }
}

}  // namespace

void ViewTextFile(const PanelEntry& entry) {
  if (entry.IsDirectory()) {
    Beep(50, 20, true);
    return;
  }
  const std::string extension = SplitPath(entry.name, kPathExtension);
  if (IsProgramFile(extension)) {
    ShowError(extension + std::string("-Dateien können nicht angesehen werden!"_cp));
    return;
  }
  TextLines lines;
  // Reading comes before OpenWindow, so a failure can return without a window to close.
  if (!ReadLines(dos::JoinPath(CurrentDirectory(), entry.name), lines)) return;

  OpenWindow(1, 2, 80, 24, Attr(attrDesktop), false, false);
  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  // The comparison keeps the unsigned subtraction from wrapping: 100 lines give 79, 21 or fewer
  // give 0.
  const std::size_t lastTop = lines.Count() > kPageRows ? lines.Count() - kPageRows : 0;
  std::size_t top = 0;
  for (;;) {
    DrawPage(lines, top);
    Toolkit().helpContext = kHelpTextViewer;
    const uint8_t key = ReadKey();
    if (!Toolkit().extendedKey) {
      if (key == kKeyEscape) break;
      continue;
    }
    switch (key) {
      case kKeyUp: top = top > 0 ? top - 1 : 0; break;
      case kKeyDown: top = std::min(lastTop, top + 1); break;
      // top is unsigned, so it is compared before subtracting: 25 becomes 6, while 19 or less
      // becomes 0.
      case kKeyPgUp: top = top > kPageStep ? top - kPageStep : 0; break;
      case kKeyPgDn: top = std::min(lastTop, top + kPageStep); break;
      case kKeyHome: top = 0; break;
      case kKeyEnd: top = lastTop; break;
      case kKeyF1: CallHelp(); break;
      default: break;
    }
  }
  CloseWindow();
}

}  // namespace karto
