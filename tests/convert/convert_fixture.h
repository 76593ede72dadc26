// A temporary directory as drive C: with an old-layout catalogue built through the
// engine, and helpers to read the converted one back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "convert/console.h"
#include "convert/old_disk_record.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/dos.h"
#include "tests/support/record_file_checks.h"
#include "tests/support/temp_drive.h"

namespace karto::testing {

// Lines written and keys given, in memory.
class RecordingConsole : public Console {
 public:
  void Line(std::string_view cp437text) override { lines.emplace_back(cp437text); }
  // Counts the call before looking for a key, so waits also includes calls that found the script
  // empty. Those return -1 instead of blocking.
  int WaitKey() override {
    ++waits;
    if (keys.empty()) return -1;
    const int key = keys.front();
    keys.erase(keys.begin());
    return key;
  }
  std::vector<std::string> lines;
  std::vector<int> keys;
  int waits = 0;
};

// An old diskette record, placed by hand at the offsets of the previous layout.
struct OldDiskFields {
  std::string diskName;
  int32_t capacity = 0;
  int32_t freeBytes = 0;
  std::string userFieldA, userFieldB, userFieldC;
  // Raw bytes, not readable text. The record has room for two of them after the length byte.
  std::string readDate;
  uint16_t fileCount = 0;
  char sourceDrive = 0;
};
// Strings are stored as a length byte followed by their characters, and bytes 0 to 3 stay zero.
// The lengths are not checked, so callers keep diskName to 11 characters (4 + 1 + 11 = 16, where
// capacity starts), the user fields to 25 and readDate to 2.
inline std::vector<uint8_t> OldDiskBytes(const OldDiskFields& f) {
  std::vector<uint8_t> b(kOldDiskRecordLength, 0);
  const auto text = [&b](std::size_t at, const std::string& s) {
    b[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 1));
  };
  const auto int32 = [&b](std::size_t at, int32_t v) {
    // Low byte first, whatever the host's byte order: 368640 is 0x0005A000 and is stored as 00 A0
    // 05 00. The cast to unsigned keeps the shift well defined for negative values.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  text(4, f.diskName);
  int32(16, f.capacity);
  int32(20, f.freeBytes);
  text(24, f.userFieldA);
  text(50, f.userFieldB);
  text(76, f.userFieldC);
  text(102, f.readDate);
  b[105] = static_cast<uint8_t>(f.fileCount);
  b[106] = static_cast<uint8_t>(f.fileCount >> 8);
  b[107] = static_cast<uint8_t>(f.sourceDrive);
  return b;
}

// Here disk is the diskette's name. It becomes the key of the file table's first index.
struct OldFile {
  std::string disk, name, extension;
};

class ConvertTest : public TempDriveTest, protected RecordFileChecks {
 protected:
  ConvertTest() : TempDriveTest("karto-convert") {}

  // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(dos::SetCurrentDrive(kDriveC), dos::kOk);
    InitRecordEngine();
  }
  // Also cleans up after an ASSERT that left MakeOldCatalogue early with its table open and the
  // page cache still allocated. Files are closed before the cache they work through is released.
  void TearDown() override {
    CloseAllRecordFiles();
    ReleasePageCache();
  }

  // The user fields are derived from the name, so a test can work out the expected values from the
  // name alone: "X" gives "A-X", "B-X" and "C-X".
  static OldDiskFields OldDisk(const std::string& name) {
    OldDiskFields f;
    f.diskName = name;
    f.capacity = 368640;
    f.freeBytes = 1024;
    f.userFieldA = "A-" + name;
    f.userFieldB = "B-" + name;
    f.userFieldC = "C-" + name;
    f.readDate = std::string("\x82\x10", 2);
    f.fileCount = 3;
    f.sourceDrive = 'B';
    return f;
  }

  // C:\<base>.DSD/DSI (108 bytes, 1 index) and .DFD/DFI (179 bytes, 4 indexes),
  // each table with one freed record among those in use.
  // With duplicateNames the old name index accepts equal names (a damaged table).
  void MakeOldCatalogue(const std::string& base, const std::vector<std::string>& disks,
                        const std::vector<OldFile>& files, bool duplicateNames = false) {
    // A failed ASSERT leaves only this function, so a test that must not go on checks
    // HasFatalFailure() after the call.
    ASSERT_GT(InitPageCache(64), 0);
    RecordFile* table = nullptr;
    const uint8_t nameDuplicates = duplicateNames ? 1 : 0;
    CreateTableFile(table, "C:\\" + base, {"DSD", "DSI", kOldDiskRecordLength, 1, {{{12, nameDuplicates}}}});
    ASSERT_TRUE(dbOk) << dbError;
    std::vector<std::string> names = disks;
    // Needs at least one name in disks, since begin() + 1 must be a valid position: {"A", "B"}
    // becomes A, GELOESCHT, B.
    names.insert(names.begin() + 1, "GELOESCHT");
    for (const auto& name : names) {
      const auto bytes = OldDiskBytes(OldDisk(name));
      int32_t n = 0;
      InsertRecord(table, n, bytes.data());
      InsertKey(table, 1, n, name);
      ASSERT_TRUE(dbOk);
      if (name == "GELOESCHT") {
        // The key goes before the record, while n still belongs to it, so the index never refers
        // to a freed record.
        DeleteKey(table, 1, n, name);
        FreeRecord(table, n);
      }
    }
    CloseRecordFile(table);
    ASSERT_TRUE(dbOk);

    // Four indexes are created, but the loop below adds keys only to the first. That one accepts
    // duplicates because several files share a diskette name.
    CreateTableFile(table, "C:\\" + base, {"DFD", "DFI", kFileRecordLength, 4, {{{12, 1}, {13, 1}, {13, 1}, {30, 1}}}});
    ASSERT_TRUE(dbOk);
    std::vector<OldFile> all = files;
    // Inserted at the front, so an empty files list works too.
    all.insert(all.begin(), OldFile{"GELOESCHT", "WEG", "TXT"});
    for (const auto& f : all) {
      FileRecord r;
      r.diskName = f.disk;
      r.fileName = f.name;
      r.extension = f.extension;
      r.directory = "\\ALT";
      r.size = 4711;
      r.description = "Beschreibung " + f.name;
      const FileBytes bytes = ToBytes(r);
      int32_t n = 0;
      InsertRecord(table, n, bytes.data());
      InsertKey(table, 1, n, f.disk);
      ASSERT_TRUE(dbOk);
      if (f.disk == "GELOESCHT") {
        DeleteKey(table, 1, n, f.disk);
        FreeRecord(table, n);
      }
    }
    CloseRecordFile(table);
    ASSERT_TRUE(dbOk);
    // OpenNew sets up the page cache again for itself.
    ReleasePageCache();
  }

  // Opens a converted table the way KARTO opens a catalogue: it must open without a
  // rebuild and have the current layout.
  RecordFile* OpenNew(int kind, const std::string& base) {
    // Returns null if the cache or the table is not available, so callers check the result before
    // using it.
    if (InitPageCache(64) == 0) return nullptr;
    const TableLayout& layout = *LayoutOf(kind);
    RecordFile* table = nullptr;
    OpenTableFile(table, "C:\\" + base, layout);
    EXPECT_TRUE(dbOk) << dbError;
    // EXPECT_TRUE records a failure but carries on, so a null table has to be caught before the
    // layout checks use it.
    if (!table) return nullptr;
    EXPECT_EQ(IndexCount(table), layout.indexCount);
    EXPECT_EQ(RecordLength(table), layout.recordLength);
    return table;
  }
};

}  // namespace karto::testing
