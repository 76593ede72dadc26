// BrowseLabels: the stored labels one at a time on the label screen, in name order
// or only the marked ones, with marking, deleting and printing.
#include <algorithm>
#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "print/label_forms.h"
#include "print/label_print.h"
#include "print/label_screen.h"
#include "print/label_table.h"
#include "screens/help_contexts.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/error_display.h"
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

// The position in one index of the label table and the label read there.
class LabelCursor {
 public:
  explicit LabelCursor(int index) : index_(index) {}

  int position() const { return position_; }
  int count() const { return count_; }
  int32_t record() const { return record_; }

  // Each step reads the label into currentLabel; false when there is no entry.
  bool First() {
    RewindIndex(Table(), index_);
    return Step(true) && Counted(1);
  }
  bool Last() {
    RewindIndex(Table(), index_);
    return Step(false) && Counted(-1);
  }
  bool Next() { return Step(true) && Moved(1); }
  // Type-ahead: the first entry whose key begins with prefix; the position is
  // counted anew. False (and nothing moved) when no key begins so.
  bool Seek(const std::string& prefix) {
    int32_t number = 0;
    std::string key = prefix;
    FindKeyAtLeast(Table(), index_, number, key);
    if (!dbOk || !key.starts_with(prefix)) return false;
    record_ = number;
    key_ = key;
    return Read() && Counted(0);
  }
  bool Previous() { return Step(false) && Moved(-1); }
  // After the index changed: the entry shown when it is still there, else the next
  // one, else the first or the last (pastEnd); the count and the position are taken anew.
  enum class PastEnd { kFirst, kLast };
  bool Settle(PastEnd pastEnd = PastEnd::kLast) {
    int32_t number = record_;
    std::string key = key_;
    FindNearestKey(Table(), index_, number, key, 1);
    if (!dbOk) return pastEnd == PastEnd::kFirst ? First() : Last();
    record_ = number;
    key_ = key;
    return Read() && Counted(0);
  }

 private:
  bool Step(bool forward) {
    int32_t number = 0;
    std::string key;
    if (forward)
      NextEntry(Table(), index_, number, key);
    else
      PreviousEntry(Table(), index_, number, key);
    if (!dbOk) return false;
    record_ = number;
    key_ = key;
    return Read();
  }
  bool Read() { return ReadLabel(record_, Labels().currentLabel); }
  bool Moved(int by) {
    position_ += by;
    return true;
  }
  // The count, and the position: 1, the last (-1), or counted up to the entry (0).
  bool Counted(int where) {
    count_ = IndexEntryCount(Table(), index_);
    if (where == 1) position_ = 1;
    if (where == -1) position_ = count_;
    if (where != 0) return true;
    RewindIndex(Table(), index_);
    position_ = 0;
    int32_t number = 0;
    std::string key;
    do {
      NextEntry(Table(), index_, number, key);
      if (!dbOk) return false;
      ++position_;
    } while (number != record_ || key != key_);
    return true;
  }

  int index_;
  int position_ = 0, count_ = 0;
  int32_t record_ = 0;
  std::string key_;
};

void ShowBrowseKeys() {
  ShowTitle("ANZEIGEN");
  ShowKeyLine(MarkedText(std::string("~\x11\xD9~-Auswahl  ~F4~-Drucken  ~INS~-Markieren  ~DEL~-") + std::string("Löschen  ~ESC~-Abbruch"_cp)),
              kKeyLineRow, Toolkit().menuNormalAttrs);
}

void ShowLabelShown(const LabelCursor& cursor) {
  DrawLabel();
  WriteAt(18, 4, Attr(attrInfo), PadRight(Labels().currentLabel.labelName, 20));
  WriteAt(32, 4, Attr(attrInfo), LabelIsMarked(Labels().currentLabel, cursor.record()) ? "√"_cp : " ");
  WriteAt(55, 4, Attr(attrInfo),
          PadLeft(std::to_string(cursor.position()) + "/" + std::to_string(cursor.count()), 20));
}

