// Records read in runs: what a walk gets from the window is what ReadRecord gives,
// across runs and at the end of the data file, and numbers outside the file or a
// file cut short behind the pair's back give a failure, never stale bytes.
#include "engine/record_window.h"

#include <unistd.h>

#include <array>
#include <cstring>

#include "engine_fixture.h"

namespace karto::testing {
namespace {

constexpr int32_t kLength = 24;
// More than two runs, the last one short.
constexpr int32_t kRecords = 2 * RecordWindow::kRunRecords + 40;

std::array<uint8_t, kLength> Record(int32_t number) {
  std::array<uint8_t, kLength> record{};
  for (int i = 4; i < kLength; ++i) record[i] = static_cast<uint8_t>(number * 7 + i);
  return record;
}

class RecordWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    file_ = Create("RUNS", kLength, {});
    for (int32_t n = 1; n <= kRecords; ++n) {
      int32_t number = 0;
      const auto record = Record(n);
      InsertRecord(file_, number, record.data());
      ASSERT_TRUE(dbOk && number == n) << dbError;
    }
    FlushRecordFile(file_);
    ASSERT_TRUE(dbOk);
  }

  // True when the window gives record n as it was stored.
  bool Gives(RecordWindow& window, int32_t n) {
    const uint8_t* bytes = window.Bytes(file_, n);
    const auto expected = Record(n);
    return bytes != nullptr && std::memcmp(bytes, expected.data(), kLength) == 0;
  }

  RecordFile* file_ = nullptr;
};

TEST_F(RecordWindowTest, GivesEveryRecordAsStoredInAnyOrderOfNumbers) {
  const struct {
    const char* what;
    std::vector<int32_t> numbers;
  } walks[] = {
      {"all in order, over three runs", {}},
      {"across a run's end and back", {RecordWindow::kRunRecords, RecordWindow::kRunRecords + 1, 3, kRecords}},
      {"the last record, then the first", {kRecords, 1}},
      {"every hundredth from the end", {kRecords, kRecords - 100, kRecords - 200, kRecords - 300}},
  };
  for (const auto& walk : walks) {
    RecordWindow window;
    std::vector<int32_t> numbers = walk.numbers;
    if (numbers.empty())
      for (int32_t n = 1; n <= kRecords; ++n) numbers.push_back(n);
    for (int32_t n : numbers) EXPECT_TRUE(Gives(window, n)) << walk.what << ": record " << n;
  }
}

TEST_F(RecordWindowTest, NumbersOutsideTheDataFileFailAndLeaveTheWindowUsable) {
  RecordWindow window;
  ASSERT_TRUE(Gives(window, 5));
  for (int32_t n : {0, -1, kRecords + 1, INT32_MAX}) {
    EXPECT_EQ(window.Bytes(file_, n), nullptr) << n;
    EXPECT_EQ(dbError, kShortRead) << n;
    EXPECT_TRUE(Gives(window, 6)) << "after " << n;
  }
}

// A data file cut short while the pair is open: the run that reaches past the cut
// fails, and what the window held before is not given for the records behind it.
TEST_F(RecordWindowTest, ARunThatCannotBeReadWholeFails) {
  RecordWindow window;
  ASSERT_TRUE(Gives(window, 1));
  const int32_t kept = RecordWindow::kRunRecords + 10;
  ASSERT_EQ(::truncate(Host("RUNS.DAT").c_str(), static_cast<off_t>(kept + 1) * kLength), 0);
  EXPECT_TRUE(Gives(window, RecordWindow::kRunRecords)) << "read before the cut";
  EXPECT_EQ(window.Bytes(file_, RecordWindow::kRunRecords + 1), nullptr);
  EXPECT_FALSE(dbOk);
  EXPECT_EQ(window.Bytes(file_, RecordWindow::kRunRecords + 2), nullptr);
}

}  // namespace
}  // namespace karto::testing
