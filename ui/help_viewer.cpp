#include "ui/help_viewer.h"

#include <fstream>

#include "platform/cp437.h"
#include "platform/program_files.h"
#include "platform/screen.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kFirstTextRow = 4;
constexpr int kLastTextRow = 23;
constexpr int kTitleColumn = 67;
constexpr int kTitleWidth = 14;
constexpr uint8_t kHeadingAttr = 0x70;

std::ifstream helpFile;

void ShowDamaged() { ShowMessage("Hilfsdatei nicht gefunden oder defekt!"_cp, Attr(attrError)); }

// The text of one record, or nothing when it cannot be read whole.
bool ReadRecord(std::size_t record, std::string& text) {
  char bytes[kHelpRecordSize];
  helpFile.clear();
  helpFile.seekg(static_cast<std::streamoff>(record * kHelpRecordSize));
  if (!helpFile.read(bytes, sizeof bytes)) return false;
  const std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(bytes[0]), kHelpLineMax);
  text.assign(bytes + 1, length);
  return true;
}

std::string TitleField() {
  std::string title;
  for (int x = kTitleColumn; x < kTitleColumn + kTitleWidth; ++x)
    title += static_cast<char>(screen::Video().Char(x, 1));
  return title;
}

// Writes the page's records; false when the file ends or breaks inside the page.
// A page must end before the window's bottom frame, so a file without end markers
// cannot write past it.
bool WritePage(uint16_t start) {
  std::size_t record = start + 1u;
  for (int row = kFirstTextRow;; ++row, ++record) {
    std::string text;
    if (!ReadRecord(record, text)) return false;
    if (text.starts_with('#')) return true;
    if (row > kLastTextRow) return false;
    if (text.starts_with('@'))
      WriteAt(2, 3, kHeadingAttr, CenterText(text.substr(1, kHelpHeadingMax), 78));
    else
      WriteCharsAt(3, row, text);
  }
}

}  // namespace

bool OpenHelpFile() {
  const std::string path = dos::FindHostFile(dos::HelpDirectories(), dos::ProgramName() + ".HLP");
  if (path.empty()) {
    CloseHelpFile();
    return false;
  }
  return OpenHelpFileAt(path);
}

bool OpenHelpFileAt(const std::string& hostPath) {
  CloseHelpFile();
  helpFile.open(hostPath, std::ios::binary);
  Toolkit().helpFileOpen = helpFile.is_open();
  return Toolkit().helpFileOpen;
}

void CloseHelpFile() {
  if (helpFile.is_open()) helpFile.close();
  helpFile.clear();
  Toolkit().helpFileOpen = false;
}

void ShowHelp(uint8_t context) {
  if (context == 0 || context >= kHelpContexts) {
    Beep(50, 15, true);  // even with tones switched off
    ShowMessage("Keine Hilfe verfügbar!"_cp, Attr(attrError));
    return;
  }
  ShowHelpPage(helpIndex[context]);
}

void ShowHelpPage(uint16_t start, bool helpSavesTitle) {
  if (!Toolkit().helpFileOpen) {
    ShowDamaged();
    return;
  }
  const CursorState cursor = SaveCursor();
  screen::Video().cursorStart |= 0x20;  // hidden while the page stands
  OpenWindow(1, 2, 80, 24, Attr(attrHelp), false, true);
  const std::string title = TitleField();
  if (helpSavesTitle) ShowTitle("HILFE");
  if (WritePage(start))
    ShowMessage("", Attr(attrInfo));
  else
    ShowDamaged();
  CloseWindow();
  if (helpSavesTitle) ShowTitle(title);
  RestoreCursor(cursor);
}

}  // namespace karto