void PrintShown(bool anyMarked) {
  const int choice = MenuLabelPrint(anyMarked);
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
  LabelCursor cursor(index);
  std::string typed;  // the type-ahead buffer
  bool keep = false;
  bool any = cursor.First();
  ShowBrowseKeys();
  while (any) {
    ShowLabelShown(cursor);
    WriteAt(4, 22, Attr(attrDesktop), PadRight(typed, std::max<int>(7, static_cast<int>(typed.size())), '\xC4'));
    Toolkit().helpContext = kHelpLabelBrowse;
    const uint8_t key = ReadKey();
    const bool anyMarked = IndexEntryCount(Table(), kLabelMarkIndex) > 0;
    if (Toolkit().extendedKey) typed.clear();
    if (!Toolkit().extendedKey) {
      if (key == kKeyEnter || key == kKeyEscape) {
        keep = key == kKeyEnter;
        break;
      }
      const uint8_t upper = UpperCaseChar(key);
      const bool nameChar = IsWordChar(upper) || upper == 0x8E || upper == 0x99 || upper == 0x9A;
      if (key == kKeyBackspace && !typed.empty()) {
        typed.pop_back();
        if (!typed.empty() && !cursor.Seek(typed)) ShowErrorText(dbError);
      } else if (nameChar && typed.size() < kLabelNameMax) {
        if (cursor.Seek(typed + static_cast<char>(upper))) {
          typed += static_cast<char>(upper);
        } else {
          // No name begins so: a tone, and the label shown stays with its position.
          Beep(100, 20, Toolkit().soundOn);
          any = cursor.Settle();
        }
      }
      continue;
    }
    switch (key) {
      case kKeyF1:
        CallHelp();
        break;
      case kKeyF4:
        PrintShown(anyMarked);
        any = cursor.Settle();  // the marked labels' run moved the index's position
        break;
      case kKeyHome:
        if (cursor.position() == 1) ShowMessageCode(kStartOfFile);
        any = cursor.First();
        break;
      case kKeyEnd:
        if (cursor.position() == cursor.count()) ShowMessageCode(kEndOfFile);
        any = cursor.Last();
        break;
      case kKeyUp:
      case kKeyPgUp:
        if (cursor.position() < 2)
          ShowMessageCode(kStartOfFile);
        else if (!cursor.Previous())
          ShowErrorText(dbError);
        break;
      case kKeyDown:
      case kKeyPgDn:
        if (cursor.position() >= cursor.count())
          ShowMessageCode(kEndOfFile);
        else if (!cursor.Next())
          ShowErrorText(dbError);
        break;
      case kKeyIns:
        ToggleLabelMark(Labels().currentLabel, cursor.record());
        // Unmarked while browsing the marked ones: it leaves the list.
        if (index == kLabelMarkIndex) any = cursor.Settle(LabelCursor::PastEnd::kFirst);
        break;
      case kKeyDel: {
        const int choice = MenuLabelDelete(anyMarked);
        if (choice == 1) {
          DeleteLabel(Labels().currentLabel, cursor.record());
          FlushRecordFile(Table());
          // Counted anew, as after INS: the list is one shorter.
          any = cursor.Settle();
        } else if (choice == 2) {
          ProcessMarkedLabels(true);
          any = cursor.First();
        } else if (choice == 3) {
          UnmarkAllLabels();
          if (index == kLabelMarkIndex) any = cursor.First();
        }
        UpdateLabelStatusLine();
        ShowBrowseKeys();
        break;
      }
      default:
        break;
    }
  }
  if (!any) ShowMessageCode(kNoFurtherKeys);
  if (!keep) Labels().currentLabel = kept;
  WriteAt(4, 22, Attr(attrDesktop), std::string(7, '\xC4'));
  WriteAt(55, 4, Attr(attrInfo), std::string(20, ' '));
  WriteAt(32, 4, Attr(attrInfo), " ");
  DrawLabel();
}

}  // namespace karto
