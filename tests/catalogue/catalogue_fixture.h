// A temporary directory mounted as drive C:, a fresh engine, palette 1, no
// catalogue open, and a screen recorder for the dialogs. Helpers build catalogues
// through the record operations and check that their indexes match the data.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/catalogue_files.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "engine/structure_check.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "tests/catalogue/screen_recorder.h"
#include "ui/keyboard.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace karto::testing {

inline constexpr uint8_t kDriveC = 2;

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/karto-cat-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    dos::MountDrive(kDriveC, dos::MakeDirectoryDrive(dir_));
    ASSERT_EQ(dos::SetCurrentDrive(kDriveC), dos::kOk);
    InitRecordEngine();
    ASSERT_GT(InitPageCache(64), 0);
    CloseAllWindows();
    SetPalette(1);
    soundOn = true;
    ResetCatalogueState();
    screen_ = &InstallRecorder();
  }

  void TearDown() override {
    CloseAllRecordFiles();
    ReleasePageCache();
    ResetCatalogueState();
    CloseAllWindows();
    dos::SetFaultInjector(nullptr);
    dos::MountDrive(kDriveC, nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::string Host(const std::string& name) const { return dir_ + "/" + name; }
  bool HostExists(const std::string& name) const { return std::filesystem::exists(Host(name)); }
  std::vector<uint8_t> HostBytes(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteHostBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(Host(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Creates C:\<base>.DSD/DSI/DFD/DFI without the dialogs and opens them.
  void CreateCatalogue(const std::string& base) {
    diskDataName = "C:\\" + base + ".DSD";
    fileDataName = "C:\\" + base + ".DFD";
    OpenCatalogue(true, false);
    ASSERT_TRUE(catalogueOpen) << screen_->History();
  }

  static DiskRecord Disk(const std::string& name, int32_t capacity = 1457664) {
    DiskRecord r;
    r.diskName = name;
    r.capacity = capacity;
    r.freeBytes = capacity / 2;
    r.sourceDrive = 'A';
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
    r.timeStamp = 0x1A2B0000 + size;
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

  // The engine's structure check of a closed pair on C:.
  static void ExpectSoundPair(const std::string& data, const std::string& index) {
    const std::vector<std::string> problems = CheckRecordFilePair("C:\\" + data, "C:\\" + index);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << data << ":\n" << all;
  }
  // Closes the catalogue when it is open and checks both of its pairs.
  void ExpectSoundCatalogue(const std::string& base) {
    if (catalogueOpen) CloseCatalogue();
    ExpectSoundPair(base + ".DSD", base + ".DSI");
    ExpectSoundPair(base + ".DFD", base + ".DFI");
  }

  // Every entry of an index, in index order, as (key, record number).
  static std::vector<std::pair<std::string, int32_t>> Entries(RecordFile* table, int index) {
    std::vector<std::pair<std::string, int32_t>> entries;
    RewindIndex(table, index);
    for (;;) {
      int32_t number = 0;
      std::string key;
      NextEntry(table, index, number, key);
      if (!dbOk) break;
      entries.emplace_back(key, number);
    }
    return entries;
  }

  // The permanent indexes of the open catalogue hold exactly one entry per record in
  // use, with the key its builder gives.
  void ExpectIndexesMatchData() {
    ExpectTableMatches(DiskTable, kDiskRecordLength, {kDiskNameIndex},
                       [](const uint8_t* b, int i) { return DiskKeyOfBytes(b, i); });
    ExpectTableMatches(FileTable, kFileRecordLength, {kFileDiskNameIndex, kFileNameIndex},
                       [](const uint8_t* b, int i) { return FileKeyOfBytes(b, i); });
  }

  template <typename KeyOf>
  void ExpectTableMatches(RecordFile* table, std::size_t length, std::vector<int> indexes,
                          KeyOf keyOf) {
    ASSERT_NE(table, nullptr);
    std::vector<uint8_t> record(length);
    int32_t inUse = 0;
    std::vector<std::vector<std::pair<std::string, int32_t>>> expected(indexes.size());
    for (int32_t n = 1; n <= table->sections[0].slotsUsed; ++n) {
      ReadRecord(table, n, record.data());
      ASSERT_TRUE(dbOk) << "record " << n;
      if (RecordStatus(record.data()) != 0) continue;
      ++inUse;
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        const std::string key = keyOf(record.data(), indexes[i]);
        if (!key.empty()) expected[i].emplace_back(key, n);
      }
    }
    EXPECT_EQ(RecordsInUse(table), inUse);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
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

  std::string dir_;
  ScreenRecorder* screen_ = nullptr;
};

}  // namespace karto::testing
