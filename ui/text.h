// Text operations on code page 437 strings, used throughout the program.
//
// Lengths count bytes, which are screen cells.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace karto {

std::string TrimLeft(std::string_view s);  // leading blanks removed
std::string Trim(std::string_view s);      // leading and trailing blanks removed
// Left-aligned in exactly width characters, filled on the right, or cut.
std::string PadRight(std::string_view s, int width, char ch = ' ');
// Right-aligned in exactly width characters, filled on the left; a longer text
// keeps its first width characters.
std::string PadLeft(std::string_view s, int width, char ch = ' ');
// Centred in exactly width characters: the smaller half of the fill on the left; a
// longer text loses the smaller half of its excess on the left.
std::string CenterText(std::string_view s, int width, char ch = ' ');
std::string TruncateText(std::string_view s, int n);  // the first n characters
std::string RemoveChar(char ch, std::string_view s);
// Mode 'R': ch removed from the end. Mode 'B': from the start (never the last
// remaining character), then from the end. Other modes change nothing.
std::string TrimChar(char mode, char ch, std::string_view s);
// A-Z, a-z, 0-9 and ü ä Ä ö Ö Ü ß.
bool IsWordChar(uint8_t ch);
std::string TwoDigits(int n);  // 0..99 with a leading zero
// Decimal, right-aligned with blanks in width characters when the text is shorter.
std::string IntToText(int32_t n, int width = 0);
// Decimal with "." before every group of three digits from the right (1234567 gives
// "1.234.567"), right-aligned in width columns, or wider when the text is longer.
std::string FormatThousands(int64_t n, int width = 0);
// The first of forms (the fullest first) that is at most width characters long, or
// the last one cut to width when none is.
std::string FirstFitting(std::initializer_list<std::string> forms, int width);
// "[ABC]" padded to 7: the type-ahead buffer as the browsing views show it.
std::string TypeAheadText(std::string_view buffer, char fill = ' ');
uint8_t UpperCaseChar(uint8_t ch);  // the code page 437 upper-case table
std::string UpperCaseText(std::string_view s);

}  // namespace karto
