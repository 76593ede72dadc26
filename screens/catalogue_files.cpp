/*
 * Opens, creates and closes the catalogue's two tables as one unit, and the label table by itself,
 * all on the names, table pointers and open flags held in Catalogue(). The names are set first,
 * from a dialog or a passed name; OpenCatalogue then checks them, closes what is open and lets
 * OpenBothTables end with both tables open or neither. Failed engine calls are seen through dbOk
 * and dbError, and a table pointer is null whenever its table is not open.
 */
#include "screens/catalogue_files.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/check_scope.h"
#include "platform/cp437.h"
#include "screens/error_display.h"
#include "screens/file_name_dialog.h"
#include "ui/ask_choice.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kNameDialogWidth = 67;

// The name of a catalogue as its questions show it: no directory, no extension.
std::string ShortName(const std::string& path) { return SplitPath(path, kPathName); }

// The result is kept across ResetStatus, so that looking for a file that may well be missing
// leaves no error status behind.
bool Exists(const std::string& name) {
  const bool exists = DosExists(name);
  ResetStatus();
  return exists;
}

// Opens an existing table and checks its layout; false (with the message shown)
// when it cannot be opened or is not a table of that kind.
enum class OpenOutcome { kOpen, kEngineFailure, kWrongFormat };
// Shows nothing itself: the caller turns the outcome into a message, after kEngineFailure from
// dbError. Both failures leave table null, so the pointer alone tells whether there is something
// to close.
OpenOutcome OpenTable(int kind, RecordFile*& table, const std::string& name) {
  const TableLayout& layout = *LayoutOf(kind);
  OpenTableFile(table, name, layout);
  if (!dbOk) {
    table = nullptr;
    return OpenOutcome::kEngineFailure;
  }
  // A file of another kind can open without an engine error; its index count and record length
  // give it away.
  if (IndexCount(table) == layout.indexCount && RecordLength(table) == layout.recordLength)
    return OpenOutcome::kOpen;
  CloseRecordFile(table);
  table = nullptr;
  return OpenOutcome::kWrongFormat;
}

bool CreateTable(int kind, RecordFile*& table, const std::string& name) {
  CreateTableFile(table, name, *LayoutOf(kind));
  // A null pointer marks the failure for the callers, and dbError still holds the reason.
  if (!dbOk) table = nullptr;
  return dbOk;
}

void CloseTable(RecordFile*& table) {
  CloseRecordFile(table);
  if (!dbOk) ShowErrorText(dbError);
  // Cleared even when the close failed, so that no later call closes the same table again.
  table = nullptr;
}

// Runs a close with "Beim Dateischließen..." on the message line.
template <typename Close>
void WithClosingNotice(Close close) {
  // Saved before the notice overwrites the line and restored only after close returns, so errors
  // shown while closing appear between the two.
  SaveKeyLine();
  ShowCenteredLine("Beim Dateischließen..."_cp, kKeyLineRow, Attr(attrInfo));
  close();
  RestoreKeyLine();
}

