// The file list beyond its paging: the two column views, the cursor row's fields,
// descriptions typed with the last text and the pick list, F3 to another diskette.
#include "browse/file_list_view.h"

#include "browse/file_card.h"
#include "browse/pick_list.h"
#include "catalogue/error_texts.h"
#include "tests/browse/browse_fixture.h"
#include "ui/file_names.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

class FileListTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    InitPickList();
    AddDisk(Disk("ERSTE"));
    AddDisk(Disk("ZWEITE"));
    FileRecord deep = File("ERSTE", "TIEF", "DAT", 1234567);
    deep.directory = "\\" + std::string(66, 'V');  // 67 characters, the most a record holds
    deep.archiveName = "PAKET.ZIP";
    AddFile(deep);
    AddFile(File("ERSTE", "ZWEI", "TXT"));
    AddFile(File("ZWEITE", "DRITT", "TXT"));
  }
  void TearDown() override {
    ReleasePickList();
    BrowseTest::TearDown();
  }
  std::string Description(const std::string& nameKey) {
    int32_t number = 0;
    FindExactKey(Catalogue().FileTable, kFileNameIndex, number, nameKey);
    FileRecord file;
    EXPECT_TRUE(ReadFileRecord(number, file)) << nameKey;
    return file.description;
  }
};

TEST_F(FileListTest, ColumnViewsAndTheCursorRowsFields) {
  screen_->Type("D");  // by diskette name
  screen_->Keys({screen::kBiosRight, screen::kBiosLeft, screen::kBiosEscape});
  ListFiles();
  ASSERT_EQ(screen_->waits.size(), 4u);
  EXPECT_EQ(At(1, 1, 6, 17), "\xF9 TIEF      DAT  ") << "the marker of an archive member";
  EXPECT_EQ(Trim(At(1, 19, 5, 20)), "Dateibeschreibung:");
  EXPECT_EQ(At(2, 19, 5, 27), "   Größe:  Datum:  Uhrzeit:"_cp);
  EXPECT_EQ(At(2, 18, 6, 26), " 1.234.567  " + FormatDateTime(0x1A2B0000 + 1234567));
  // "Größe:" ends over the size's last digit, "Datum:" starts over the date.
  EXPECT_EQ(At(2, 27, 5, 1), ":");
  EXPECT_EQ(At(2, 27, 6, 1), "7");
  EXPECT_EQ(At(2, 30, 5, 6), "Datum:");
  EXPECT_EQ(At(2, 30, 6, 8), FormatDateTime(0x1A2B0000 + 1234567).substr(0, 8));
  EXPECT_EQ(Trim(At(3, 19, 5, 20)), "Dateibeschreibung:");
  EXPECT_EQ(At(1, 17, 3, 11), "ERSTE      ");
  EXPECT_EQ(At(1, 44, 3, 12), "PAKET.ZIP   ");
  // The directory is cut to what the window holds: its first 64 characters.
  EXPECT_EQ(At(1, 17, 4, 64), "\\" + std::string(63, 'V'));
  EXPECT_NE(screen_->waits[1].Row(25).find("F3-Gehe zu..."), std::string::npos);
  EXPECT_NE(screen_->waits[1].Row(3).find("Sortiert: Diskettenname"), std::string::npos);
}

TEST_F(FileListTest, DescriptionsFromTheLastTextAndThePickList) {
  screen_->Type("N");  // by name: DRITT, TIEF, ZWEI
  screen_->Key(screen::kBiosTab);
  screen_->Type("Erster Text");
  screen_->Key(screen::kBiosEnter);
  screen_->Key(screen::kBiosDown);
  screen_->Key(screen::kBiosEnter);  // offered: the text edited last
  screen_->Key(screen::kBiosEnter);
  screen_->Key(screen::kBiosDown);
  screen_->Key(screen::kBiosTab);
  screen_->Key(testing::kCtrlY);
  screen_->Key(screen::kBiosDown);   // the pick list
  screen_->Key(screen::kBiosEnter);  // its first item
  screen_->Key(screen::kBiosEnter);
  screen_->Key(screen::kBiosEscape);
  ListFiles();
  EXPECT_EQ(Description("DRITT.TXT"), "Erster Text");
  EXPECT_EQ(Description("TIEF.DAT"), "Erster Text");
  EXPECT_EQ(Description("ZWEI.TXT"), "Erster Text");
  EXPECT_EQ(Browsing().lastDescription, "Erster Text");
  EXPECT_TRUE(screen_->Showed("PICKLISTE", 1)) << screen_->History();
  EXPECT_NE(screen_->waits.back().Row(6).find("Erster Text"), std::string::npos);
  ExpectIndexesMatchData();

  // The description shows on the file card too; an empty confirmation clears it.
  screen_->waits.clear();
  screen_->Type("N");
  screen_->Keys({screen::kBiosTab, testing::kCtrlY, screen::kBiosEnter, screen::kBiosEscape});
  ListFiles();
  EXPECT_EQ(Description("DRITT.TXT"), "");
  screen_->waits.clear();
  screen_->Type("N");
  screen_->Keys({screen::kBiosDown, screen::kBiosEscape});
  ShowFileCards(FileCardMode::kBrowse);
  EXPECT_EQ(Trim(At(2, 20, 10, 60)), "Erster Text");
  ExpectSoundCatalogue("KATALOG");
}

