// "Kopieren" of a directory: every file of the panel that the target lacks or has
// in an older version, onto as many diskettes as it takes.
#include <vector>

#include "screens/error_display.h"
#include "filemgr/commands.h"
#include "filemgr/file_copy.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/drives.h"
#include "ui/ask_choice.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr uint8_t kAnyAttribute = 0x37;

// True when target is the source directory itself (by identity: another letter or
// an alias may name it).
bool IsSourceDirectory(const std::string& target) {
  std::string directory = target;
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  const std::string current = CurrentDirectory();
  return directory == current || dos::SameFile(directory, current);
}

void RefuseSameDirectory() {
  ShowError("Kopieren in gleiches Verzeichnis nicht möglich!"_cp);
}

// A copy is due when the target has none, or an older one; packed DOS stamps are
// compared as unsigned numbers.
bool CopyDue(const std::string& target, uint32_t sourceStamp) {
  dos::FindData found;
  if (dos::FindFirst(target, kAnyAttribute, found) != dos::kOk) return true;
  const uint32_t targetStamp = (uint32_t{found.date} << 16) | found.time;
  return targetStamp < sourceStamp;
}

enum class FileOutcome { kNext, kTargetFull, kEnd };

FileOutcome BackUpFile(const std::string& source, const std::string& target, uint32_t targetSerial,
                       std::vector<char>& buffer) {
  const CopyResult result = CopyOneFile(source, target, targetSerial, buffer);
  switch (result.stage) {
    case CopyResult::kDone: return FileOutcome::kNext;
    case CopyResult::kOpenSource:
      // A source that cannot be read is reported; its attributes stay as they are
      // (on a directory drive they are the host's permissions).
      ShowErrorText(result.error);
      return dos::IsDeviceError(result.error) ? FileOutcome::kEnd : FileOutcome::kNext;
    case CopyResult::kCreateTarget:
      if (result.error == dos::kAccessDenied) return FileOutcome::kTargetFull;
      ShowErrorText(result.error);
      return dos::IsDeviceError(result.error) ? FileOutcome::kEnd : FileOutcome::kNext;
    case CopyResult::kTransfer:
      if (result.error == dos::kDiskFull) return FileOutcome::kTargetFull;
      ShowErrorText(result.error);
      return dos::IsDeviceError(result.error) ? FileOutcome::kEnd : FileOutcome::kTargetFull;
  }
  return FileOutcome::kEnd;
}

}  // namespace

void CopyDirectory(FileManagerState& state) {
  if (state.panel.Empty()) return;
  CopyDialog("Verzeichnis kopieren");
  const char letter = DriveMenu(45, 10, "ZIEL-Laufwerk:");
  if (letter == kKeyEscape) return CloseAllWindows();
  if (!IsValidDrive(letter)) {
    ShowErrorText(dos::kInvalidDrive);
    return CloseAllWindows();
  }
  std::optional<std::string> target = ChooseTargetPath(letter);
  if (!target) return CloseAllWindows();
  ShowCopyValue(11, *target);
  if (IsSourceDirectory(*target)) {
    RefuseSameDirectory();
    return CloseAllWindows();
  }
  if (AskChoice(25, 14, "Kopieren starten?", kAnswerYes, 2, false) != kAnswerYes)
    return CloseAllWindows();
  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);

  const std::string directory = CurrentDirectory();
  std::vector<char> buffer;
  uint32_t serial = DiskSerialNumber(target->front() - 'A' + 1);
  for (const PanelEntry& entry : state.panel.entries) {
    if (entry.IsDirectory()) continue;
    ShowCopyValue(13, entry.name);
    for (;;) {
      const std::string destination = dos::JoinPath(*target, entry.name);
      if (!CopyDue(destination, entry.timeStamp)) break;
      const FileOutcome outcome =
          BackUpFile(dos::JoinPath(directory, entry.name), destination, serial, buffer);
      if (outcome == FileOutcome::kEnd) return CloseAllWindows();
      if (outcome == FileOutcome::kNext) break;
      if (AskChoice(25, 14, "Diskette ist voll! Backup abbrechen?", kAnswerYes, 2, true) ==
          kAnswerYes)
        return CloseAllWindows();
      target = ChooseTargetPath(letter);
      if (!target) return CloseAllWindows();
      if (IsSourceDirectory(*target)) {
        RefuseSameDirectory();
        return CloseAllWindows();
      }
      serial = DiskSerialNumber(target->front() - 'A' + 1);  // the next diskette, put in for this
      ShowCopyValue(11, *target);
    }
    if (CheckAbort("Kopieren")) break;
  }
  state.driveInfo = true;
  CloseAllWindows();
}

}  // namespace karto
