/*
 * Walks a FileTable index one entry at a time and shows the file together with its diskette.
 * ShowFileCards picks the index; FileCardView::Run takes the first entry, draws the card and hands
 * over to the key loop of CardKeys, which calls the overrides back. A move or a type-ahead builds
 * the new position in a copy and puts it into at_ only when its records were read.
 * Catalogue().currentDiskName is shared with the stepping code and has to name the diskette on the
 * card.
 */
#include "browse/file_card.h"

#include <array>
#include <string>

#include "screens/help_contexts.h"
#include "screens/config_record.h"
#include "browse/browse_state.h"
#include "browse/card_keys.h"
#include "browse/card_text.h"
#include "browse/field_form.h"
#include "browse/file_orders.h"
#include "catalogue/catalogue_state.h"
#include "screens/error_display.h"
#include "screens/program_hooks.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/type_ahead.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "screens/masks.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr int kValueColumn = 20;

// Padding to the full width wipes what a longer value of the previous card left behind.
void Value(int x, int y, const std::string& text, int width) {
  WriteAt(x, y, Attr(attrValue), PadRight(text, width));
}

// Where the view stands: the index entry and the records it names.
struct CardPosition {
  // index stays the same for the life of the view. key and fileNumber together name one entry,
  // since several files can share a key.
  int index = kFileNameIndex;
  std::string key;
  int32_t fileNumber = 0;
  FileRecord file;
  int32_t diskNumber = 0;
  DiskRecord disk;
};

class FileCardView final : CardKeys {
 public:
  FileCardView(int index, FileCardMode mode) : CardKeys({3, 22, ' '}, kHelpFileCard), mode_(mode) {
    at_.index = index;
  }

  void Run();

 private:
  void MoveCard(Move move) override;
  void FunctionKey(uint8_t scan) override;
  bool EditCard() override;
  // False when the view must close.
  bool TypeAhead(uint8_t key) override;
  bool TextOrder() const override { return IsTextFileOrder(at_.index, Browsing().fileSortCriterion); }

  bool Step(bool forward, bool wholeGroup);
  bool FromEnd(bool forward);
  // After a failed step the index stands where the step left it (past an end, or
  // on a neighbour of the key it looked for): back onto the card's entry, so that
  // the next step starts from the card shown.
  void ReturnToCard();
  void DrawFrame();
  void DrawAll();

  FileCardMode mode_;
  CardPosition at_;
};

bool FileCardView::Step(bool forward, bool wholeGroup) {
  ResetStatus();
  // The step works on a copy, so a failure halfway cannot mix the old file with a new diskette.
  CardPosition next = at_;
  bool diskChanged = false;
  if (!StepFileEntry(at_.index, forward, wholeGroup, next.key, next.fileNumber, next.file,
                     next.diskNumber, next.disk, diskChanged)) {
    // StepFileEntry has shown why; the card keeps what it showed.
    ReturnToCard();
    return false;
  }
  at_ = next;
  if (diskChanged) DrawFileCardDisk(at_.disk);
  DrawFileCardFile(at_.file);
  return true;
}

void FileCardView::ReturnToCard() {
  // The diskette name the steps compare against must stay that of the card.
  Catalogue().currentDiskName = at_.disk.diskName;
  // The search takes key and number by reference and may change them, so it gets copies and the
  // card's own entry stays intact.
  std::string key = at_.key;
  int32_t number = at_.fileNumber;
  FindNearestKey(Catalogue().FileTable, at_.index, number, key, 0);
}

// From a rewound index a step forward reaches the first entry and a step backward the last.
bool FileCardView::FromEnd(bool forward) {
  RewindIndex(Catalogue().FileTable, at_.index);
  return Step(forward, false);
}

bool FileCardView::TypeAhead(uint8_t key) {
  std::string& buffer = Browsing().typeAheadPrefix;
  if (ApplyTypeAheadKey(buffer, key, true) != TypeAheadEdit::kChanged) return true;
  // found starts as the card shown, so its diskette record is already right when the new file lies
  // on the same diskette.
  CardPosition found = at_;
  const TypeAheadResult result =
      LookUpTypeAhead(Catalogue().FileTable, at_.index, buffer, at_.key, at_.fileNumber, found.fileNumber,
                      found.key);
  if (result == TypeAheadResult::kFailed || !ReadFileRecord(found.fileNumber, found.file)) {
    ShowErrorText(dbError);
    return false;
  }
  if (found.file.diskName != at_.disk.diskName) {
    FindExactKey(Catalogue().DiskTable, kDiskNameIndex, found.diskNumber, found.file.diskName);
    if (!dbOk || !ReadDiskRecord(found.diskNumber, found.disk)) {
      ShowErrorText(dbError);
      return false;
    }
    DrawFileCardDisk(found.disk);
  }
  at_ = found;
  // Type-ahead moves without Step, so the name that the next step compares against is set here.
  Catalogue().currentDiskName = at_.disk.diskName;
  DrawFileCardFile(at_.file);
  return true;
}

void FileCardView::DrawFrame() {
  MaskFileCard(Settings().configRecord.FieldNames);
  ShowKeyLine(MarkedText("~F4~-Etikett  ~TAB~-Edit  ~ESC~-Abbruch"), kKeyLineRow,
              Toolkit().menuNormalAttrs);
  ShowTitle("ANZEIGEN");
  if (mode_ == FileCardMode::kBrowse)
    WriteAt(50, 22, Attr(attrDesktop),
            PadLeft("Sortiert: " + FileOrderName(at_.index, Browsing().fileSortCriterion), 29));
  else
    WriteAt(65, 22, Attr(attrDesktop), PadLeft("[" + Browsing().searchMask + "]", 14));
}

