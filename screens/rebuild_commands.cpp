#include "screens/rebuild_commands.h"

#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/incomplete_diskettes.h"
#include "catalogue/keys.h"
#include "catalogue/records.h"
#include "catalogue/rebuild_file.h"
#include "catalogue/rebuild_report.h"
#include "catalogue/swapped_data_files.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "screens/catalogue_files.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/masks.h"
#include "ui/ask_choice.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kCounterColumn = 45;
constexpr int kCounterWidth = 5;
// A count of more digits runs on to the right, over room that a smaller one clears.
constexpr int kCounterSpace = 10;

bool Exists(const std::string& name) {
  const bool exists = DosExists(name);
  ResetStatus();
  return exists;
}

// A data file that a killed rebuild left only as its save file is not missing: the
// rebuild continues from the save file.
bool ReportMissing(const std::string& name, std::size_t recordLength) {
  if (Exists(name) || SaveFileRecordLength(name) == static_cast<int32_t>(recordLength)) return false;
  ShowMessage(name + " nicht gefunden!", Attr(attrError));
  return true;
}

bool Confirm(std::string_view what, const std::string& name) {
  const std::string question =
      std::string(what) + std::string(" »"_cp) + name + std::string("« wiederaufbauen?"_cp);
  return AskChoice(10, 15, question, kAnswerYes, 2, true) == kAnswerYes;
}

// Rebuilds one table of a kind with KARTO's copy rule (records in use, unchanged).
bool RebuildTable(int kind, const std::string& dataName, const RebuildKeyFunction& keyOf) {
  const TableLayout& layout = *LayoutOf(kind);
  RebuildRecordFile(dataName, layout, layout.recordLength, keyOf, CopyRecordInUse, ShowRebuildProgress);
  return dbOk;
}

}  // namespace

void ShowRebuildProgress(int index, int32_t first, int32_t second) {
  const int32_t values[] = {index, first, second};
  for (int row = 0; row < 3; ++row)
    WriteAt(kCounterColumn - kCounterWidth + 1, 16 + row, Attr(attrStatus),
            PadRight(IntToText(values[row], kCounterWidth), kCounterSpace));
  screen::RefreshIfDue();
}

void RebuildCatalogue() {
  const std::string keptDisk = Catalogue().diskDataName, keptFile = Catalogue().fileDataName;
  if (!AskCatalogueName()) return;
  const std::string diskName = Catalogue().diskDataName, fileName = Catalogue().fileDataName;
  Catalogue().diskDataName = keptDisk;
  Catalogue().fileDataName = keptFile;
  const bool swapped = DataFilesSwapped(diskName, fileName);
  if (!swapped && (ReportMissing(diskName, kDiskRecordLength) || ReportMissing(fileName, kFileRecordLength)))
    return;
  const std::string name = SplitPath(diskName, kPathName);
  if (!Confirm("Katalog", name)) return;

  CloseCatalogue();
  MaskRebuild();
  ShowCenteredLine("Wiederaufbau Katalog : " + name, kKeyLineRow, Attr(attrInfo));
  // Swapped data files are put in place first: the file records then lie in the
  // save file, as after a rebuild of the file table that was killed.
  bool rebuilt = !swapped || PutSwappedDataFilesInPlace(diskName, fileName);
  // Both tables share one save file, so the table whose records it holds (left by a
  // rebuild that was killed) is finished first, and the other one is rebuilt only
  // after that succeeded.
  const bool fileTableFirst = SaveFileRecordLength(fileName) == static_cast<int32_t>(kFileRecordLength);
  const auto rebuildDisks = [&] { return RebuildTable(kDiskTableKind, diskName, DiskKeyOfBytes); };
  const auto rebuildFiles = [&] { return RebuildTable(kFileTableKind, fileName, FileKeyOfBytes); };
  rebuilt = rebuilt && (fileTableFirst ? rebuildFiles() && rebuildDisks() : rebuildDisks() && rebuildFiles());
  if (rebuilt && swapped)
    rebuilt = AppendReportLines(diskName, {"Datendateien vertauscht: " + diskName + " hielt die Dateien, " +
                                           fileName + " die Disketten"});
  std::vector<std::string> incomplete;
  if (rebuilt) {
    incomplete = MarkIncompleteDiskettes(diskName, fileName);
    rebuilt = dbOk;
  }
  const uint16_t code = dbError;
  CloseWindow();
  // The status line must not go on counting a catalogue that is closed now.
  UpdateStatusLine();
  if (!rebuilt) return ShowErrorText(code);
  // What the user must know is named in the report file; diskettes not whole are
  // deleted and read again.
  std::vector<std::string> notes;
  if (swapped) notes.push_back("vertauscht");
  if (!incomplete.empty()) notes.push_back(std::to_string(incomplete.size()) + std::string(" unvollständig"_cp));
  std::string done = std::string("Katalog »"_cp) + name + std::string("« wiederaufgebaut"_cp);
  if (notes.empty()) return ShowMessage(done + " ...", Attr(attrAbort));
  for (const std::string& note : notes) done += ", " + note;
  ShowMessage(done + ": " + name + ".MSG", Attr(attrAbort));
}

void RebuildLabelFile() {
  if (!AskLabelFileName()) return;
  if (ReportMissing(Catalogue().labelDataName, kLabelRecordLength)) return;
  const std::string name = SplitPath(Catalogue().labelDataName, kPathName);
  if (!Confirm("Etikettdatei", name)) return;

  if (Catalogue().LabelTable) {
    ClearIndex(Catalogue().LabelTable, kLabelMarkIndex);
    if (!dbOk) ShowErrorText(dbError);
  }
  CloseLabelTable();
  MaskRebuild();
  ShowCenteredLine("Wiederaufbau Etikettdatei: " + name, kKeyLineRow, Attr(attrInfo));
  const bool rebuilt = RebuildTable(kLabelTableKind, Catalogue().labelDataName, LabelKeyOfBytes);
  const uint16_t code = dbError;
  CloseWindow();
  if (rebuilt)
    ShowMessage(std::string("Etikettdatei »"_cp) + name + std::string("« wiederaufgebaut ..."_cp),
                Attr(attrAbort));
  else
    ShowErrorText(code);
}

}  // namespace karto
