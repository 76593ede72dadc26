/*
 * Stores labels in a table with two indexes: one leads from a label's name to its record, the
 * other holds an entry per marked label, so a mark is nothing but that entry. Saving takes the
 * shared current label through a name prompt into the table, while printing and deleting walk the
 * mark index. Engine calls report through dbOk and dbError, which a later call may change, so
 * results are tested at once and a failure is copied before any cleanup. SaveLabel opens the table
 * if needed; the mark, delete and batch functions expect it to be open already.
 */
#include "print/label_table.h"

#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "print/label_print.h"
#include "print/label_screen.h"
#include "print/print_state.h"
#include "print/printer_stream.h"
#include "screens/help_contexts.h"
#include "screens/catalogue_files.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/input_box.h"
#include "screens/menus.h"
#include "ui/ask_choice.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/printer_ready.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

RecordFile* Table() { return SelectedLabelTable(); }

// The constant false lets a caller show the error and fail in one statement; ProcessMarkedLabels
// negates it to set its flag.
bool ShownFailure() {
  ShowErrorText(dbError);
  return false;
}

// The table is opened only when the catalogue state does not already count it as open.
bool EnsureLabelTable() { return Catalogue().labelFileOpen || OpenLabelTable(); }

// Stores label as a new record with its name key; a key that cannot be stored takes
// the record with it.
bool InsertLabel(const LabelRecord& label) {
  const LabelBytes bytes = ToBytes(label);
  int32_t number = 0;
  InsertRecord(Table(), number, bytes.data());
  if (!dbOk) return ShownFailure();
  InsertKey(Table(), kLabelNameIndex, number, label.labelName);
  if (dbOk) return true;
  // Copied before FreeRecord, whose own result could replace the key error that the user has to
  // see.
  const uint16_t failure = dbError;
  FreeRecord(Table(), number);
  ShowErrorText(failure);
  return false;
}

}  // namespace

RecordFile* SelectedLabelTable() {
  return Catalogue().LabelTable;
}

bool ReadLabel(int32_t recordNumber, LabelRecord& label) {
  LabelBytes bytes{};
  ReadRecord(Table(), recordNumber, bytes.data());
  if (!dbOk) return false;
  label = LabelFromBytes(bytes.data());
  return true;
}

// Asks until a name is stored or the input is empty. Declining the overwrite asks again, with the
// declined name offered because it is already in currentLabel.
void SaveLabel() {
  if (!EnsureLabelTable()) return;
  LabelRecord& label = Labels().currentLabel;
  while (true) {
    Toolkit().helpContext = kHelpLabelName;
    const std::string name = InputBox(5, 15, 11, "Name für Etikett:"_cp, kInputUpper,
                                      label.labelName == "UNBENANNT" ? "" : label.labelName, false, false);
    if (name.empty()) return;
    label.labelName = name;
    int32_t number = 0;
    // On a hit, number is the existing record. It is rewritten in place, and its key stays valid
    // because the name is the same.
    FindExactKey(Table(), kLabelNameIndex, number, name);
    if (dbOk) {
      const std::string question = std::string("Etikett »"_cp) + name + std::string("« überschreiben?"_cp);
      if (AskChoice(5, 5, question, kAnswerNo, 2, false) != kAnswerYes) continue;
      const LabelBytes bytes = ToBytes(label);
      WriteRecord(Table(), number, bytes.data());
      if (!dbOk) {
        ShownFailure();
        return;
      }
    } else if (!InsertLabel(label)) {
      return;
    }
    break;
  }
  UpdateLabelStatusLine();
  FlushRecordFile(Table());
  if (!dbOk) ShownFailure();
}

// Number and name together identify the entry, so label must carry the name its keys were stored
// under.
bool LabelIsMarked(const LabelRecord& label, int32_t recordNumber) {
  return KeyEntryExists(Table(), kLabelMarkIndex, recordNumber, label.labelName);
}

void ToggleLabelMark(const LabelRecord& label, int32_t recordNumber) {
  if (LabelIsMarked(label, recordNumber))
    DeleteKey(Table(), kLabelMarkIndex, recordNumber, label.labelName);
  else
    InsertKey(Table(), kLabelMarkIndex, recordNumber, label.labelName);
  if (!dbOk) ShownFailure();
}

bool DeleteLabel(const LabelRecord& label, int32_t recordNumber) {
  const bool marked = LabelIsMarked(label, recordNumber);
  if (marked) {
    DeleteKey(Table(), kLabelMarkIndex, recordNumber, label.labelName);
    if (!dbOk) return ShownFailure();
  }
  DeleteKey(Table(), kLabelNameIndex, recordNumber, label.labelName);
  if (dbOk) FreeRecord(Table(), recordNumber);
  if (dbOk) return true;
  // Copied before the mark is put back, since InsertKey sets dbError anew.
  const uint16_t failure = dbError;
  if (marked) InsertKey(Table(), kLabelMarkIndex, recordNumber, label.labelName);
  ShowErrorText(failure);
  return false;
}

// Handles both commands in one loop over the mark index. The printer check and the job apply to
// printing only; on an early return the destructor of job ends a job that was begun.
void ProcessMarkedLabels(bool erase) {
  const std::string verb = erase ? std::string("löschen"_cp) : "drucken";
  if (AskChoice(40, 10, "Alle markierten Etiketts " + verb + "?", kAnswerNo, 2, false) != kAnswerYes) return;
  PrintJob job;
  if (!erase && (!CheckPrinterReady() || !job.Begin())) return;
  int done = 0;
  bool failed = false;
  RewindIndex(Table(), kLabelMarkIndex);
  while (true) {
    int32_t number = 0;
    std::string key;
    NextEntry(Table(), kLabelMarkIndex, number, key);
    if (!dbOk) {
      // Running out of entries is the normal end, not a failure. ShownFailure returns false, so
      // failed becomes true here.
      if (ErrorClass() != FailureClass::kNothingFound) failed = !ShownFailure();
      break;
    }
    LabelRecord label;
    if (!ReadLabel(number, label)) {
      failed = !ShownFailure();
      break;
    }
    // Each label prints with its own line spacing and pitch.
    if (erase ? !DeleteLabel(label, number) : !PrintLabelCopies(1, label)) {
      failed = true;
      break;
    }
    // Counted before the abort check, so a label just finished is included in the reported number.
    ++done;
    // Deleting removed the entry the walk stood on, so it starts over at the first one left: with
    // A, B and C marked, B comes first after A is gone. The loop ends because each pass takes one
    // mark away.
    if (erase) RewindIndex(Table(), kLabelMarkIndex);
    if (CheckAbort(verb)) break;
  }
  if (erase) FlushRecordFile(Table());
  if (!erase && !job.Finish()) return;
  // With nothing done, the failure is the whole report. After two labels and a failure on the
  // third, the count of 2 is still shown.
  if (failed && done == 0) return;
  ShowMessage(std::to_string(done) + " Etiketts " + (erase ? std::string("gelöscht"_cp) : "gedruckt") + "!",
              Attr(attrInfo));
}

// Does not open the table just to clear marks. Only the index is emptied; records and name keys
// stay.
void UnmarkAllLabels() {
  if (!Catalogue().labelFileOpen || IndexEntryCount(Table(), kLabelMarkIndex) == 0) return;
  ClearIndex(Table(), kLabelMarkIndex);
  if (!dbOk) ShownFailure();
}

}  // namespace karto
