#include "screens/catalogue_files.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "screens/error_display.h"
#include "screens/file_name_dialog.h"
#include "ui/ask_choice.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kNameDialogWidth = 67;
constexpr int kWrongFormat = 300;

// The name of a catalogue as its questions show it: no directory, no extension.
std::string ShortName(const std::string& path) { return SplitPath(path, pathName); }

bool Exists(const std::string& name) {
  const bool exists = DosExists(name);
  ResetStatus();
  return exists;
}

// Opens an existing table and checks its layout; false (with the message shown)
// when it cannot be opened or is not a table of that kind.
enum class OpenOutcome { kOpen, kEngineFailure, kWrongFormat };
OpenOutcome OpenTable(int kind, RecordFile*& table, const std::string& name) {
  SelectTable(kind);
  OpenRecordFile(table, name);
  if (!dbOk) {
    table = nullptr;
    return OpenOutcome::kEngineFailure;
  }
  const TableLayout& layout = *LayoutOf(kind);
  if (IndexCount(table) == layout.indexCount && RecordLength(table) == layout.recordLength)
    return OpenOutcome::kOpen;
  CloseRecordFile(table);
  table = nullptr;
  return OpenOutcome::kWrongFormat;
}

bool CreateTable(int kind, RecordFile*& table, const std::string& name) {
  SelectTable(kind);
  const TableLayout& layout = *LayoutOf(kind);
  CreateRecordFile(table, name, layout.recordLength, layout.indexCount, layout.Keys());
  if (!dbOk) table = nullptr;
  return dbOk;
}

void CloseTable(int kind, RecordFile*& table) {
  SelectTable(kind);
  CloseRecordFile(table);
  if (!dbOk) ShowErrorText(dbError);
  table = nullptr;
}

// Runs a close with "Beim Dateischließen..." on the message line.
template <typename Close>
void WithClosingNotice(Close close) {
  SaveKeyLine();
  ShowCenteredLine("Beim Dateischließen..."_cp, kKeyLineRow, Attr(attrInfo));
  close();
  RestoreKeyLine();
}

bool AskCreateOver() {
  ShowTitle("DATEI ANLEGEN");
  ShowKeyLine(MarkedText("  ~\x11\xD9~-Auswahl  ~ESC~-Abbruch"), kKeyLineRow, menuNormalAttrs);
  const std::string question =
      std::string("Katalog »"_cp) + ShortName(diskDataName) + std::string("« überschreiben?"_cp);
  return AskChoice(5, 10, question, kAnswerYes, 2, true) == kAnswerYes;
}

// Opens or creates both tables.
enum class PairOutcome { kOpen, kWrongFormat, kFailed };
PairOutcome OpenBothTables(bool create) {
  if (create) {
    if (CreateTable(kDiskTableKind, DiskTable, diskDataName))
      CreateTable(kFileTableKind, FileTable, fileDataName);
  } else {
    OpenOutcome outcome = OpenTable(kDiskTableKind, DiskTable, diskDataName);
    if (outcome == OpenOutcome::kOpen) outcome = OpenTable(kFileTableKind, FileTable, fileDataName);
    if (outcome == OpenOutcome::kWrongFormat) {
      if (DiskTable) CloseTable(kDiskTableKind, DiskTable);
      catalogueOpen = false;
      ShowMessageCode(kWrongFormat);
      return PairOutcome::kWrongFormat;
    }
  }
  if (DiskTable && FileTable) return PairOutcome::kOpen;
  const uint16_t code = dbError;
  // A diskette table that opened without its file table would stay open unseen.
  if (DiskTable) CloseTable(kDiskTableKind, DiskTable);
  DiskTable = FileTable = nullptr;
  ShowErrorText(code);
  return PairOutcome::kFailed;
}

}  // namespace

bool AskCatalogueName() {
  panelMask = "*.DSD";
  const std::string answer = FileNameDialog(kNameDialogWidth, "Dateiname: ", diskDataName);
  if (answer.empty()) return false;
  diskDataName = WithExtension(answer, "DSD");
  fileDataName = WithExtension(answer, "DFD");
  return true;
}

