// A temporary directory mounted as drive C:, a fresh engine, palette 1, no
// catalogue open, the menus on their first entries, and a screen recorder for the dialogs. Helpers build catalogues
// through the record operations and check that their indexes match the data.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/dos.h"
#include "screens/catalogue_files.h"
#include "screens/error_display.h"
#include "screens/menu_choices.h"
#include "tests/catalogue/screen_recorder.h"
#include "tests/support/record_file_checks.h"
#include "tests/support/temp_drive.h"
#include "ui/keyboard.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto::testing {

class CatalogueTest : public TempDriveTest, protected RecordFileChecks {
 protected:
  CatalogueTest() : TempDriveTest("karto-cat") {}

  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(dos::SetCurrentDrive(kDriveC), dos::kOk);
    InitRecordEngine();
    ASSERT_GT(InitPageCache(64), 0);
    CloseAllWindows();
    Toolkit() = ToolkitState{};
    MenuChoices() = MenuChoiceState{};
    ResetCatalogueState();
    failureDisplay = ShowErrorText;
    screen_ = &InstallRecorder();
  }

  void TearDown() override {
    // Files are closed first, so none is still open when the page cache goes away.
    CloseAllRecordFiles();
    ReleasePageCache();
    ResetCatalogueState();
    CloseAllWindows();
    // An injector left in place would strike the file operations of the next test.
    dos::SetFaultInjector(nullptr);
  }

  // Creates C:\<base>.DSD/DSI/DFD/DFI without the dialogs and opens them.
  void CreateCatalogue(const std::string& base) {
    Catalogue().diskDataName = "C:\\" + base + ".DSD";
    Catalogue().fileDataName = "C:\\" + base + ".DFD";
    OpenCatalogue(true, false);
    // ASSERT leaves only this helper, so after a failure the calling test carries on without an
    // open catalogue.
    ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  }

  // fileCount as a finished read-in of that many files leaves it (the rebuild
  // names a diskette whose file records differ); 0 marks an unfinished one.
  static DiskRecord Disk(const std::string& name, int32_t capacity = 1457664, uint16_t fileCount = 2) {
    DiskRecord r;
    r.diskName = name;
    r.capacity = capacity;
    r.freeBytes = capacity / 2;
    r.sourceDrive = 'A';
    r.fileCount = fileCount;
    return r;
  }
  static FileRecord File(const std::string& disk, const std::string& name,
                         const std::string& extension, int32_t size = 100) {
    FileRecord r;
    r.diskName = disk;
    r.fileName = name;
    r.extension = extension;
    r.directory = "\\";
    r.size = size;
    // Unsigned, so that the largest sizes wrap instead of overflowing.
    r.timeStamp = static_cast<int32_t>(0x1A2B0000u + static_cast<uint32_t>(size));
    return r;
  }

  int32_t AddDisk(const DiskRecord& record) {
    int32_t number = 0;
    EXPECT_TRUE(AddDiskRecord(record, number)) << dbError;
    return number;
  }
  int32_t AddFile(const FileRecord& record) {
    int32_t number = 0;
    EXPECT_TRUE(AddFileRecord(record, number)) << dbError;
    return number;
  }

  // Closes the catalogue when it is open and checks both of its pairs.
  void ExpectSoundCatalogue(const std::string& base) {
    // The pair checks go by file name, so the catalogue is closed first and stays closed for the
    // rest of the test.
    if (Catalogue().catalogueOpen) CloseCatalogue();
    ExpectSoundPair(base + ".DSD", base + ".DSI");
    ExpectSoundPair(base + ".DFD", base + ".DFI");
  }

  // The permanent indexes of the open catalogue hold exactly one entry per record in
  // use, with the key its builder gives.
  void ExpectIndexesMatchData() {
    // The sort and select indexes are left out, since their content depends on the last sort or
    // search and not on the records alone.
    ExpectTableMatches(Catalogue().DiskTable, kDiskRecordLength, {kDiskNameIndex},
                       [](const uint8_t* b, int i) { return DiskKeyOfBytes(b, i); });
    ExpectTableMatches(Catalogue().FileTable, kFileRecordLength, {kFileDiskNameIndex, kFileNameIndex},
                       [](const uint8_t* b, int i) { return FileKeyOfBytes(b, i); });
  }

  // Reads the table slot by slot, builds the entries each index should hold and compares them with
  // a walk of the real index, so missing, surplus and misplaced entries all show up.
  template <typename KeyOf>
  void ExpectTableMatches(RecordFile* table, std::size_t length, std::vector<int> indexes,
                          KeyOf keyOf) {
    ASSERT_NE(table, nullptr);
    std::vector<uint8_t> record(length);
    int32_t inUse = 0;
    std::vector<std::vector<std::pair<std::string, int32_t>>> expected(indexes.size());
    // Record numbers start at 1, and slotsUsed is itself a valid number, hence the inclusive
    // bound.
    for (int32_t n = 1; n <= table->sections[0].slotsUsed; ++n) {
      ReadRecord(table, n, record.data());
      ASSERT_TRUE(dbOk) << "record " << n;
      // A non-zero status marks a slot not in use; it counts neither as a record nor as an index
      // entry.
      if (RecordStatus(record.data()) != 0) continue;
      ++inUse;
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        const std::string key = keyOf(record.data(), indexes[i]);
        // An empty key means that the record has no entry in this index.
        if (!key.empty()) expected[i].emplace_back(key, n);
      }
    }
    EXPECT_EQ(RecordsInUse(table), inUse);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      // Keys are ordered by unsigned bytes and equal keys by record number: the same name in
      // records 3 and 7 is expected as 3, then 7.
      std::sort(expected[i].begin(), expected[i].end(), [](const auto& a, const auto& b) {
        const std::string_view ka = a.first, kb = b.first;
        return ka != kb ? std::lexicographical_compare(
                              ka.begin(), ka.end(), kb.begin(), kb.end(),
                              [](char x, char y) { return uint8_t(x) < uint8_t(y); })
                        : a.second < b.second;
      });
      EXPECT_EQ(Entries(table, indexes[i]), expected[i]) << "index " << indexes[i];
      EXPECT_EQ(IndexEntryCount(table, indexes[i]), static_cast<int32_t>(expected[i].size()));
    }
  }

  // Not owned: a test that installs another recorder must point this at the new one.
  ScreenRecorder* screen_ = nullptr;
};

}  // namespace karto::testing
