// A model test of the file list: random keys (Down, Up, PgDn, PgUp, Home, End and
// type-ahead) over lists of several lengths and over the files of one diskette in
// the middle of the index, whose neighbours DISK10 and DISK1A share its name as a
// prefix. After every key the 17 rows and the cursor equal those of a model that
// pages over a plain array, and no row shows an entry outside the bounds.
#include <algorithm>
#include <optional>
#include <random>

#include "browse/file_list_view.h"
#include "screens/program_hooks.h"
#include "tests/browse/browse_fixture.h"
#include "ui/text.h"

namespace karto {
namespace {

using testing::BrowseTest;

constexpr int kRows = 17;

// The cursor row of the list is the one drawn in the input field's colour.
class RowAttributes : public testing::ScreenRecorder {
 public:
  screen::BiosKey WaitKey() override {
    int cursor = -1;
    for (int row = 6; row < 6 + kRows; ++row)
      if (screen::Video().Attr(1, row) == Attr(attrField)) cursor = row - 6;
    cursors.push_back(cursor);
    return ScreenRecorder::WaitKey();
  }
  std::vector<int> cursors;
};

// The list over an array: the page is [start, start + count), the cursor a row.
struct ListModel {
  std::vector<std::string> names;  // the entries of the bounded range, in index order
  bool firstOfIndex = true;        // the range starts the whole index
  bool lastOfIndex = true;         // ... and ends it
  int start = 0, count = 0, cursor = 0;
  std::string buffer;

  int size() const { return static_cast<int>(names.size()); }
  bool AtFirst() const { return firstOfIndex && start + cursor == 0; }
  bool AtLast() const { return lastOfIndex && start + cursor == size() - 1; }
  void FillForward(int from) {
    start = from;
    count = std::min(kRows, size() - from);
  }
  void FillBackward() {
    count = std::min(kRows, size());
    start = size() - count;
  }
  int ScrollForward(int m) {
    const int added = std::min(m, size() - (start + count));
    const int total = count + added;
    if (total > kRows) start += total - kRows;
    count = std::min(total, kRows);
    return added;
  }
  int ScrollBackward(int m) {
    const int inserted = std::min(m, start);
    start -= inserted;
    count = std::min(kRows, count + inserted);
    return inserted;
  }

  void Down() {
    if (AtLast()) return;
    if (cursor < count - 1) return void(++cursor);
    const int added = ScrollForward(8);
    if (added > 0) return void(cursor = count - added);
    FillBackward();
    cursor = count - 1;
  }
  void Up() {
    if (AtFirst()) return;
    if (cursor > 0) return void(--cursor);
    const int inserted = ScrollBackward(8);
    if (inserted > 0) return void(cursor = inserted - 1);
    FillForward(0);
  }
  void PageDown() {
    if (AtLast()) return;
    const bool lowest = cursor == count - 1;
    if (ScrollForward(kRows) > 0) return;
    if (lowest) FillBackward();
    cursor = count - 1;
  }
  void PageUp() {
    if (AtFirst()) return;
    const bool top = cursor == 0;
    if (ScrollBackward(kRows) > 0) return;
    if (top) FillForward(0);
    cursor = 0;
  }
  void Home() {
    if (AtFirst()) return;
    cursor = 0;
    FillForward(0);
  }
  void End() {
    if (AtLast()) return;
    FillBackward();
    cursor = count - 1;
  }
  // compareField: the field the rows on screen are tried by; offScreen: where the
  // index's first key starting with the buffer lies in the range, if it does.
  template <typename Field, typename OffScreen>
  void TypeAhead(char ch, Field compareField, OffScreen offScreen) {
    if (ch == 8) {
      if (!buffer.empty()) buffer.pop_back();
    } else {
      if (buffer.size() >= 5) return;
      buffer += ch;
    }
    if (buffer.empty()) {
      cursor = 0;
      return FillForward(0);
    }
    for (int i = 0; i < count; ++i)
      if (compareField(start + i).starts_with(buffer)) return void(cursor = i);
    if (const std::optional<int> at = offScreen(buffer)) {
      cursor = 0;
      return FillForward(*at);
    }
    buffer.pop_back();
  }
};

class FileListModelTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    auto recorder = std::make_unique<RowAttributes>();
    rows_ = recorder.get();
    screen_ = recorder.get();
    screen::SetPresenter(std::move(recorder));
  }

