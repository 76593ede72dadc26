// "Dateisuche" over a catalogue larger than a 16-bit counter, ESC halfway, a search
// that finds nothing, masks judged by their text, and the result in the file cards.
#include "browse/file_search.h"

#include "browse/file_card.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "tests/browse/browse_fixture.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

constexpr int kManyFiles = 70000;  // more matches than 16 bits can count

class FileSearchTest : public BrowseTest {
 protected:
  void AddFiles(int count) {
    AddDisk(Disk("GROSS"));
    for (int i = 0; i < count; ++i)
      AddFile(File("GROSS", "F" + std::to_string(i), i % 2 ? "TXT" : "DOC", i));
  }
  // Enters a mask in the search box (replacing the offered one).
  void Search(const std::string& mask) {
    screen_->Type(mask);
    screen_->Key(screen::kBiosEnter);
  }
  int32_t Found() { return IndexEntryCount(Catalogue().FileTable, kFileSelectIndex); }
  // The counters of the progress window at the final key wait.
  std::pair<std::string, std::string> Counters() {
    const std::size_t last = screen_->waits.size() - 1;
    return {karto::Trim(At(last, 42, 17, 20)), karto::Trim(At(last, 42, 18, 20))};
  }
};

TEST_F(FileSearchTest, StarDotStarFindsEveryFileAndOpensTheCards) {
  AddFiles(kManyFiles);
  Search("*.*");
  screen_->Key(testing::kSpace);  // the key wait after the counters
  ASSERT_TRUE(FindFiles()) << screen_->History();
  EXPECT_EQ(Found(), kManyFiles);
  const auto [searched, found] = Counters();
  EXPECT_EQ(searched, std::to_string(kManyFiles));
  EXPECT_EQ(found, searched);
  EXPECT_EQ(Browsing().fileSortCriterion, 0);

  screen_->Keys({screen::kBiosDown, screen::kBiosEscape});
  screen_->waits.clear();
  ShowFileCards(FileCardMode::kSearchResult);
  ASSERT_EQ(screen_->waits.size(), 2u);
  EXPECT_EQ(At(0, 65, 22, 14), PadLeft("[*.*]", 14));
  EXPECT_EQ(Trim(At(0, 20, 8, 12)), "F0      .DOC") << "name order: F0, F1, F10, ...";
  EXPECT_EQ(Trim(At(1, 20, 8, 12)), "F1      .TXT");
}

// ESC pressed as soon as the mask is confirmed: it waits while the search runs.
class EscDuringSearch : public testing::ScreenRecorder {
 public:
  screen::BiosKey WaitKey() override {
    const screen::BiosKey key = ScreenRecorder::WaitKey();
    if (key == screen::kBiosEnter) TypeAhead(screen::kBiosEscape);
    return key;
  }
};

TEST_F(FileSearchTest, EscKeepsThePartialResult) {
  AddFiles(kManyFiles);
  auto recorder = std::make_unique<EscDuringSearch>();
  screen_ = recorder.get();
  screen::SetPresenter(std::move(recorder));
  // ESC is answered at the first look at the keyboard, right after the first entry
  // (F0.DOC, which the mask takes): the search stops there, not thousands later.
  Search("*.DOC");
  screen_->Keys({testing::kSpace, testing::kSpace});  // the abort notice, the counters
  ASSERT_TRUE(FindFiles()) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Dateisuche abgebrochen!"_cp)) << screen_->History();
  const int32_t found = Found();
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Counters().first, "1");
  EXPECT_LT(found, kManyFiles / 2);
  EXPECT_EQ(Counters().second, std::to_string(found));
}

TEST_F(FileSearchTest, MasksAsTheSearchCompletesThem) {
  AddDisk(Disk("D"));
  for (const char* name : {"README.TXT", "README", "READ.ME", "ABC.TXT", "AC.TXT", "ABCD.TXT",
                           "TXT", "abc.txt"}) {
    const std::string text = name;
    const std::size_t dot = text.find('.');
    AddFile(File("D", text.substr(0, dot), dot == std::string::npos ? "" : text.substr(dot + 1)));
  }
  const struct {
    const char* typed;
    const char* completed;
    std::vector<std::string> keys;
  } cases[] = {
      {"README", "README.*", {"README", "README.TXT"}},
      {"*.TXT", "*.TXT", {"ABC.TXT", "ABCD.TXT", "AC.TXT", "README.TXT"}},
      {"A?C.TXT", "A?C.TXT", {"ABC.TXT"}},
      {".txt", "*.TXT", {"ABC.TXT", "ABCD.TXT", "AC.TXT", "README.TXT"}},
  };
  for (const auto& c : cases) {
    screen_->Key(testing::kCtrlY);
    Search(c.typed);
    screen_->Key(testing::kSpace);
    ASSERT_TRUE(FindFiles()) << c.typed << screen_->History();
    EXPECT_EQ(Browsing().searchMask, c.completed);
    std::vector<std::string> keys;
    for (const auto& [key, number] : Entries(Catalogue().FileTable, kFileSelectIndex)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << c.typed;
  }
}

TEST_F(FileSearchTest, NothingFoundReturnsFalseAfterTheKeyWait) {
  AddFiles(10);
  Search("NOPE");
  screen_->Key(testing::kSpace);
  EXPECT_FALSE(FindFiles());
  EXPECT_EQ(Found(), 0);
  EXPECT_EQ(Counters().first, "10");
  EXPECT_EQ(screen_->KeysLeft(), 0u) << "the counters waited for their key";
}

TEST_F(FileSearchTest, BadMaskIsRefusedButAMissingDriveIsNot) {
  AddFiles(4);
  Search("A+B");
  screen_->Key(testing::kSpace);
  EXPECT_FALSE(FindFiles());
  EXPECT_TRUE(screen_->Showed("Ungültiger Dateiname!"_cp)) << screen_->History();

  // The current drive holds no diskette; the mask is judged by its text alone.
  dos::MountDrive(0, dos::MakeImageDrive(dir_ + "/no-such.img"));
  ASSERT_EQ(dos::SetCurrentDrive(0), dos::kOk);
  screen_->waits.clear();
  screen_->Key(testing::kCtrlY);
  Search("*.TXT");
  screen_->Key(testing::kSpace);
  EXPECT_TRUE(FindFiles()) << screen_->History();
  EXPECT_EQ(Found(), 2);
  ASSERT_EQ(dos::SetCurrentDrive(testing::kDriveC), dos::kOk);
}

TEST_F(FileSearchTest, EscInTheBoxSearchesNothing) {
  AddFiles(3);
  screen_->Key(screen::kBiosEscape);
  EXPECT_FALSE(FindFiles());
  EXPECT_EQ(Browsing().searchMask, "");
}

}  // namespace
}  // namespace karto