void FileCardView::DrawAll() {
  DrawFrame();
  DrawFileCardDisk(at_.disk);
  DrawFileCardFile(at_.file);
}

bool FileCardView::EditCard() {
  ShowTitle("EINGABE");
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  // The form holds copies of the texts, at the positions where DrawFileCardDisk and
  // DrawFileCardFile write them; moving a value there means moving its field here. The user fields
  // belong to the diskette, so a change shows on the card of every file on it.
  DiskRecord& disk = at_.disk;
  // The description is edited as wide as it is stored: the editor cuts a text to
  // its field, and a narrower field would lose the last character on F2.
  std::array<FormField, 5> fields = {{
      {kValueColumn, 10, static_cast<int>(kDescriptionMax), at_.file.description},
      {kValueColumn, 14, static_cast<int>(kUserFieldMax), disk.userField1},
      {kValueColumn, 15, static_cast<int>(kUserFieldMax), disk.userField2},
      {kValueColumn, 16, static_cast<int>(kUserFieldMax), disk.userField3},
      {50, 19, static_cast<int>(kUserFieldMax), disk.userField4},
  }};
  if (EditFormFields(fields, Attr(attrValue), kHelpFileCardEdit)) {
    // The new records are built beside at_, which takes them only after the write succeeded;
    // DrawAll then paints whichever state holds.
    FileRecord file = at_.file;
    DiskRecord edited = disk;
    file.description = fields[0].text;
    edited.userField1 = fields[1].text;
    edited.userField2 = fields[2].text;
    edited.userField3 = fields[3].text;
    edited.userField4 = fields[4].text;
    if (WriteDiskAndFile(at_.diskNumber, edited, at_.fileNumber, file)) {
      at_.file = file;
      at_.disk = edited;
    }
  }
  DrawAll();
  return true;  // a failed write is shown and leaves the card as it was
}

void FileCardView::Run() {
  BrowseState& state = Browsing();
  state.typeAheadPrefix.clear();
  // A name left by an earlier view could make the first step take its diskette for the one already
  // shown.
  Catalogue().currentDiskName.clear();
  RewindIndex(Catalogue().FileTable, at_.index);
  bool diskChanged = false;
  // Without a first entry the view ends before anything is drawn. diskChanged is not looked at,
  // because DrawAll paints both parts.
  if (!StepFileEntry(at_.index, true, false, at_.key, at_.fileNumber, at_.file, at_.diskNumber,
                     at_.disk, diskChanged))
    return;
  DrawAll();
  RunKeys();
}

// The page keys step by a whole group instead of one entry. The result of Step is dropped: after a
// failed step the old card stays and the keys go on working.
void FileCardView::MoveCard(Move move) {
  switch (move) {
    case Move::kNext: Step(true, false); break;
    case Move::kPrevious: Step(false, false); break;
    case Move::kNextPage: Step(true, true); break;
    case Move::kPreviousPage: Step(false, true); break;
    case Move::kFirst: FromEnd(true); break;
    case Move::kLast: FromEnd(false); break;
  }
}

void FileCardView::FunctionKey(uint8_t scan) {
  if (scan != kKeyF4) return;
  // Without the question: the user asked for the label with F4.
  if (Hooks().editLabelForDisk) Hooks().editLabelForDisk(Catalogue().currentDiskName, false, 8, 6);
  // Redrawn in any case, since the label editor may have painted over the card.
  DrawAll();
}

}  // namespace

void DrawFileCardDisk(const DiskRecord& disk) {
  Value(29, 3, std::string(1, disk.sourceDrive), 1);
  Value(71, 3, ReadDateText(disk), 8);
  Value(kValueColumn, 6, disk.diskName, static_cast<int>(kDiskNameMax));
  Value(37, 6, DiskSummaryText(disk, 40), 40);
  Value(kValueColumn, 14, disk.userField1, static_cast<int>(kUserFieldMax));
  Value(kValueColumn, 15, disk.userField2, static_cast<int>(kUserFieldMax));
  Value(kValueColumn, 16, disk.userField3, static_cast<int>(kUserFieldMax));
  Value(kValueColumn, 19, SerialNumberText(disk.serialNumber), 9);
  Value(50, 19, disk.userField4, static_cast<int>(kUserFieldMax));
}

void DrawFileCardFile(const FileRecord& file) {
  // README and TXT become "README  .TXT": 8 + 1 + 3 = 12 columns, with the dot in the ninth.
  Value(kValueColumn, 8, PadRight(file.fileName, 8) + "." + PadRight(file.extension, 3), 12);
  Value(37, 8,
        FormatThousands(file.size, 10) + "   " +
            FormatDateTime(static_cast<uint32_t>(file.timeStamp)),
        40);
  Value(kValueColumn, 10, file.description, static_cast<int>(kDescriptionMax));
  Value(kValueColumn, 12, file.directory, 60);
  Value(kValueColumn, 18, file.archiveName, static_cast<int>(kArchiveNameMax));
}

void ShowFileCards(FileCardMode mode) {
  // A search result already lies in the select index, so the order menu is skipped for it. In
  // browse mode, leaving that menu ends the view before it starts.
  int index = kFileSelectIndex;
  if (mode == FileCardMode::kBrowse && !ChooseFileOrder(11, 5, false, index)) return;
  FileCardView(index, mode).Run();
}

}  // namespace karto
