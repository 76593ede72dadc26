/*
 * Runs the file list on the screen. ListFiles checks that there is something to list, lets the
 * user choose an order, opens the window and fills a FileListPage, which FileListView then takes
 * over. Its Run repaints, reads a key and dispatches it until ESC or a failure; page moves draw
 * nothing themselves, so the Draw of the next round shows them. A handler that returns false, or a
 * status that Closes accepts, ends the list. The typed prefix and the sort criterion are shared
 * through Browsing().
 */
#include "browse/file_list_view.h"

#include <string>

#include "browse/browse_state.h"
#include "browse/card_text.h"
#include "browse/file_list_page.h"
#include "browse/file_orders.h"
#include "browse/pick_list.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/type_ahead.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "screens/masks.h"
#include "screens/pick_diskette.h"
#include "screens/program_hooks.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kFirstRow = 6;
// The value column is kCardX + 17, as the card's layout has it, so moving the card means changing
// both.
constexpr int kCardX = 18, kCardY = 6, kCardValueColumn = 35;
// The cursor row's directory starts at column 17; the window ends at column 80.
constexpr int kDirectoryWidth = 80 - 17 + 1;


void NotFound() {
  ShowError("Schlüssel nicht gefunden!"_cp);
}

class FileListView {
 public:
  FileListView(FileListPage page, bool fromDiskCard, std::string keyLine)
      : page_(std::move(page)), fromDiskCard_(fromDiskCard), keyLine_(std::move(keyLine)) {}
  void Run();

 private:
  void Draw();
  void DrawHeader();
  bool TextOrder() const {
    return IsTextFileOrder(page_.index(), Browsing().fileSortCriterion);
  }
  const std::string& CompareField(const ListRow& row) const;
  // False when the list must close.
  bool TypeAhead(uint8_t key);
  bool ShowDiskOfFile();
  void EditDescription();
  bool GoToDiskette();
  bool Closes(PageStatus status) const;

  FileListPage page_;
  bool fromDiskCard_;
  std::string keyLine_;
  bool sizeView_ = false;
};

// An engine failure ends the list; it is said, not swallowed.
bool FileListView::Closes(PageStatus status) const {
  // kUnchanged keeps the list open. kClose without an engine failure, as when a search finds no
  // entry, ends it without a message.
  if (status != PageStatus::kClose) return false;
  if (FailedBeyondNothingFound()) ShowErrorText(dbError);
  return true;
}

void FileListView::DrawHeader() {
  WriteAt(19, 5, Attr(attrInfo),
          PadRight(sizeView_ ? "   Größe:  Datum:  Uhrzeit:"_cp : "Dateibeschreibung:", 62));
}

void FileListView::Draw() {
  // All 17 rows are written, so those beyond filled() are blanked when the page gets shorter.
  for (int i = 0; i < FileListPage::kRows; ++i) {
    const bool filled = i < page_.filled();
    const ListRow& row = page_.row(i);
    const std::string text = filled ? (sizeView_ ? row.line2 : row.line1) : std::string();
    const uint8_t attr = filled && i == page_.cursor() ? Attr(attrField) : Attr(attrStatus);
    WriteAt(1, kFirstRow + i, filled ? attr : Attr(attrDesktop), PadRight(text, 80));
  }
  if (page_.filled() == 0) return;
  const ListRow& at = page_.row(page_.cursor());
  WriteAt(17, 3, Attr(attrValue), PadRight(at.diskName, 11));
  WriteAt(44, 3, Attr(attrValue), PadRight(at.archiveName, 12));
  WriteAt(17, 4, Attr(attrValue), PadRight(at.directory, kDirectoryWidth));
}

// Picks the field that type-ahead compares with under the current order; the file name serves
// wherever no other field is named here. The reference points into row and follows its changes.
const std::string& FileListView::CompareField(const ListRow& row) const {
  if (page_.index() == kFileDiskNameIndex) return row.diskName;
  if (page_.index() == kFileSelectIndex) {
    if (Browsing().fileSortCriterion == kFileByExtension) return row.extension;
    if (Browsing().fileSortCriterion == kFileByArchive) return row.archiveName;
  }
  return row.fileName;
}

