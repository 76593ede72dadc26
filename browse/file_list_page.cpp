/*
 * Holds a window of consecutive entries of one index. The key moves shift the cursor, scroll, or
 * refill from one end of the bounds; fills and scrolls position the index, walk it entry by entry
 * and read the records behind the keys they keep. TakeIndexEnds must come before the key moves, or
 * AtFirst and AtLast have no record numbers to stop at. After an engine call,
 * FailedBeyondNothingFound tells a real failure from the plain end of the index.
 */
#include "browse/file_list_page.h"

#include <algorithm>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "ui/file_names.h"
#include "ui/text.h"

namespace karto {

namespace {

constexpr int kLineWidth = 80;
constexpr int kRowTextWidth = 64;
constexpr int32_t kLastRecordNumber = 0x0FFFFFFF;
constexpr std::size_t kMaxKey = 30;

// Two characters of archive mark, 10 of name and 5 of extension make a start of 17 characters. The
// description edit in the list view relies on that length.
std::string RowStart(const FileRecord& file) {
  return std::string(file.archiveName.empty() ? "  " : "\xF9 ") + PadRight(file.fileName, 10) +
         PadRight(file.extension, 5);
}

}  // namespace

// An empty lower bound and an upper bound of one 0xFF byte let every key pass InBounds.
FileListPage FileListPage::WholeIndex(int index) {
  return FileListPage(index, "", std::string(1, '\xFF'), false);
}

FileListPage FileListPage::OneDiskette(const std::string& diskName) {
  return FileListPage(kFileDiskNameIndex, diskName, diskName, true);
}

// These are the ends of the whole index even for a list of one diskette; at a border inside the
// index a scroll that returns 0 does the stopping.
bool FileListPage::TakeIndexEnds() {
  std::string key;
  return FileIndexBounds(index_, key, firstRecord_, lastRecord_);
}

bool FileListPage::InBounds(const std::string& key) const {
  if (exact_) return key == lower_;
  // Only as many characters as the bound has are compared, so a longer key that begins with upper_
  // still counts as inside.
  return key.compare(0, lower_.size(), lower_) >= 0 &&
         key.substr(0, upper_.size()).compare(upper_) <= 0;
}

bool FileListPage::Read(ListRow& row) const {
  FileRecord file;
  if (!ReadFileRecord(row.recNo, file)) return false;
  row.diskName = file.diskName;
  row.fileName = file.fileName;
  row.extension = file.extension;
  row.archiveName = file.archiveName;
  row.directory = file.directory;
  const std::string start = RowStart(file);
  row.line1 = TruncateText(start + PadRight(file.description, kRowTextWidth), kLineWidth);
  row.line2 = TruncateText(
      start + PadRight(FormatThousands(file.size, 10) + "  " +
                           FormatDateTime(static_cast<uint32_t>(file.timeStamp)),
                       kRowTextWidth),
      kLineWidth);
  return true;
}

void FileListPage::Clear() {
  rows_ = {};
  filled_ = 0;
}

PageStatus FileListPage::FillForward(const std::string& from, bool exactKey) {
  RecordFile* table = Catalogue().FileTable;
  ListRow first;
  first.key = from;
  // The inexact search puts the key it found into first.key, which the bounds check below then
  // needs.
  if (exactKey)
    FindExactKey(table, index_, first.recNo, from);
  else
    FindKeyAtLeast(table, index_, first.recNo, first.key);
  // A missing exact key leaves the page as it is, while an inexact search without a result ends
  // the list.
  if (!dbOk) return exactKey && !FailedBeyondNothingFound() ? PageStatus::kUnchanged : PageStatus::kClose;
  if (!InBounds(first.key)) return PageStatus::kUnchanged;
  Clear();
  rows_[0] = first;
  filled_ = 1;
  while (filled_ < kRows) {
    ListRow& next = rows_[static_cast<std::size_t>(filled_)];
    NextEntry(table, index_, next.recNo, next.key);
    if (FailedBeyondNothingFound()) return PageStatus::kClose;
    if (!dbOk || !InBounds(next.key)) {
      // The step wrote straight into this row, so an entry past the bounds has to be wiped again.
      next = {};
      break;
    }
    ++filled_;
  }
  for (int i = 0; i < filled_; ++i)
    if (!Read(row(i))) return PageStatus::kClose;
  // A shorter page pulls the cursor up: row 9 on a page of 4 rows becomes 3. filled_ is at least 1
  // here, so the result is never negative.
  cursor_ = std::min(cursor_, filled_ - 1);
  return PageStatus::kOk;
}

PageStatus FileListPage::FillBackward() {
  RecordFile* table = Catalogue().FileTable;
  // From the card the range ends at the last entry of its diskette; padding its name
  // with 255s would reach DISK1A from DISK1.
  ListRow last;
  last.key = exact_ ? upper_ : upper_ + std::string(kMaxKey - std::min(kMaxKey, upper_.size()), '\xFF');
  // With the highest record number the search key lies behind all entries of equal key, so the
  // nearest smaller one (-1) is the last in the range.
  last.recNo = kLastRecordNumber;
  FindNearestKey(table, index_, last.recNo, last.key, -1);
  if (!dbOk || !InBounds(last.key)) return PageStatus::kClose;
  std::array<ListRow, kRows> backwards;
  int count = 0;
  backwards[count++] = last;
  while (count < kRows) {
    ListRow& previous = backwards[static_cast<std::size_t>(count)];
    PreviousEntry(table, index_, previous.recNo, previous.key);
    if (FailedBeyondNothingFound()) return PageStatus::kClose;
    if (!dbOk || !InBounds(previous.key)) break;
    ++count;
  }
  Clear();
  // The walk ran from the end, so it is turned round: of 3 entries, backwards[2] becomes row 0.
  // The cursor is not touched; the callers set it afterwards, when filled_ is known.
  for (int i = 0; i < count; ++i) rows_[static_cast<std::size_t>(i)] = backwards[static_cast<std::size_t>(count - 1 - i)];
  filled_ = count;
  for (int i = 0; i < filled_; ++i)
    if (!Read(row(i))) return PageStatus::kClose;
  return PageStatus::kOk;
}

int FileListPage::ScrollForward(int count) {
  if (filled_ == 0) return 0;
  RecordFile* table = Catalogue().FileTable;
  ListRow at = row(filled_ - 1);
  // The index may stand elsewhere since the last fill, so it is put back on the lowest row's entry
  // before stepping on.
  FindNearestKey(table, index_, at.recNo, at.key, 0);
  if (!dbOk) return FailedBeyondNothingFound() ? -1 : 0;
  int added = 0;
  while (added < count) {
    ListRow next;
    NextEntry(table, index_, next.recNo, next.key);
    if (FailedBeyondNothingFound()) return -1;
    if (!dbOk || !InBounds(next.key)) break;
    if (!Read(next)) return -1;
    if (filled_ == kRows) {
      // A full page loses its top row. cursor_ keeps its row number and so comes to lie on a later
      // entry.
      std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
      rows_.back() = next;
    } else {
      rows_[static_cast<std::size_t>(filled_++)] = next;
    }
    ++added;
  }
  return added;
}

int FileListPage::ScrollBackward(int count) {
  if (filled_ == 0) return 0;
  RecordFile* table = Catalogue().FileTable;
  ListRow at = row(0);
  FindNearestKey(table, index_, at.recNo, at.key, 0);
  bool positioned = dbOk;
  if (FailedBeyondNothingFound()) return -1;
  int inserted = 0;
  while (inserted < count) {
    ListRow previous;
    if (positioned) {
      PreviousEntry(table, index_, previous.recNo, previous.key);
    } else {
      // The top row's entry is gone: its nearest smaller neighbour comes first.
      previous = row(0);
      FindNearestKey(table, index_, previous.recNo, previous.key, -1);
      positioned = true;
    }
    if (FailedBeyondNothingFound()) return -1;
    if (!dbOk || !InBounds(previous.key)) break;
    if (!Read(previous)) return -1;
    // Shifts all rows down by one. A full page loses its lowest row, and the slot that comes round
    // to the top is overwritten.
    std::rotate(rows_.rbegin(), rows_.rbegin() + 1, rows_.rend());
    rows_[0] = previous;
    filled_ = std::min(filled_ + 1, kRows);
    ++inserted;
  }
  return inserted;
}

PageStatus FileListPage::Down() {
  if (filled_ == 0 || AtLast()) return PageStatus::kOk;
  if (cursor_ < filled_ - 1) {
    ++cursor_;
    return PageStatus::kOk;
  }
  const int added = ScrollForward(8);
  if (added < 0) return PageStatus::kClose;
  if (added > 0) {
    // The first new row follows the old last one: with 17 rows and 8 added, that is row 9.
    cursor_ = filled_ - added;
    return PageStatus::kOk;
  }
  const PageStatus status = FillBackward();
  cursor_ = filled_ - 1;
  return status;
}

PageStatus FileListPage::Up() {
  if (filled_ == 0 || AtFirst()) return PageStatus::kOk;
  if (cursor_ > 0) {
    --cursor_;
    return PageStatus::kOk;
  }
  const int inserted = ScrollBackward(8);
  if (inserted < 0) return PageStatus::kClose;
  if (inserted > 0) {
    // The entry just above the old top: after 8 inserted rows, row 7.
    cursor_ = inserted - 1;
    return PageStatus::kOk;
  }
  return FillForwardFromStart();
}

PageStatus FileListPage::PageDown() {
  if (filled_ == 0 || AtLast()) return PageStatus::kOk;
  const bool onLowest = cursor_ == filled_ - 1;
  const int added = ScrollForward(kRows);
  if (added < 0) return PageStatus::kClose;
  // The cursor keeps its row while the page moves under it. Only when nothing is left to scroll
  // does it go to the lowest row.
  if (added > 0) return PageStatus::kOk;
  PageStatus status = PageStatus::kOk;
  if (onLowest) status = FillBackward();
  cursor_ = filled_ - 1;
  return status;
}

PageStatus FileListPage::PageUp() {
  if (filled_ == 0 || AtFirst()) return PageStatus::kOk;
  const bool onTop = cursor_ == 0;
  const int inserted = ScrollBackward(kRows);
  if (inserted < 0) return PageStatus::kClose;
  if (inserted > 0) return PageStatus::kOk;
  PageStatus status = PageStatus::kOk;
  if (onTop) status = FillForwardFromStart();
  cursor_ = 0;
  return status;
}

PageStatus FileListPage::Home() {
  if (filled_ == 0 || AtFirst()) return PageStatus::kOk;
  cursor_ = 0;
  return FillForwardFromStart();
}

PageStatus FileListPage::End() {
  if (filled_ == 0 || AtLast()) return PageStatus::kOk;
  const PageStatus status = FillBackward();
  cursor_ = filled_ - 1;
  return status;
}

}  // namespace karto
