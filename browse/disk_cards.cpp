/*
 * Shows the catalogue's diskettes one card at a time. ShowDiskCards asks for an order, Run draws
 * the first entry and then leaves control to the key loop of CardKeys, which calls back for
 * movement, editing, type-ahead and function keys. The view has to keep two things in step: its
 * own copy of the entry (key, number, record, position) and the place of the index in the shared
 * DiskTable, from which the next step starts. The functions that draw the card stand outside the
 * class and take their position as arguments.
 */
#include "browse/disk_cards.h"

#include <array>
#include <string>

#include "browse/browse_state.h"
#include "browse/card_keys.h"
#include "browse/card_text.h"
#include "browse/disk_orders.h"
#include "browse/field_form.h"
#include "browse/file_list_view.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/type_ahead.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "screens/config_record.h"
#include "screens/error_display.h"
#include "screens/help_contexts.h"
#include "screens/masks.h"
#include "screens/menus.h"
#include "screens/program_hooks.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

// Rows of the card below the row it is drawn at.
constexpr int kUserFieldsBelow = 6;  // userField4, then 1, 2, 3 under it
// With the card at row 6 the user fields take rows 12 to 15 and the numbers rows 17 to 19.
constexpr int kNumbersBelow = 11;    // capacity, free bytes, file count
constexpr int kNumbersWidth = 25;
// The view's card: frame from (18, 4), values from (35, 7).
constexpr int kCardX = 18, kCardY = 6, kValueColumn = kCardX + 17;
constexpr int kUserFieldRow = kCardY + kUserFieldsBelow;
constexpr int kOrderMenuX = 11, kOrderMenuY = 6;

// Padding to the full width wipes out what a longer value of the previous card left behind.
void Value(int x, int y, const std::string& text, int width) {
  WriteAt(x, y, Attr(attrValue), PadRight(text, width));
}

class DiskCardView final : CardKeys {
 public:
  // The buffer shows at column 20 of row 21, the row that also carries the name of the order. The
  // fill is the horizontal line of code page 437, so unused places continue the line there.
  explicit DiskCardView(int index)
      : CardKeys({20, kCardY + 15, '\xC4'}, kHelpDiskCard), index_(index) {}

  void Run();

 private:
  void MoveCard(Move move) override;
  void FunctionKey(uint8_t scan) override;
  bool EditCard() override { return EditUserFields(); }
  // False when the view must close.
  bool TypeAhead(uint8_t key) override;
  bool TextOrder() const override {
    return index_ == kDiskNameIndex || IsTextDiskOrder(Browsing().diskSortCriterion);
  }
  // The counter is drawn anew before each key, so a step only has to set position_.
  void BeforeKey() override { DrawCounter(); }

  // Down/PgDn and Up/PgUp: a step unless the card stands at that end.
  void Step(bool forward);
  // Home and End: the first or the last entry.
  void FromEnd(bool forward);
  // One entry on; the card shows it as the one at position. A failure (shown)
  // leaves the card as it was.
  void StepTo(bool forward, int32_t position);
  bool EditUserFields();
  void PrintList();
  void DrawAll();
  void DrawCaptions();
  void DrawCounter();
  // After a failed step the index stands where the step left it: back onto the card's entry.
  void ReturnToCard();

  int index_;
  // Key and record number are kept as a pair because a key alone need not be unique: two diskettes
  // can hold the same text in a user field.
  std::string key_;
  int32_t diskNumber_ = 0;
  DiskRecord disk_;
  // Counted from 1. count_ is read once, in Run.
  int32_t position_ = 1;
  int32_t count_ = 0;
};

void DiskCardView::DrawCaptions() {
  ShowKeyLine(MarkedText("~F2~-Inhaltsliste  ~F3~-Liste drucken  ~F4~-Etikett  ~TAB~-Edit  ~ESC~-Abbruch"),
              kKeyLineRow, Toolkit().menuNormalAttrs);
  ShowTitle("ANZEIGEN");
}

void DiskCardView::DrawCounter() {
  WriteAt(40, kCardY - 1, Attr(attrInfo),
          PadLeft(std::to_string(position_) + "/" + std::to_string(count_), 20));
}

void DiskCardView::DrawAll() {
  DrawCaptions();
  WriteDiskCardValues(kValueColumn, kCardY, disk_);
  DrawCounter();
}

// The search works on copies, so key_ and diskNumber_ go on naming the card's entry whatever it
// does with its arguments.
void DiskCardView::ReturnToCard() {
  Catalogue().currentDiskName = disk_.diskName;
  std::string key = key_;
  int32_t number = diskNumber_;
  FindNearestKey(Catalogue().DiskTable, index_, number, key, 0);
}