bool AskCreateOver() {
  ShowTitle("DATEI ANLEGEN");
  ShowKeyLine(MarkedText("  ~\x11\xD9~-Auswahl  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  const std::string question =
      std::string("Katalog »"_cp) + ShortName(Catalogue().diskDataName) + std::string("« überschreiben?"_cp);
  return AskChoice(5, 10, question, kAnswerYes, 2, true) == kAnswerYes;
}

// Opens or creates both tables.
enum class PairOutcome { kOpen, kWrongFormat, kFailed };
// Decides by the two pointers at the end, which serves opening and creating alike: outcome stays
// kOpen throughout a creation, even a failed one.
PairOutcome OpenBothTables(bool create) {
  OpenOutcome outcome = OpenOutcome::kOpen;
  {
    const dos::CheckScope oneLook;  // at each drive, for the four files; none lasts into a message
    if (create) {
      // The file table is created only after the diskette table succeeded, so dbError still
      // belongs to the first failure.
      if (CreateTable(kDiskTableKind, Catalogue().DiskTable, Catalogue().diskDataName))
        CreateTable(kFileTableKind, Catalogue().FileTable, Catalogue().fileDataName);
    } else {
      outcome = OpenTable(kDiskTableKind, Catalogue().DiskTable, Catalogue().diskDataName);
      if (outcome == OpenOutcome::kOpen) outcome = OpenTable(kFileTableKind, Catalogue().FileTable, Catalogue().fileDataName);
    }
  }
  if (outcome == OpenOutcome::kWrongFormat) {
    // Set when the file table was the wrong one: the diskette table had already opened and must
    // not stay open alone.
    if (Catalogue().DiskTable) CloseTable(Catalogue().DiskTable);
    Catalogue().catalogueOpen = false;
    ShowMessageCode(kWrongFileFormat);
    return PairOutcome::kWrongFormat;
  }
  if (Catalogue().DiskTable && Catalogue().FileTable) return PairOutcome::kOpen;
  // Read before the close below, which runs the engine again and may replace dbError.
  const uint16_t code = dbError;
  // A diskette table that opened without its file table would stay open unseen.
  if (Catalogue().DiskTable) CloseTable(Catalogue().DiskTable);
  Catalogue().DiskTable = Catalogue().FileTable = nullptr;
  ShowErrorText(code);
  return PairOutcome::kFailed;
}

}  // namespace

bool AskCatalogueName() {
  const std::string answer = FileNameDialog(kNameDialogWidth, "Dateiname: ", Catalogue().diskDataName, "*.DSD");
  if (answer.empty()) return false;
  Catalogue().diskDataName = WithExtension(answer, "DSD");
  Catalogue().fileDataName = WithExtension(answer, "DFD");
  return true;
}

bool AskLabelFileName() {
  const std::string answer = FileNameDialog(kNameDialogWidth, "Dateiname: ", Catalogue().labelDataName, "*.AD");
  if (answer.empty()) return false;
  Catalogue().labelDataName = WithExtension(answer, "AD");
  return true;
}

bool CheckCatalogueFiles() {
  // The code is only noted inside the scope and shown after it ends, so the scope does not last
  // while a message is up. Data files come first: an index is reported only when both data files
  // are there.
  uint16_t missing = 0;
  {
    const dos::CheckScope oneLook;  // at each drive, for the four names
    if (!Exists(Catalogue().diskDataName) || !Exists(Catalogue().fileDataName))
      missing = 2;
    else if (!Exists(WithExtension(Catalogue().diskDataName, "DSI")) ||
             !Exists(WithExtension(Catalogue().fileDataName, "DFI")))
      missing = kIndexDamagedOrMissing;
  }
  if (missing != 0) ShowErrorText(missing);
  return missing == 0;
}

void OpenCatalogue(bool create, bool ask) {
  // Copied before the dialog, which overwrites both names as soon as it is answered.
  const std::string previousDisk = Catalogue().diskDataName, previousFile = Catalogue().fileDataName;
  // Names typed for a catalogue that did not replace the open one must not stick to
  // it: the status line and the reopening after the file manager use them.
  const auto keepOpenOne = [&] {
    // With nothing open the typed names stay. After a failed attempt the dialog therefore starts
    // from the name just tried, ready to be corrected.
    if (!Catalogue().catalogueOpen) return;
    Catalogue().diskDataName = previousDisk;
    Catalogue().fileDataName = previousFile;
  };
  for (;;) {
    if (ask && !AskCatalogueName()) return keepOpenOne();
    if (!create && !CheckCatalogueFiles()) return keepOpenOne();
    if (create && Exists(Catalogue().diskDataName) && !AskCreateOver()) return keepOpenOne();
    // Closing waits until the name is given, checked and, where needed, confirmed, so leaving at
    // one of those steps does not touch the open tables. It works on the table pointers, so the
    // names may already be the new ones. The pointers are tested besides the flag to catch a table
    // left open without it.
    if (Catalogue().catalogueOpen || Catalogue().DiskTable || Catalogue().FileTable) CloseCatalogue();
    const PairOutcome outcome = OpenBothTables(create);
    Catalogue().catalogueOpen = outcome == PairOutcome::kOpen;
    // A table of the wrong kind ends the command; other failures let the user
    // correct the name.
    if (outcome != PairOutcome::kFailed || !ask) return;
  }
}

void OpenCatalogueNamed(std::string_view name) {
  const std::string normalized = NormalizeNameParts(UpperCaseText(name));
  // Wildcards, which the dialog's editor does not take, would pass the name check.
  if (normalized.empty() || normalized.find_first_of("*?") != std::string::npos || !NameIsValid(normalized))
    return ShowMessageCode(kInvalidFileName);
  const std::string full = FullDosName(normalized);
  Catalogue().diskDataName = WithExtension(full, "DSD");
  Catalogue().fileDataName = WithExtension(full, "DFD");
  bool anyFile = false;
  {
    const dos::CheckScope oneLook;
    anyFile = Exists(Catalogue().diskDataName) || Exists(Catalogue().fileDataName) ||
              Exists(WithExtension(full, "DSI")) || Exists(WithExtension(full, "DFI"));
  }
  // One file of the four is enough to choose opening. With only the DSI left, anyFile is true,
  // create is false, and CheckCatalogueFiles reports the missing data file.
  OpenCatalogue(!anyFile, false);
}

// Tests each pointer by itself, so it also copes with just one table open, or none.
void CloseCatalogue() {
  WithClosingNotice([] {
    if (Catalogue().DiskTable) CloseTable(Catalogue().DiskTable);
    if (Catalogue().FileTable) {
      // The selection index is emptied while its table is still open, so no selection is carried
      // into the next opening. A failure here is shown but does not keep the table from being
      // closed.
      if (IndexEntryCount(Catalogue().FileTable, kFileSelectIndex) > 0) {
        ClearIndex(Catalogue().FileTable, kFileSelectIndex);
        if (!dbOk) ShowErrorText(dbError);
      }
      CloseTable(Catalogue().FileTable);
    }
    Catalogue().catalogueOpen = false;
  });
}

bool OpenLabelTable() {
  if (!AskLabelFileName()) return false;
  // Comes after the dialog, so ESC leaves the open label file alone. It also clears labelFileOpen,
  // which makes the early return below leave a consistent state.
  CloseLabelTable();
  if (Exists(Catalogue().labelDataName)) {
    if (!Exists(WithExtension(Catalogue().labelDataName, "AI"))) {
      ShowMessage("Indexdatei nicht gefunden!", Attr(attrError));
      return false;
    }
    switch (OpenTable(kLabelTableKind, Catalogue().LabelTable, Catalogue().labelDataName)) {
      case OpenOutcome::kOpen: break;
      case OpenOutcome::kWrongFormat: ShowMessageCode(kWrongFileFormat); break;
      case OpenOutcome::kEngineFailure: ShowErrorText(dbError); break;
    }
  } else if (!CreateTable(kLabelTableKind, Catalogue().LabelTable, Catalogue().labelDataName)) {
    ShowErrorText(dbError);
  }
  // Both the opening and the creating branch leave a null pointer on failure, so one test covers
  // every outcome above.
  Catalogue().labelFileOpen = Catalogue().LabelTable != nullptr;
  return Catalogue().labelFileOpen;
}

void CloseLabelTable() {
  WithClosingNotice([] {
    if (Catalogue().LabelTable) CloseTable(Catalogue().LabelTable);
    Catalogue().labelFileOpen = false;
  });
}

CatalogueStatus CatalogueStatusNow() {
  CatalogueStatus status;
  status.open = Catalogue().catalogueOpen;
  // The counts need open tables; without them the status keeps its default values.
  if (!Catalogue().catalogueOpen) return status;
  status.dataFileName = Catalogue().diskDataName;
  status.disks = RecordsInUse(Catalogue().DiskTable);
  status.files = RecordsInUse(Catalogue().FileTable);
  return status;
}

CatalogueStatus LabelStatusNow() {
  CatalogueStatus status;
  status.open = Catalogue().labelFileOpen;
  if (!Catalogue().labelFileOpen) return status;
  status.dataFileName = Catalogue().labelDataName;
  status.disks = RecordsInUse(Catalogue().LabelTable);
  // A label file has a single table, so its records are reported as disks and files keeps its
  // default.
  return status;
}

}  // namespace karto