bool AskLabelFileName() {
  panelMask = "*.AD";
  const std::string answer = FileNameDialog(kNameDialogWidth, "Dateiname: ", labelDataName);
  if (answer.empty()) return false;
  labelDataName = WithExtension(answer, "AD");
  return true;
}

bool CheckCatalogueFiles() {
  if (!Exists(diskDataName) || !Exists(fileDataName)) {
    ShowErrorText(2);
    return false;
  }
  if (!Exists(WithExtension(diskDataName, "DSI")) || !Exists(WithExtension(fileDataName, "DFI"))) {
    ShowErrorText(kIndexDamagedOrMissing);
    return false;
  }
  return true;
}

void OpenCatalogue(bool create, bool ask) {
  const std::string previousDisk = diskDataName, previousFile = fileDataName;
  // Names typed for a catalogue that did not replace the open one must not stick to
  // it: the status line and the reopening after the file manager use them.
  const auto keepOpenOne = [&] {
    if (!catalogueOpen) return;
    diskDataName = previousDisk;
    fileDataName = previousFile;
  };
  for (;;) {
    if (ask && !AskCatalogueName()) return keepOpenOne();
    if (!create && !CheckCatalogueFiles()) return keepOpenOne();
    if (create && Exists(diskDataName) && !AskCreateOver()) return keepOpenOne();
    if (catalogueOpen || DiskTable || FileTable) CloseCatalogue();
    const PairOutcome outcome = OpenBothTables(create);
    catalogueOpen = outcome == PairOutcome::kOpen;
    // A table of the wrong kind ends the command; other failures let the user
    // correct the name.
    if (outcome != PairOutcome::kFailed || !ask) return;
  }
}

void CloseCatalogue() {
  WithClosingNotice([] {
    if (DiskTable) CloseTable(kDiskTableKind, DiskTable);
    if (FileTable) {
      SelectTable(kFileTableKind);
      if (IndexEntryCount(FileTable, kFileSelectIndex) > 0) {
        ClearIndex(FileTable, kFileSelectIndex);
        if (!dbOk) ShowErrorText(dbError);
      }
      CloseTable(kFileTableKind, FileTable);
    }
    catalogueOpen = false;
  });
}

bool OpenLabelTable() {
  if (!AskLabelFileName()) return false;
  CloseLabelTable();
  SelectTable(kLabelTableKind);
  if (Exists(labelDataName)) {
    if (!Exists(WithExtension(labelDataName, "AI"))) {
      ShowMessage("Indexdatei nicht gefunden!", Attr(attrError));
      return false;
    }
    switch (OpenTable(kLabelTableKind, LabelTable, labelDataName)) {
      case OpenOutcome::kOpen: break;
      case OpenOutcome::kWrongFormat: ShowMessageCode(kWrongFormat); break;
      case OpenOutcome::kEngineFailure: ShowErrorText(dbError); break;
    }
  } else if (!CreateTable(kLabelTableKind, LabelTable, labelDataName)) {
    ShowErrorText(dbError);
  }
  labelFileOpen = LabelTable != nullptr;
  return labelFileOpen;
}

void CloseLabelTable() {
  WithClosingNotice([] {
    if (LabelTable) CloseTable(kLabelTableKind, LabelTable);
    labelFileOpen = false;
  });
}

CatalogueStatus CatalogueStatusNow() {
  CatalogueStatus status;
  status.open = catalogueOpen;
  if (!catalogueOpen) return status;
  status.dataFileName = diskDataName;
  status.disks = RecordsInUse(DiskTable);
  status.files = RecordsInUse(FileTable);
  return status;
}

CatalogueStatus LabelStatusNow() {
  CatalogueStatus status;
  status.open = labelFileOpen;
  if (!labelFileOpen) return status;
  status.dataFileName = labelDataName;
  status.disks = RecordsInUse(LabelTable);
  return status;
}

}  // namespace karto
