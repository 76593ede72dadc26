#include "readin/delete_diskette.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/help_contexts.h"
#include "screens/input_box.h"
#include "ui/ask_choice.h"
#include "ui/help_hook.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

void ShowProgress() {
  ShowCenteredLine("Beim Löschen ..."_cp, kKeyLineRow, static_cast<uint8_t>(Attr(attrInfo) | 0x80));
}

bool FindDiskette(const std::string& name, int32_t& number) {
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, name);
  return dbOk;
}

// Asks for the name until it is catalogued; empty after ESC or "Nein".
std::string AskDisketteName() {
  std::string typed = Catalogue().currentDiskName;
  for (;;) {
    Toolkit().helpContext = kHelpDeleteDiskette;
    typed = InputBox(2, 13, 11, "Diskette : ", kInputFileName, typed, true, false);
    if (typed.empty()) return {};
    const std::string question =
        std::string("Diskette »"_cp) + typed + std::string("« mit allen Einträgen löschen?"_cp);
    if (AskChoice(2, 13, question, kAnswerNo, 2, true) != kAnswerYes) return {};
    ShowProgress();
    int32_t number = 0;
    if (FindDiskette(typed, number)) return typed;
    ShowMessage(typed + " nicht gefunden!", Attr(attrError));
  }
}

// File count 0, flushed. A read-in that is being undone has stored 0 already,
// and the flush at the start of the deletion has put it on disk.
bool MarkIncomplete(int32_t diskNumber) {
  DiskRecord disk;
  if (!ReadDiskRecord(diskNumber, disk)) return false;
  if (disk.fileCount == 0) return true;
  if (!WriteDiskFileCount(diskNumber, 0)) return false;
  FlushAllRecordFiles();
  return dbOk;
}

}  // namespace

bool DeleteDiskette(const std::string& name, bool showProgress) {
  if (RecordsInUse(Catalogue().DiskTable) <= 0) {
    if (showProgress) ShowErrorText(2);
    return false;
  }
  if (showProgress && !name.empty()) {
    ShowTitle("LÖSCHEN"_cp);
    ShowProgress();
  }
  FlushAllRecordFiles();
  const std::string target = name.empty() ? AskDisketteName() : name;
  if (target.empty()) return false;

  int32_t diskNumber = 0;
  if (!FindDiskette(target, diskNumber)) {
    if (showProgress) ShowMessage(target + " nicht gefunden!", Attr(attrError));
    return false;
  }
  // The file records go first and the diskette record last: a deletion that is
  // broken off leaves the diskette in the catalogue, where "Löschen" finds it again,
  // never file records that no diskette leads to. Before the first file record goes,
  // the diskette is marked as not wholly read (file count 0) on disk, so that the
  // rebuild after a kill names it instead of showing it with files missing.
  if (showProgress) ShowProgress();
  for (bool marked = false;; marked = true) {
    int32_t fileNumber = 0;
    FindExactKey(Catalogue().FileTable, kFileDiskNameIndex, fileNumber, target);
    if (!dbOk) break;
    if (!marked && !MarkIncomplete(diskNumber)) {
      ShowErrorText(dbError);
      return false;
    }
    FileRecord file;
    // A record that cannot be read would be found again and again: stop there.
    if (!ReadFileRecord(fileNumber, file)) {
      ShowErrorText(dbError);
      return false;
    }
    if (!DeleteFileRecord(file, fileNumber)) return false;
  }
  // A failed DeleteDiskRecord has shown its error; its file records are gone.
  DeleteDiskRecord(target, diskNumber);
  FlushAllRecordFiles();
  if (!dbOk) ShowErrorText(dbError);
  Catalogue().currentDiskName.clear();
  UpdateStatusLine();
  return true;
}

}  // namespace karto
