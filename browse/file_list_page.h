// The page behind the file list: up to 17 rows of one FileTable index within
// bounds, filled forwards or backwards and scrolled by a number of entries, and
// the cursor moves of the list's keys. It reads the catalogue and draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace karto {

struct ListRow {
  std::string key;
  int32_t recNo = 0;  // 0: an empty row
  std::string diskName, fileName, extension, archiveName;
  std::string line1;  // the row in the description view
  std::string line2;  // the row in the size/date/time view
  std::string directory;
};

enum class PageStatus {
  kOk,
  kUnchanged,  // a fill found an entry outside the bounds: the page stayed
  kClose,      // no entry at all, or an engine failure (dbError holds it): the list ends
};

class FileListPage {
 public:
  static constexpr int kRows = 17;

  // The menu's list: every key of the index lies within. The list of one diskette
  // (FileDiskNameIndex): only the keys equal to its name, so that the files of DISK10
  // or DISK1A never join those of DISK1.
  static FileListPage WholeIndex(int index);
  static FileListPage OneDiskette(const std::string& diskName);

  // The record numbers of the first and the last entry of the whole index, which
  // stop Up and Down; false on an engine failure.
  bool TakeIndexEnds();

  PageStatus FillForward(const std::string& key, bool exactKey = false);
  PageStatus FillForwardFromStart() { return FillForward(lower_); }
  PageStatus FillBackward();
  // The number of entries added or inserted, or -1 on an engine failure.
  int ScrollForward(int count);
  int ScrollBackward(int count);

  // The keys of the list; each empties nothing itself. kClose ends the list.
  PageStatus Down();
  PageStatus Up();
  PageStatus PageDown();
  PageStatus PageUp();
  PageStatus Home();
  PageStatus End();

  bool InBounds(const std::string& key) const;

  int filled() const { return filled_; }
  int cursor() const { return cursor_; }  // 0 .. filled - 1
  void set_cursor(int row) { cursor_ = row; }
  const ListRow& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  ListRow& row(int i) { return rows_[static_cast<std::size_t>(i)]; }
  int index() const { return index_; }

 private:
  FileListPage(int index, std::string lower, std::string upper, bool exact)
      : index_(index), lower_(std::move(lower)), upper_(std::move(upper)), exact_(exact) {}
  bool Read(ListRow& row) const;  // the row's fields from its FileRecord
  void Clear();
  bool AtFirst() const { return filled_ > 0 && row(cursor_).recNo == firstRecord_; }
  bool AtLast() const { return filled_ > 0 && row(cursor_).recNo == lastRecord_; }

  int index_;
  std::string lower_, upper_;
  bool exact_;
  std::array<ListRow, kRows> rows_;
  int filled_ = 0;
  int cursor_ = 0;
  int32_t firstRecord_ = 0, lastRecord_ = 0;
};

}  // namespace karto
