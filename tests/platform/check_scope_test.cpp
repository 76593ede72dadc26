// A drive's look at its place is taken once within one DOS call's scope, and
// afresh in every other call, and on every other thread.
#include "platform/check_scope.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace dos;

TEST(CheckScope, OneLookPerScopeAndEveryLookOutsideOne) {
  CheckMemo memo;
  int looks = 0;
  const auto look = [&] { return static_cast<uint16_t>(++looks); };
  EXPECT_EQ(memo(look), 1);
  EXPECT_EQ(memo(look), 2);  // no scope: each look is fresh
  EXPECT_FALSE(memo.Current());
  {
    const CheckScope call;
    EXPECT_FALSE(memo.Current());
    EXPECT_EQ(memo(look), 3);
    EXPECT_TRUE(memo.Current());
    {
      const CheckScope inner;  // a nested scope is the same call
      EXPECT_EQ(memo(look), 3);
    }
    EXPECT_EQ(memo(look), 3);
  }
  EXPECT_EQ(CurrentCheckScope(), 0u);
  EXPECT_FALSE(memo.Current());
  EXPECT_EQ(memo(look), 4);
  {
    const CheckScope next;
    EXPECT_EQ(memo(look), 5);  // the next call looks again
    EXPECT_EQ(memo(look), 5);
  }
}

// A drive read on a worker thread (kartei reads images ahead) while the DOS
// thread is inside a call: the worker is in no scope, and a scope of its own is
// never the DOS thread's.
TEST(CheckScope, AScopeBelongsToTheThreadThatOpenedIt) {
  const CheckScope call;
  const uint64_t here = CurrentCheckScope();
  ASSERT_NE(here, 0u);
  CheckMemo memo;
  int looks = 0;
  const auto look = [&] { return static_cast<uint16_t>(++looks); };
  uint64_t thereOutside = 1, thereInside = 0;
  bool currentThere = true;
  std::thread worker([&] {
    thereOutside = CurrentCheckScope();
    memo(look);
    memo(look);  // outside every scope: looked at twice
    const CheckScope own;
    thereInside = CurrentCheckScope();
    memo(look);
    currentThere = memo.Current();
  });
  worker.join();
  EXPECT_EQ(thereOutside, 0u);
  EXPECT_NE(thereInside, 0u);
  EXPECT_NE(thereInside, here);
  EXPECT_TRUE(currentThere);
  EXPECT_EQ(looks, 3);
  // The worker's look is not this thread's, though this scope is still open.
  EXPECT_EQ(CurrentCheckScope(), here);
  EXPECT_FALSE(memo.Current());
  EXPECT_EQ(memo(look), 4);
}

}  // namespace