TEST_F(FileListTest, EscInTheEditStoresNothingButRemembersTheText) {
  screen_->Type("N");
  screen_->Key(screen::kBiosTab);
  screen_->Type("Verworfen");
  screen_->Keys({screen::kBiosEscape, screen::kBiosEscape});
  ListFiles();
  EXPECT_EQ(Description("DRITT.TXT"), "");
  EXPECT_EQ(Browsing().lastDescription, "Verworfen");
  EXPECT_FALSE(PickListHasEntries());
}

TEST_F(FileListTest, GoToAnotherDiskette) {
  screen_->Type("D");
  screen_->Keys({screen::FunctionKey(3), screen::kBiosDown, screen::kBiosEnter,
                 screen::kBiosEscape});
  ListFiles();
  const auto& last = screen_->waits.back();
  EXPECT_EQ(last.Row(6).substr(0, 17), "  DRITT     TXT  ");
  EXPECT_EQ(last.Row(3).substr(16, 11), "ZWEITE     ");
}

TEST_F(FileListTest, TheCardsListOfADisketteWithoutFilesClosesAtOnce) {
  AddDisk(Disk("LEER"));
  ListFiles("LEER");
  EXPECT_TRUE(screen_->waits.empty()) << screen_->History();
}

}  // namespace
}  // namespace karto

namespace karto {
namespace {

// A data file of the file table that stops answering once armed, as a pulled
// diskette does.
bool failFileTable = false;
uint16_t FailFileTable(dos::Operation operation, dos::Handle handle) {
  if (!failFileTable || Catalogue().FileTable == nullptr ||
      handle != Catalogue().FileTable->dataFile.handle)
    return 0;
  return operation == dos::Operation::kRead || operation == dos::Operation::kWrite
             ? dos::kNotReady
             : 0;
}

// Arms the failure when the list has drawn its first page.
class ArmAfterFirstWait : public testing::ScreenRecorder {
 public:
  screen::BiosKey WaitKey() override {
    if (++waitsSeen == armAt) failFileTable = true;
    return ScreenRecorder::WaitKey();
  }
  int waitsSeen = 0;
  int armAt = 2;  // the order menu, then the list
};

class FailingFileListTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    AddDisk(Disk("VIELE"));
    for (int i = 0; i < 40; ++i) AddFile(File("VIELE", "F" + std::to_string(100 + i), "TXT"));
    auto recorder = std::make_unique<ArmAfterFirstWait>();
    armed_ = recorder.get();
    screen_ = recorder.get();
    screen::SetPresenter(std::move(recorder));
    dos::SetFaultInjector(FailFileTable);
  }
  void TearDown() override {
    failFileTable = false;
    dos::SetFaultInjector(nullptr);
    BrowseTest::TearDown();
  }
  ArmAfterFirstWait* armed_ = nullptr;
};

TEST_F(FailingFileListTest, AFailureWhileScrollingIsShownAndEndsTheList) {
  screen_->Type("N");
  screen_->Keys({screen::kBiosPgDn, testing::kSpace});
  ListFiles();
  EXPECT_TRUE(screen_->Showed(std::string(ErrorText(kDriveNotReady)))) << screen_->History();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << "the list ended after the message";
}

TEST_F(FailingFileListTest, AFailedDescriptionWriteIsShownAndTheRowKeepsItsText) {
  armed_->armAt = 3;  // the menu, the list, then the edit
  screen_->Type("N");
  screen_->Key(screen::kBiosTab);
  screen_->Type("Geht verloren");
  // F1 answers the message; without one the list ignores it (no help is installed).
  screen_->Keys({screen::kBiosEnter, screen::kBiosF1, screen::kBiosEscape});
  ListFiles();
  EXPECT_TRUE(screen_->Showed(std::string(ErrorText(kDriveNotReady)))) << screen_->History();
  EXPECT_EQ(screen_->waits.back().Row(6).find("Geht verloren"), std::string::npos);
}

}  // namespace
}  // namespace karto
