/*
 * Compares the string helpers of ui/text.h with fixed expected results. The tests share no state
 * and need no screen, so their order does not matter. Text beyond ASCII goes through _cp, so that
 * it is compared as CP437 bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "ui/text.h"

using namespace karto;
using namespace cp437_literals;

namespace {

struct PadCase {
  const char* in;
  int width;
  char fill;
  const char* right;
  const char* left;
  const char* centre;
};

// Text longer than the width loses its end in PadRight and in PadLeft alike, while CenterText cuts
// at both ends. An odd rest goes to the right: abcd in 7 leaves 3 cells, 1 before and 2 after.
TEST(TextTest, PaddingAndCuttingToAWidth) {
  const PadCase cases[] = {
      {"abc", 7, '.', "abc....", "....abc", "..abc.."},
      {"abcd", 7, ' ', "abcd   ", "   abcd", " abcd  "},
      {"abcdefgh", 5, ' ', "abcde", "abcde", "bcdef"},  // the centre loses 1 left, 2 right
      {"abcdefg", 4, ' ', "abcd", "abcd", "bcde"},
      {"", 3, '-', "---", "---", "---"},
      {"abc", 0, ' ', "", "", ""},
      {"abc", -2, ' ', "", "", ""},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " in " + std::to_string(c.width));
    EXPECT_EQ(PadRight(c.in, c.width, c.fill), c.right);
    EXPECT_EQ(PadLeft(c.in, c.width, c.fill), c.left);
    EXPECT_EQ(CenterText(c.in, c.width, c.fill), c.centre);
  }
}

TEST(TextTest, TrimmingAndRemoving) {
  EXPECT_EQ(TrimLeft("   a b "), "a b ");
  EXPECT_EQ(TrimLeft("    "), "");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(TruncateText("abcdef", 3), "abc");
  EXPECT_EQ(TruncateText("ab", 3), "ab");
  EXPECT_EQ(RemoveChar('.', "a.b..c."), "abc");

  struct TrimCase {
    char mode;
    const char* in;
    const char* out;
  };
  // R strips the end only, B strips both ends, and the unknown mode X leaves the text as it was.
  const TrimCase trims[] = {
      {'R', "**ab**", "**ab"}, {'B', "**ab**", "ab"}, {'B', "***", ""},
      {'B', "*", ""},          {'X', "**ab**", "**ab**"}, {'R', "", ""},
  };
  for (const TrimCase& t : trims) EXPECT_EQ(TrimChar(t.mode, '*', t.in), t.out) << t.mode << t.in;
}

TEST(TextTest, WordCharactersIncludeTheGermanLetters) {
  for (unsigned char ch : "azAZ09"_cp) EXPECT_TRUE(IsWordChar(ch)) << int(ch);
  for (unsigned char ch : "üäÄöÖÜß"_cp) EXPECT_TRUE(IsWordChar(ch)) << int(ch);
  for (unsigned char ch : " .-_*é\\"_cp) EXPECT_FALSE(IsWordChar(ch)) << int(ch);
}

TEST(TextTest, NumbersAsText) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(42), "42");
  EXPECT_EQ(IntToText(123), "123");
  EXPECT_EQ(IntToText(-45, 6), "   -45");
  EXPECT_EQ(IntToText(123456, 3), "123456");
  // Written as a subtraction because 2147483648 does not fit a 32-bit int. This value has no
  // positive counterpart, so a conversion that negates it as an int would overflow.
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
}

TEST(TextTest, UpperCaseFollowsTheCodePageTable) {
  EXPECT_EQ(UpperCaseText("abc xyz"), "ABC XYZ");
  EXPECT_EQ(UpperCaseText("üéäçæöñ"_cp), "ÜÉÄÇÆÖÑ"_cp);
  // Letters the table leaves alone, and ß, which has no capital.
  EXPECT_EQ(UpperCaseText("àèß1{"_cp), "àèß1{"_cp);
}

}  // namespace

// The width is a minimum and counts the dots: 1234567 takes 9 characters, so 12 adds three blanks
// and 3 cuts nothing. The last case needs more than 32 bits.
TEST(TextTest, ThousandsGroupsAndWidth) {
  struct Case {
    int64_t n;
    int width;
    const char* text;
  } cases[] = {
      {0, 0, "0"},           {999, 0, "999"},          {1000, 0, "1.000"},
      {1234567, 0, "1.234.567"}, {1234567, 12, "   1.234.567"}, {1234567, 3, "1.234.567"},
      {2147483647, 0, "2.147.483.647"}, {-1234, 7, " -1.234"},
      {5000000000, 0, "5.000.000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.n, c.width), c.text) << c.n;
}
