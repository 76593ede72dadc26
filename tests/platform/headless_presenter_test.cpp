/*
 * Checks the presenter that answers key waits from queues and lets the screen be read as text,
 * without a terminal. The fixture resets video memory, hands a new presenter to the screen module
 * and keeps a plain pointer to it for pushing keys and reading counters. The tests then call the
 * BIOS-style functions, which reach that presenter through the module's global state. RowText and
 * Dump are static and read the shared video memory, so a test writes cells first and compares the
 * text afterwards.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/screen.h"

using namespace cp437_literals;

namespace {

class HeadlessPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::ResetVideo();
    auto owned = std::make_unique<screen::HeadlessPresenter>();
    // The pointer must be taken before the move, which leaves the unique_ptr empty. It must not be
    // used once another presenter has been set.
    keys_ = owned.get();
    screen::SetPresenter(std::move(owned));
  }
  void TearDown() override { screen::SetPresenter(nullptr); }

  // Puts one byte in each cell, with columns and rows counted from 1 and no wrapping. The unsigned
  // loop variable keeps CP437 codes above 7Fh from turning negative, and the column advances only
  // after both character and attribute are stored.
  static void Write(int column, int row, std::string_view text, uint8_t attr = 0x1E) {
    for (unsigned char c : text) {
      screen::Video().Char(column, row) = c;
      screen::Video().Attr(column++, row) = attr;
    }
  }

  screen::HeadlessPresenter* keys_ = nullptr;
};

TEST_F(HeadlessPresenterTest, KeysComeInOrderAndTheScreenIsShownBeforeEachWait) {
  keys_->Push(screen::kBiosF1);
  keys_->PushText("aÄ\r"_cp);
  // F1 and three characters make four keys; the _cp literal turns Ä into a single byte.
  EXPECT_EQ(keys_->PendingKeys(), 4u);

  const int showsBefore = keys_->shows();
  EXPECT_EQ(screen::BiosReadKey(), screen::kBiosF1);
  EXPECT_EQ(keys_->shows(), showsBefore + 1);
  EXPECT_EQ(screen::BiosReadKey(), screen::MakeKey(0x1E, 'a'));
  EXPECT_EQ(screen::BiosReadKey(), screen::MakeKey(0x00, 0x8E));  // Ä has no US key
  EXPECT_EQ(screen::BiosReadKey(), screen::kBiosEnter);
  EXPECT_EQ(keys_->shows(), showsBefore + 4);
  EXPECT_EQ(keys_->PendingKeys(), 0u);
}

TEST_F(HeadlessPresenterTest, WaitingLooksWithoutTakingAndFlushDiscards) {
  EXPECT_FALSE(screen::BiosKeyWaiting());
  keys_->PushText("xy");
  EXPECT_TRUE(screen::BiosKeyWaiting());
  EXPECT_TRUE(screen::BiosKeyWaiting());
  EXPECT_EQ(keys_->PendingKeys(), 2u);
  screen::BiosFlushKeyboard();
  EXPECT_FALSE(screen::BiosKeyWaiting());
  screen::Bell();
  screen::Bell();
  EXPECT_EQ(keys_->bells(), 2);
}

TEST_F(HeadlessPresenterTest, LaterKeysAnswerOnlyAWaitAndSurviveFlushes) {
  keys_->PushWhenWaiting(screen::kBiosEscape);
  keys_->PushWhenWaiting(screen::kBiosEnter);
  keys_->PushText("a");
  // True because of the queued letter. Once that is read, the two later keys do not count as
  // waiting, and the flush leaves them alone.
  EXPECT_TRUE(screen::BiosKeyWaiting());
  EXPECT_EQ(screen::BiosReadKey(), screen::MakeKey(0x1E, 'a'));  // typed-ahead keys first
  EXPECT_FALSE(screen::BiosKeyWaiting());
  screen::BiosFlushKeyboard();
  EXPECT_EQ(keys_->LaterKeys(), 2u);
  EXPECT_EQ(screen::BiosReadKey(), screen::kBiosEscape);
  EXPECT_EQ(screen::BiosReadKey(), screen::kBiosEnter);
  EXPECT_THROW(screen::BiosReadKey(), screen::NoMoreKeys);
}

TEST_F(HeadlessPresenterTest, WaitingOnAnEmptyQueueFailsWithTheScreenInTheMessage) {
  Write(3, 2, "Diskette einlesen"_cp);
  // One key is delivered first, so the failure comes from a queue that ran empty.
  keys_->PushText("q");
  EXPECT_EQ(screen::KeyChar(screen::BiosReadKey()), 'q');
  try {
    screen::BiosReadKey();
    FAIL() << "an empty key queue must not deliver a key";
  } catch (const screen::NoMoreKeys& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("no key is queued"), std::string::npos) << message;
    // The row label is followed by blanks for columns 1 and 2, as the text starts in column 3.
    EXPECT_NE(message.find(" 2 |  Diskette einlesen"), std::string::npos) << message;
  }
}

TEST_F(HeadlessPresenterTest, WithoutAPresenterTheProgramStillFailsInsteadOfHanging) {
  screen::SetPresenter(nullptr);
  EXPECT_FALSE(screen::BiosKeyWaiting());
  EXPECT_THROW(screen::BiosReadKey(), screen::NoMoreKeys);
}

TEST_F(HeadlessPresenterTest, RowTextReadsTheCellsAndClampsTheRange) {
  Write(1, 25, "F1-Hilfe"_cp);
  // These five characters fill columns 75 to 79, so column 80 stays blank and ends the strings
  // expected below.
  Write(75, 25, "Ende\xDB");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(25, 1, 8), "F1-Hilfe");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(25, 75), "Ende\xDB ");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(25, 78, 200), "e\xDB ");
  // The last argument is an inclusive end column: -3 is raised to 1, leaving columns 1 and 2.
  EXPECT_EQ(screen::HeadlessPresenter::RowText(25, -3, 2), "F1");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(25).size(), 80u);
  EXPECT_EQ(screen::HeadlessPresenter::RowText(0), "");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(26), "");
}

TEST_F(HeadlessPresenterTest, DumpShowsGlyphsAndTheCursor) {
  Write(1, 1, "\xC9\xCD\xBB\x01\x94");  // ╔═╗ ☺ ö
  screen::Video().cursorColumn = 12;
  screen::Video().cursorRow = 7;
  const std::string dump = screen::HeadlessPresenter::Dump();
  EXPECT_NE(dump.find(" 1 |╔═╗☺ö "), std::string::npos) << dump;
  EXPECT_NE(dump.find("cursor (12, 7)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("25 |"), std::string::npos) << dump;
}

TEST_F(HeadlessPresenterTest, ResetVideoGivesTheBlankBiosScreen) {
  Write(40, 12, "X", 0x4F);
  // This value hides a text cursor, so the reset has to make it visible again.
  screen::Video().cursorStart = 0x20;
  screen::ResetVideo();
  const screen::VideoMemory& video = screen::Video();
  for (int row = 1; row <= screen::kRows; ++row)
    for (int column = 1; column <= screen::kColumns; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting a whole screen of them.
      ASSERT_EQ(video.Char(column, row), ' ') << column << "," << row;
      ASSERT_EQ(video.Attr(column, row), 0x07) << column << "," << row;
    }
  EXPECT_TRUE(video.CursorVisible());
  EXPECT_EQ(video.cursorColumn, 1);
  EXPECT_EQ(video.cursorRow, 1);
}

}  // namespace
