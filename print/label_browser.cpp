// BrowseLabels: the stored labels one at a time on the label screen, in name order
// or only the marked ones, with marking, deleting and printing.
#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "catalogue/type_ahead.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "print/label_forms.h"
#include "print/label_print.h"
#include "print/label_screen.h"
#include "print/label_table.h"
#include "print/print_state.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/help_contexts.h"
#include "screens/menus.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

RecordFile* Table() { return SelectedLabelTable(); }

constexpr int kTypeAheadColumn = 4, kTypeAheadRow = 22;

// The view over one index of the label table: the entry shown, its position and
// the number of entries. Every move reads the label into currentLabel.
class LabelBrowser {
 public:
  explicit LabelBrowser(int index) : index_(index) {}

  // Until Enter (true: keep the label shown) or ESC, or until no label is left.
  bool Run();

 private:
  // Down/PgDn and Up/PgUp: a step unless the view stands at that end.
  void Step(bool forward);
  // Home and End, with the end's message when the view stands there already.
  void FromEnd(bool forward);
  // False when the view must close.
  bool TypeAhead(uint8_t key);
  void ToggleMark();
  void Delete();
  void Print();

  // What the view does where the list shrank under the entry shown: go on to the
  // next entry, and past the end to the first or to the last.
  enum class PastEnd { kFirst, kLast };
  // Each is false when no entry is left, or when it cannot be reached or read
  // (shown once).
  bool First();
  bool Last();
  bool Walk(bool forward);
  bool Settle(PastEnd pastEnd);
  // The entry becomes the one shown once its label is read.
  bool TakeEntry(int32_t number, const std::string& key);
  // The count, and the position given or (0) counted up to the entry shown.
  bool CountAnew(int32_t position);
  // After a failed step the index stands where the step left it: back onto the
  // entry shown.
  void ReturnToEntry();

  void Draw() const;
  bool AnyMarked() const { return IndexEntryCount(Table(), kLabelMarkIndex) > 0; }

  int index_;
  std::string key_;
  int32_t record_ = 0;
  int32_t position_ = 0, count_ = 0;
  std::string typed_;  // the type-ahead buffer
  bool any_ = false;   // an entry is shown
};

void ShowBrowseKeys() {
  ShowTitle("ANZEIGEN");
  ShowKeyLine(MarkedText(std::string("~\x11\xD9~-Auswahl  ~F4~-Drucken  ~INS~-Markieren  ~DEL~-") +
                         std::string("Löschen  ~ESC~-Abbruch"_cp)),
              kKeyLineRow, Toolkit().menuNormalAttrs);
}

bool LabelBrowser::TakeEntry(int32_t number, const std::string& key) {
  if (!ReadLabel(number, Labels().currentLabel)) {
    ShowErrorText(dbError);
    return false;
  }
  record_ = number;
  key_ = key;
  return true;
}

bool LabelBrowser::CountAnew(int32_t position) {
  count_ = IndexEntryCount(Table(), index_);
  position_ = position != 0 ? position : CountEntryPosition(Table(), index_, key_, record_);
  return position_ != 0;
}

bool LabelBrowser::First() {
  if (IndexEntryCount(Table(), index_) == 0) return false;
  RewindIndex(Table(), index_);
  return Walk(true) && CountAnew(1);
}

bool LabelBrowser::Last() {
  if (IndexEntryCount(Table(), index_) == 0) return false;
  RewindIndex(Table(), index_);
  return Walk(false) && CountAnew(IndexEntryCount(Table(), index_));
}

bool LabelBrowser::Walk(bool forward) {
  int32_t number = 0;
  std::string key;
  if (forward)
    NextEntry(Table(), index_, number, key);
  else
    PreviousEntry(Table(), index_, number, key);
  if (!dbOk) {
    ShowErrorText(dbError);
    return false;
  }
  return TakeEntry(number, key);
}

void LabelBrowser::ReturnToEntry() {
  int32_t number = record_;
  std::string key = key_;
  FindNearestKey(Table(), index_, number, key, 0);
}

bool LabelBrowser::Settle(PastEnd pastEnd) {
  int32_t number = record_;
  std::string key = key_;
  FindNearestKey(Table(), index_, number, key, 1);
  if (!dbOk) return pastEnd == PastEnd::kFirst ? First() : Last();
  return TakeEntry(number, key) && CountAnew(0);
}

void LabelBrowser::Step(bool forward) {
  if (forward ? position_ >= count_ : position_ < 2) {
    ShowMessageCode(forward ? kEndOfFile : kStartOfFile);
    return;
  }
  if (Walk(forward))
    position_ += forward ? 1 : -1;
  else
    ReturnToEntry();  // the label shown stays, with its position
}

void LabelBrowser::FromEnd(bool forward) {
  if (position_ == (forward ? 1 : count_)) ShowMessageCode(forward ? kStartOfFile : kEndOfFile);
  any_ = forward ? First() : Last();
}

