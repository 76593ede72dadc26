// A drive's look at its place is taken once within one DOS call's scope, and
// afresh in every other call.
#include "platform/check_scope.h"

#include <gtest/gtest.h>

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

}  // namespace