  // The name of file i: a letter of four, so that type-ahead meets names on the page
  // and off it, and the number.
  static std::string NameOf(int i) {
    return std::string(1, static_cast<char>('A' + (i * 7 + 3) % 4)) + std::to_string(i);
  }

  // Random keys; the keys typed and the model's state before each, from the list's
  // first wait on.
  struct Script {
    std::vector<screen::BiosKey> keys;
    std::vector<ListModel> states;
  };
  template <typename Field, typename OffScreen>
  Script MakeScript(ListModel model, int keyCount, uint32_t seed, Field field, OffScreen offScreen) {
    std::mt19937 random(seed);
    Script script;
    const screen::BiosKey moves[] = {screen::kBiosDown, screen::kBiosUp,   screen::kBiosPgDn,
                                     screen::kBiosPgUp, screen::kBiosHome, screen::kBiosEnd};
    const char typed[] = {'a', 'B', 'c', 'D', '1', '2', '0', '7', 8};
    script.states.push_back(model);
    for (int k = 0; k < keyCount; ++k) {
      if (random() % 3 != 0) {
        const int m = static_cast<int>(random() % 6);
        script.keys.push_back(moves[m]);
        model.buffer.clear();
        switch (m) {
          case 0: model.Down(); break;
          case 1: model.Up(); break;
          case 2: model.PageDown(); break;
          case 3: model.PageUp(); break;
          case 4: model.Home(); break;
          default: model.End(); break;
        }
      } else {
        const char ch = typed[random() % std::size(typed)];
        script.keys.push_back(screen::MakeKey(ch == 8 ? 0x0E : 0, static_cast<uint8_t>(ch)));
        if (ch != '0') model.TypeAhead(ch >= 'a' ? static_cast<char>(ch - 32) : ch, field, offScreen);
      }
      script.states.push_back(model);
    }
    return script;
  }

  // The waits of the list (after the order menu, when there is one) against the model.
  void ExpectRowsFollowTheModel(const Script& script, std::size_t firstWait,
                                const std::string& context) {
    ASSERT_EQ(screen_->waits.size(), firstWait + script.states.size()) << context;
    for (std::size_t k = 0; k < script.states.size(); ++k) {
      const ListModel& model = script.states[k];
      const std::size_t wait = firstWait + k;
      for (int row = 0; row < kRows; ++row) {
        const std::string shown = At(wait, 1, 6 + row, 17);
        const std::string expected =
            row < model.count ? "  " + PadRight(model.names[static_cast<std::size_t>(model.start + row)], 10) + "TXT  "
                              : std::string(17, ' ');
        ASSERT_EQ(shown, expected) << context << ", key " << k << ", row " << row + 1;
      }
      ASSERT_EQ(rows_->cursors[wait], model.cursor) << context << ", key " << k;
      ASSERT_EQ(Trim(At(wait, 3, 23, 7)), Trim(TypeAheadShown(model.buffer))) << context << ", key " << k;
    }
  }
  static std::string TypeAheadShown(const std::string& buffer) {
    return PadRight("[" + buffer + "]", 7);
  }

  RowAttributes* rows_ = nullptr;
};

