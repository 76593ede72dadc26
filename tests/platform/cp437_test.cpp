/*
 * Checks conversion between UTF-8 and code page 437 both ways, for literals at compile time and
 * for strings at run time, including replacement of what cannot be encoded and the glyphs of
 * control codes.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

using namespace cp437_literals;

TEST(Cp437, LiteralsAreConvertedAtCompileTime) {
  static_assert("Öffnen"_cp.size() == 6);
  static_assert("Öffnen"_cp[0] == '\x99');
  static_assert("ß»«"_cp == std::string_view("\xE1\xAF\xAE"));
  static_assert("┌─┐│└┘"_cp == std::string_view("\xDA\xC4\xBF\xB3\xC0\xD9"));
  EXPECT_EQ(std::string("Ä"_cp), "\x8E");
}

TEST(Cp437, RuntimeConversionRoundTrips) {
  const std::string text = "Größe: 1½ MB ░▒▓";
  const std::string bytes = cp437::FromUtf8(text);
  // One byte for each character, where the UTF-8 text takes 25.
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(cp437::ToUtf8(bytes), text);
}

TEST(Cp437, UnknownCharactersAreReplaced) {
  EXPECT_EQ(cp437::FromUtf8("a€b"), "a?b");
  EXPECT_FALSE(cp437::CanEncode("a€b"));
  EXPECT_TRUE(cp437::CanEncode("äöü"));
  // Each malformed byte gives its own "?", while the three bytes of "€" above give one.
  EXPECT_EQ(cp437::FromUtf8("\xFF\xFE"), "??");  // malformed UTF-8
}

TEST(Cp437, ScreenGlyphsShowControlPictures) {
  EXPECT_EQ(cp437::GlyphToUtf8(0x01), "☺");
  EXPECT_EQ(cp437::GlyphToUtf8(0x10), "►");
  EXPECT_EQ(cp437::GlyphToUtf8(0xFF), " ");
  EXPECT_EQ(cp437::GlyphToUtf8(0x00), " ");
}