bool FileListView::TypeAhead(uint8_t key) {
  std::string& buffer = Browsing().typeAheadPrefix;
  const TypeAheadEdit edit = ApplyTypeAheadKey(buffer, key, false);
  if (edit == TypeAheadEdit::kRejected) Beep(50, 18, Toolkit().soundOn);
  if (edit != TypeAheadEdit::kChanged) return true;
  if (buffer.empty()) {
    page_.set_cursor(0);
    return !Closes(page_.FillForwardFromStart());
  }
  // A match already on the page only moves the cursor and needs no refill.
  for (int i = 0; i < page_.filled(); ++i) {
    if (CompareField(page_.row(i)).compare(0, buffer.size(), buffer) == 0) {
      page_.set_cursor(i);
      return true;
    }
  }
  int32_t number = 0;
  // found goes in as the prefix and comes back as the first key not below it. It need not begin
  // with the prefix: "KA" may bring back "KB1", which the comparison below rejects.
  std::string found = buffer;
  FindKeyAtLeast(Catalogue().FileTable, page_.index(), number, found);
  if (FailedBeyondNothingFound()) return !Closes(PageStatus::kClose);
  if (dbOk && found.compare(0, buffer.size(), buffer) == 0 && page_.InBounds(found)) {
    page_.set_cursor(0);
    return !Closes(page_.FillForward(found));
  }
  // Nothing begins with the whole text, so its last character is dropped and the page stays. The
  // buffer cannot be empty here, since that case has returned above.
  buffer.pop_back();
  return true;
}

bool FileListView::ShowDiskOfFile() {
  FileRecord file;
  int32_t diskNumber = 0;
  DiskRecord disk;
  bool ok = ReadFileRecord(page_.row(page_.cursor()).recNo, file);
  if (ok) {
    // The file record names its diskette, and the name index turns that name into a record number.
    FindExactKey(Catalogue().DiskTable, kDiskNameIndex, diskNumber, file.diskName);
    ok = dbOk && ReadDiskRecord(diskNumber, disk);
  }
  if (!ok) {
    ShowErrorText(dbError);
    return false;
  }
  // The card is the diskette view's; the window it opens is closed on the way out.
  WindowScope card;
  const DiskCardPainter& painter = Hooks().diskCardPainter;
  if (painter.drawCard) painter.drawCard(kCardX, kCardY);
  if (painter.writeValues) painter.writeValues(kCardValueColumn, kCardY, disk);
  ShowTitle("ANZEIGEN");
  ShowKeyLine(MarkedText("~SP~-Weiter"), kKeyLineRow, Toolkit().menuNormalAttrs);
  for (;;) {
    Toolkit().helpContext = kHelpDiskOfFile;
    const uint8_t key = ReadKey();
    if (Toolkit().extendedKey && key == kKeyF1) CallHelp();
    // A scan code can have the same value as a character, so the flag is tested along with the
    // code. Only the space bar leaves the card; ESC does not.
    if (!Toolkit().extendedKey && key == ' ') break;
  }
  return true;
}

void FileListView::EditDescription() {
  const int cursor = page_.cursor();
  ListRow& row = page_.row(cursor);
  FileRecord file;
  // The whole record is read first, because the write below puts back all of it and not just the
  // description.
  if (!ReadFileRecord(row.recNo, file)) {
    ShowErrorText(dbError);
    return;
  }
  // The size view does not show the description, so the list changes to the other view before the
  // editor opens over that column.
  if (sizeView_) {
    sizeView_ = false;
    DrawHeader();
    Draw();
  }
  ShowTitle("EDITIEREN");
  ShowKeyLine(MarkedText(PickListHasEntries() ? "~\x19~-Pickliste  ~\x11\xD9~-OK!  ~ESC~-Abbruch"
                                              : "~\x11\xD9~-OK!  ~ESC~-Abbruch"),
              kKeyLineRow, Toolkit().menuNormalAttrs);
  BrowseState& state = Browsing();
  // A file without a description is offered the text last edited, so Enter can give several files
  // the same one.
  std::string text = file.description.empty() ? state.lastDescription : file.description;
  EditOptions options;
  options.fieldNavigation = true;
  int result = kEditEnter;
  for (;;) {
    Toolkit().helpContext = kHelpDescription;
    EditLine(18, kFirstRow + cursor, static_cast<int>(kDescriptionMax), Attr(attrField), text,
             result, kInputAny, options);
    // Down opens the pick list, and the edit then goes on with the text it leaves. The other
    // navigation keys start the edit again in the same row.
    if (result == kEditDown) PickFromList(text);
    if (result == kEditEnter || result == kEditEnterEmpty || result == kEditEscape) break;
  }
  state.lastDescription = text;
  if (result != kEditEscape) {
    file.description = text;
    AddToPickList(text);
    const FileBytes bytes = ToBytes(file);
    WriteRecord(Catalogue().FileTable, row.recNo, bytes.data());
    // Only line1 shows the description. Its first 17 characters are kept, and 17 + 64 = 81 are cut
    // to 80 as in FileListPage::Read. The row changes only after a successful write, so it agrees
    // with the catalogue.
    if (dbOk)
      row.line1 = TruncateText(
          row.line1.substr(0, 17) + PadRight(text, 64), 80);
    else
      ShowErrorText(dbError);  // the row keeps its old text, and the user knows why
  }
  ShowTitle("LISTE");
  ShowKeyLine(keyLine_, kKeyLineRow, Toolkit().menuNormalAttrs);
}