TEST_F(FileListModelTest, ListsOfEveryLengthByName) {
  uint32_t seed = 1;
  for (int length : {0, 1, 16, 17, 18, 100}) {
    Catalogue().currentDiskName.clear();
    CloseCatalogue();
    CreateCatalogue("L" + std::to_string(length));
    AddDisk(Disk("D"));
    ListModel model;
    for (int i = 0; i < length; ++i) {
      AddFile(File("D", NameOf(i), "TXT"));
      model.names.push_back(NameOf(i));
    }
    std::sort(model.names.begin(), model.names.end(),
              [](const std::string& a, const std::string& b) { return a + ".TXT" < b + ".TXT"; });
    screen_->waits.clear();
    rows_->cursors.clear();
    if (length == 0) {
      screen_->Key(testing::kSpace);
      ListFiles();
      EXPECT_TRUE(screen_->Showed("Schl\x81ssel nicht gefunden!")) << screen_->History();
      continue;
    }
    model.FillForward(0);
    const auto field = [&](int i) { return model.names[static_cast<std::size_t>(i)]; };
    for (int run = 0; run < 4; ++run) {
      const std::vector<std::string>& names = model.names;
      const auto offScreen = [&](const std::string& buffer) -> std::optional<int> {
        const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
          return n + ".TXT" >= buffer;
        });
        if (at == names.end() || !at->starts_with(buffer)) return std::nullopt;
        return static_cast<int>(at - names.begin());
      };
      const Script script = MakeScript(model, 60, seed++, field, offScreen);
      screen_->waits.clear();
      rows_->cursors.clear();
      screen_->Type("N");  // "Datei-Namen"
      for (screen::BiosKey key : script.keys) screen_->Key(key);
      screen_->Key(screen::kBiosEscape);
      ListFiles();
      ExpectRowsFollowTheModel(script, 1, "length " + std::to_string(length));
      if (HasFailure()) return;
    }
  }
}

TEST_F(FileListModelTest, TheCardsListHoldsExactlyItsDiskette) {
  ListModel model;
  model.firstOfIndex = model.lastOfIndex = false;
  for (const char* disk : {"DISK0", "DISK1", "DISK10", "DISK1A", "DISK2"}) AddDisk(Disk(disk));
  // Files of the neighbours between those of DISK1, so that record numbers interleave.
  for (int i = 0; i < 120; ++i) {  // 40 for DISK1: more than two pages
    const char* disks[] = {"DISK0", "DISK1", "DISK10", "DISK1A", "DISK1", "DISK2"};
    const std::string disk = disks[i % 6];
    AddFile(File(disk, NameOf(i), "TXT"));
    if (disk == "DISK1") model.names.push_back(NameOf(i));
  }
  model.FillForward(0);
  const auto field = [](int) { return std::string("DISK1"); };
  const auto offScreen = [](const std::string&) { return std::optional<int>(); };
  for (uint32_t seed = 100; seed < 104; ++seed) {
    const Script script = MakeScript(model, 60, seed, field, offScreen);
    screen_->waits.clear();
    rows_->cursors.clear();
    for (screen::BiosKey key : script.keys) screen_->Key(key);
    screen_->Key(screen::kBiosEscape);
    ListFiles("DISK1");
    ExpectRowsFollowTheModel(script, 0, "seed " + std::to_string(seed));
    for (const auto& wait : screen_->waits) ASSERT_EQ(wait.Row(3).substr(16, 11), "DISK1      ");
    if (HasFailure()) return;
  }

  // SPACE on a file of the list shows DISK1's card, not a neighbour's.
  Hooks().diskCardPainter.writeValues = [](int column, int row, const DiskRecord& record) {
    WriteAt(column, row + 1, Attr(attrValue), PadRight(record.diskName, 11));
  };
  screen_->waits.clear();
  screen_->Keys({screen::kBiosEnd, testing::kSpace, testing::kSpace, screen::kBiosEscape});
  ListFiles("DISK1");
  ASSERT_EQ(screen_->waits.size(), 4u);
  EXPECT_EQ(At(2, 35, 7, 11), "DISK1      ");
  Hooks().diskCardPainter = {};
}

}  // namespace
}  // namespace karto