bool LabelBrowser::TypeAhead(uint8_t key) {
  if (ApplyTypeAheadKey(typed_, key, true) != TypeAheadEdit::kChanged) return true;
  int32_t number = 0;
  std::string found;
  const TypeAheadResult result = LookUpTypeAhead(Table(), index_, typed_, key_, record_, number, found);
  if (result == TypeAheadResult::kFailed) {
    ShowErrorText(dbError);
    return false;
  }
  if (result == TypeAheadResult::kNotFound) return true;  // back on the label shown
  if (!TakeEntry(number, found)) return false;
  if (CountAnew(0)) return true;
  ShowErrorText(dbError);
  return false;
}

void LabelBrowser::ToggleMark() {
  ToggleLabelMark(Labels().currentLabel, record_);
  // Unmarked while browsing the marked ones: the label leaves the list.
  if (index_ == kLabelMarkIndex) any_ = Settle(PastEnd::kFirst);
}

void LabelBrowser::Delete() {
  switch (const int entry = MenuLabelDelete(AnyMarked()); entry) {
    case kDeleteShownLabel:
      DeleteLabel(Labels().currentLabel, record_);
      FlushRecordFile(Table());
      any_ = Settle(PastEnd::kLast);
      break;
    case kDeleteMarkedLabels:
      ProcessMarkedLabels(true);
      any_ = First();
      break;
    case kDeleteAllMarks:
      UnmarkAllLabels();
      if (index_ == kLabelMarkIndex) any_ = First();
      break;
    default: break;
  }
  UpdateLabelStatusLine();
  ShowBrowseKeys();
}

void LabelBrowser::Print() {
  const int choice = MenuLabelPrint(AnyMarked());
  if (choice == 1) {
    const LabelRecord& label = Labels().currentLabel;
    if (LabelIsEmpty(label, GeometryOf(label, Settings().configRecord.labelFormat))) {
      ShowMessageCode(kNothingToPrint);
    } else if (const int copies = AskCopies(); copies > 0) {
      PrintLabel(copies, label);
    }
  } else if (choice == 2) {
    ProcessMarkedLabels(false);
  }
  ShowBrowseKeys();
  any_ = Settle(PastEnd::kLast);  // the marked labels' run moved the index's position
}

void LabelBrowser::Draw() const {
  DrawLabel();
  WriteAt(18, 4, Attr(attrInfo), PadRight(Labels().currentLabel.labelName, 20));
  WriteAt(32, 4, Attr(attrInfo), LabelIsMarked(Labels().currentLabel, record_) ? "√"_cp : " ");
  WriteAt(55, 4, Attr(attrInfo), PadLeft(std::to_string(position_) + "/" + std::to_string(count_), 20));
  WriteAt(kTypeAheadColumn, kTypeAheadRow, Attr(attrDesktop), TypeAheadText(typed_, '\xC4'));
}

bool LabelBrowser::Run() {
  any_ = First();
  ShowBrowseKeys();
  while (any_) {
    Draw();
    Toolkit().helpContext = kHelpLabelBrowse;
    const uint8_t key = ReadKey();
    if (!Toolkit().extendedKey) {
      if (key == kKeyEnter || key == kKeyEscape) return key == kKeyEnter;
      if (!TypeAhead(key)) return false;
      continue;
    }
    typed_.clear();
    switch (key) {
      case kKeyF1: CallHelp(); break;
      case kKeyF4: Print(); break;
      case kKeyHome: FromEnd(true); break;
      case kKeyEnd: FromEnd(false); break;
      case kKeyUp: case kKeyPgUp: Step(false); break;
      case kKeyDown: case kKeyPgDn: Step(true); break;
      case kKeyIns: ToggleMark(); break;
      case kKeyDel: Delete(); break;
      default: break;
    }
  }
  ShowMessageCode(kNoFurtherKeys);
  return false;
}

}  // namespace

void BrowseLabels() {
  if (!Catalogue().labelFileOpen && !OpenLabelTable()) return;
  if (RecordsInUse(Table()) == 0) {
    ShowMessageCode(kFileIsEmpty);
    return;
  }
  const LabelRecord kept = Labels().currentLabel;
  int index = kLabelNameIndex;
  if (IndexEntryCount(Table(), kLabelMarkIndex) > 0) {
    const int scope = MenuLabelScope(35, 10);
    CloseWindow();
    if (scope != 1 && scope != 2) return;
    index = scope == 1 ? kLabelNameIndex : kLabelMarkIndex;
  }
  if (!LabelBrowser(index).Run()) Labels().currentLabel = kept;
  WriteAt(kTypeAheadColumn, kTypeAheadRow, Attr(attrDesktop), std::string(7, '\xC4'));
  WriteAt(55, 4, Attr(attrInfo), std::string(20, ' '));
  WriteAt(32, 4, Attr(attrInfo), " ");
  DrawLabel();
}

}  // namespace karto