bool FileListView::GoToDiskette() {
  Catalogue().currentDiskName = Trim(page_.row(page_.cursor()).diskName);
  std::string name;
  bool chosen = false;
  {
    // The picker's card (when the diskette view draws one) is closed again here.
    WindowScope card;
    chosen = PickDiskette(5, 7, name, true);
  }
  ShowTitle("LISTE");
  ShowKeyLine(keyLine_, kKeyLineRow, Toolkit().menuNormalAttrs);
  if (!chosen) return true;
  // Row 0 is where FillForward puts the first file of the chosen diskette. The search is exact, so
  // a diskette without files leaves the page as it was instead of showing the files of the next
  // one.
  page_.set_cursor(0);
  return !Closes(page_.FillForward(name, true));
}

void FileListView::Run() {
  BrowseState& state = Browsing();
  state.typeAheadPrefix.clear();
  DrawHeader();
  for (;;) {
    Draw();
    if (TextOrder()) WriteAt(3, 23, Attr(attrDesktop), TypeAheadText(state.typeAheadPrefix));
    Toolkit().helpContext = kHelpFileList;
    const uint8_t key = ReadKey();
    if (Toolkit().extendedKey) {
      PageStatus status = PageStatus::kOk;
      switch (key) {
        // Moving by key gives up the typed prefix, so the next character starts a new one.
        case kKeyDown: state.typeAheadPrefix.clear(); status = page_.Down(); break;
        case kKeyUp: state.typeAheadPrefix.clear(); status = page_.Up(); break;
        case kKeyPgDn: state.typeAheadPrefix.clear(); status = page_.PageDown(); break;
        case kKeyPgUp: state.typeAheadPrefix.clear(); status = page_.PageUp(); break;
        case kKeyHome: state.typeAheadPrefix.clear(); status = page_.Home(); break;
        case kKeyEnd: state.typeAheadPrefix.clear(); status = page_.End(); break;
        case kKeyRight: sizeView_ = true; DrawHeader(); break;
        case kKeyLeft: sizeView_ = false; DrawHeader(); break;
        case kKeyF1: CallHelp(); break;
        case kKeyF3:
          // The jump looks up a diskette name as the key, so it needs the index ordered by that
          // name. ListFiles passes the same condition to MaskFileList.
          if (!fromDiskCard_ && page_.index() == kFileDiskNameIndex) {
            state.typeAheadPrefix.clear();
            if (!GoToDiskette()) return;
          }
          break;
        default: break;
      }
      if (Closes(status)) return;
      continue;
    }
    if (key == kKeyEscape) return;
    // The space bar is taken before type-ahead, so it cannot become part of a prefix.
    if (key == ' ') {
      if (!ShowDiskOfFile()) return;
      ShowTitle("LISTE");
      ShowKeyLine(keyLine_, kKeyLineRow, Toolkit().menuNormalAttrs);
      continue;
    }
    if (key == kKeyTab || key == kKeyEnter) {
      EditDescription();
      continue;
    }
    if (TextOrder() && !TypeAhead(key)) return;
  }
}

}  // namespace

void ListFiles(const std::optional<std::string>& diskName) {
  const bool fromDiskCard = diskName.has_value();
  int index = kFileDiskNameIndex;
  if (!fromDiskCard) {
    // An empty table is reported before the menu appears; the count further down covers a chosen
    // index that holds nothing.
    if (RecordsInUse(Catalogue().FileTable) == 0) return NotFound();
    if (!ChooseFileOrder(11, 8, true, index)) return;
  }
  if (IndexEntryCount(Catalogue().FileTable, index) == 0) return NotFound();

  WindowScope view;
  const std::string keyLine = MaskFileList(!fromDiskCard && index == kFileDiskNameIndex);
  // The select index with criterion 0 holds a search result, so the heading shows the search mask
  // in place of an order name.
  const bool searched = !fromDiskCard && index == kFileSelectIndex &&
                        Browsing().fileSortCriterion == 0;
  WriteAt(52, 3, Attr(attrDesktop),
          PadLeft(searched ? "[" + Browsing().searchMask + "]"
                           : "Sortiert: " + FileOrderName(index, Browsing().fileSortCriterion),
                  29));
  // The page is filled before the view takes it over, so Run starts with at least one row. For a
  // diskette DISK1 without files the search may find DISK10; that key is out of bounds, the fill
  // returns kUnchanged and no view opens.
  FileListPage page = fromDiskCard ? FileListPage::OneDiskette(*diskName)
                                   : FileListPage::WholeIndex(index);
  // A diskette without files in its range closes the list at once.
  if (page.TakeIndexEnds() && page.FillForwardFromStart() == PageStatus::kOk)
    FileListView(std::move(page), fromDiskCard, keyLine).Run();
  else if (FailedBeyondNothingFound())
    ShowErrorText(dbError);
}

}  // namespace karto
