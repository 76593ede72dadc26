/*
 * Checks the two key queues of the headless presenter: PushText fills the type-ahead, keys from
 * PushWhenWaiting wait behind it, and a flush empties only the first.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace {

class KeysWhenWaitingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<screen::HeadlessPresenter>();
    // SetPresenter takes the ownership, so this raw pointer is good only until TearDown replaces
    // the presenter.
    keys_ = owned.get();
    screen::SetPresenter(std::move(owned));
  }
  void TearDown() override { screen::SetPresenter(nullptr); }

  screen::HeadlessPresenter* keys_ = nullptr;
};

TEST_F(KeysWhenWaitingTest, ComeOnlyAfterTheTypeAheadAndSurviveAFlush) {
  keys_->PushText("xy");
  keys_->PushWhenWaiting(screen::kBiosEnter);
  keys_->PushWhenWaiting(screen::kBiosF1);
  screen::BiosFlushKeyboard();
  EXPECT_FALSE(screen::BiosKeyWaiting());  // the later keys are not typed yet
  EXPECT_EQ(keys_->PendingKeys(), 0u);
  EXPECT_EQ(keys_->LaterKeys(), 2u);

  keys_->PushText("a");
  EXPECT_EQ(screen::KeyChar(screen::BiosReadKey()), 'a');  // type-ahead first
  EXPECT_EQ(screen::BiosReadKey(), screen::kBiosEnter);
  EXPECT_EQ(keys_->LaterKeys(), 1u);
  EXPECT_EQ(screen::BiosReadKey(), screen::kBiosF1);
  // With both queues empty the read throws instead of waiting forever.
  EXPECT_THROW(screen::BiosReadKey(), screen::NoMoreKeys);
}

}  // namespace