// The entry is read into locals and taken over only once the step has worked. Stepping straight
// into the members could lose the key and number that ReturnToCard needs to find the way back.
void DiskCardView::StepTo(bool forward, int32_t position) {
  std::string key;
  int32_t number = 0;
  DiskRecord disk;
  if (!StepDiskEntry(index_, forward, key, number, disk)) {
    ReturnToCard();
    return;
  }
  key_ = key;
  diskNumber_ = number;
  disk_ = disk;
  position_ = position;
  WriteDiskCardValues(kValueColumn, kCardY, disk_);
}

void DiskCardView::Step(bool forward) {
  // The ends are told from the counter, without touching the index: with 5 entries a step forward
  // is refused at 5 and a step back at 1.
  if (forward ? position_ >= count_ : position_ < 2) {
    ShowMessageCode(forward ? kEndOfFile : kStartOfFile);
    return;
  }
  StepTo(forward, position_ + (forward ? 1 : -1));
}

// From a rewound index a step forward gives the first entry and a step back the last, hence
// position 1 or count_. If the step fails, ReturnToCard also undoes the rewinding.
void DiskCardView::FromEnd(bool forward) {
  RewindIndex(Catalogue().DiskTable, index_);
  StepTo(forward, forward ? 1 : count_);
}

bool DiskCardView::TypeAhead(uint8_t key) {
  std::string& buffer = Browsing().typeAheadPrefix;
  // Only a changed buffer calls for a search; any other key leaves the card alone and the view
  // open.
  if (ApplyTypeAheadKey(buffer, key, true) != TypeAheadEdit::kChanged) return true;
  RecordFile* table = Catalogue().DiskTable;
  int32_t foundNumber = 0;
  std::string foundKey;
  const TypeAheadResult result =
      LookUpTypeAhead(table, index_, buffer, key_, diskNumber_, foundNumber, foundKey);
  if (result == TypeAheadResult::kFailed) {
    ShowErrorText(dbError);
    return false;
  }
  if (result == TypeAheadResult::kNotFound) return true;  // back on the card's own entry
  // A jump can land anywhere, so the position is looked up in the index instead of being derived
  // from the old one. A result of 0 is handled as a database error and closes the view. The
  // members change only after both the position and the record are there.
  const int32_t position = CountEntryPosition(table, index_, foundKey, foundNumber);
  DiskRecord disk;
  if (position == 0 || !ReadDiskRecord(foundNumber, disk)) {
    ShowErrorText(dbError);
    return false;
  }
  key_ = foundKey;
  diskNumber_ = foundNumber;
  disk_ = disk;
  position_ = position;
  Catalogue().currentDiskName = disk_.diskName;
  WriteDiskCardValues(kValueColumn, kCardY, disk_);
  return true;
}

bool DiskCardView::EditUserFields() {
  ShowTitle("EINGABE");
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  const int width = static_cast<int>(kUserFieldMax);
  // The order is that of the screen, not of the field numbers: userField4 stands on top. The
  // assignments after the edit must use the same order.
  std::array<FormField, 4> fields = {{
      {kValueColumn, kUserFieldRow, width, disk_.userField4},
      {kValueColumn, kUserFieldRow + 1, width, disk_.userField1},
      {kValueColumn, kUserFieldRow + 2, width, disk_.userField2},
      {kValueColumn, kUserFieldRow + 3, width, disk_.userField3},
  }};
  if (EditFormFields(fields, Attr(attrValue), kHelpDiskData)) {
    // The changes go into a copy that becomes the card's record only after the write has
    // succeeded.
    DiskRecord edited = disk_;
    edited.userField4 = fields[0].text;
    edited.userField1 = fields[1].text;
    edited.userField2 = fields[2].text;
    edited.userField3 = fields[3].text;
    const DiskBytes bytes = ToBytes(edited);
    WriteRecord(Catalogue().DiskTable, diskNumber_, bytes.data());
    if (!dbOk) {
      ShowErrorText(dbError);
      return false;
    }
    disk_ = edited;
  }
  // Reached after a cancelled edit too: drawing everything puts the stored values back over what
  // was typed, and the key line and title back in place of those of the edit.
  DrawAll();
  return true;
}

void DiskCardView::PrintList() {
  int target = 0;
  {
    // The inner block ends the menu's window scope before the list is printed.
    WindowScope menu;
    target = MenuOutputTarget();
  }
  const bool chosen = target == static_cast<int>(ListTarget::kPrinter) ||
                      target == static_cast<int>(ListTarget::kTextFile);
  // The hook may be unset; then the choice has no effect.
  if (chosen && Hooks().printFileList)
    Hooks().printFileList(static_cast<ListTarget>(target), disk_.diskName);
  DrawCaptions();
}

// The prefix is shared by the views, so text typed in an earlier one must go first. The index is
// rewound before the first step, which therefore yields the first entry. If there is none, the
// view ends before a card is drawn, so the key loop runs only with a filled disk_.
void DiskCardView::Run() {
  BrowseState& state = Browsing();
  state.typeAheadPrefix.clear();
  Catalogue().currentDiskName.clear();
  RewindIndex(Catalogue().DiskTable, index_);
  if (!dbOk) {
    ShowErrorText(dbError);
    return;
  }
  if (!StepDiskEntry(index_, true, key_, diskNumber_, disk_)) return;
  DrawDiskCard(kCardX, kCardY);
  WriteAt(34, kCardY + 15, Attr(attrDesktop),
          std::string("┤ Sortiert: "_cp) +
              DiskOrderName(index_ == kDiskNameIndex ? kDiskByName : state.diskSortCriterion) +
              std::string(" ├"_cp));
  count_ = IndexEntryCount(Catalogue().DiskTable, index_);
  position_ = 1;
  DrawAll();
  RunKeys();
}

// A card holds one diskette, so the page keys move by one entry like the arrows.
void DiskCardView::MoveCard(Move move) {
  switch (move) {
    case Move::kNext: case Move::kNextPage: Step(true); break;
    case Move::kPrevious: case Move::kPreviousPage: Step(false); break;
    case Move::kFirst: FromEnd(true); break;
    case Move::kLast: FromEnd(false); break;
  }
}

void DiskCardView::FunctionKey(uint8_t scan) {
  switch (scan) {
    case kKeyF2:
      // The list leaves currentDiskName on the file its cursor stood on.
      ListFiles(disk_.diskName);
      Catalogue().currentDiskName = disk_.diskName;
      DrawCaptions();
      break;
    case kKeyF3: PrintList(); break;
    case kKeyF4:
      if (Hooks().editLabelForDisk) Hooks().editLabelForDisk(disk_.diskName, false, 0, 0);
      Catalogue().currentDiskName = disk_.diskName;
      DrawCaptions();
      break;
    default: break;
  }
}

}  // namespace

void DrawDiskCard(int x, int y) { MaskDiskCard(x, y, Settings().configRecord.FieldNames); }

void WriteDiskCardValues(int valueColumn, int y, const DiskRecord& disk) {
  const int width = static_cast<int>(kUserFieldMax);
  Value(valueColumn, y + 1, disk.diskName, static_cast<int>(kDiskNameMax));
  Value(valueColumn, y + 2, SerialNumberText(disk.serialNumber), 9);
  Value(valueColumn, y + 3, std::string(1, disk.sourceDrive), 1);
  Value(valueColumn, y + 4, ReadDateText(disk), 8);
  const int fieldsRow = y + kUserFieldsBelow;
  Value(valueColumn, fieldsRow, disk.userField4, width);
  Value(valueColumn, fieldsRow + 1, disk.userField1, width);
  Value(valueColumn, fieldsRow + 2, disk.userField2, width);
  Value(valueColumn, fieldsRow + 3, disk.userField3, width);
  // The three numbers line up under the capacity, whose width sets theirs.
  const int numbersRow = y + kNumbersBelow;
  // The units move with the width of the capacity, so the whole block is cleared first.
  // "1.457.664" is 9 wide and puts "Bytes" at offset 10; "362.496" is 7 wide and puts it at 8,
  // where remains of the wider card would show behind it.
  FillArea(valueColumn, numbersRow, valueColumn + kNumbersWidth - 1, numbersRow + 2, Attr(attrDesktop), ' ');
  const std::string capacity = FormatThousands(disk.capacity);
  const int w = static_cast<int>(capacity.size());
  const uint8_t attr = Attr(attrValue);
  WriteAt(valueColumn, numbersRow, attr, capacity);
  WriteAt(valueColumn, numbersRow + 1, attr, FormatThousands(disk.freeBytes, w));
  WriteAt(valueColumn, numbersRow + 2, attr, FormatThousands(disk.fileCount, w));
  WriteAt(valueColumn + w + 1, numbersRow, Attr(attrDesktop), "Bytes");
  WriteAt(valueColumn + w + 1, numbersRow + 1, Attr(attrDesktop), "Bytes");
}

void ShowDiskCards() {
  // The sort's progress window stays open under the card; the view takes it along.
  WindowScope view;
  // The name index is the preset; when no order is chosen, no card appears.
  int index = kDiskNameIndex;
  if (ChooseDiskOrder(kOrderMenuX, kOrderMenuY, index)) DiskCardView(index).Run();
}

}  // namespace karto
