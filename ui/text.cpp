/*
 * Trims, pads, cuts and formats code page 437 text for screen fields of fixed width. The functions
 * share no state and return new strings, so the views passed in are left as they were. PadLeft,
 * PadRight and CenterText give exactly the width asked for, while the number formatters let a long
 * number run over it.
 */
#include "ui/text.h"

#include "platform/cp437.h"

#include <algorithm>

namespace karto {

namespace {
// A negative width counts as 0; cast directly to size_t it would become a huge length.
std::size_t Width(int width) { return width > 0 ? static_cast<std::size_t>(width) : 0; }
}  // namespace

std::string TrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The last position is included, hence the + 1: "  ab " has first 2 and last 3, which gives
  // length 2.
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::string PadRight(std::string_view s, int width, char ch) {
  std::string result(s.substr(0, std::min(s.size(), Width(width))));
  result.resize(Width(width), ch);
  return result;
}

std::string PadLeft(std::string_view s, int width, char ch) {
  const std::size_t w = Width(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ch) + std::string(s);
}

std::string CenterText(std::string_view s, int width, char ch) {
  // Odd remainders put the extra cell on the right: "ABCD" in 7 gets one blank before and two
  // after. Cutting "ABCDEF" to 3 drops one character on the left and gives "BCD".
  const std::size_t w = Width(width);
  if (s.size() >= w) return std::string(s.substr((s.size() - w) / 2, w));
  const std::size_t left = (w - s.size()) / 2;
  return std::string(left, ch) + std::string(s) + std::string(w - s.size() - left, ch);
}

std::string TruncateText(std::string_view s, int n) {
  return std::string(s.substr(0, std::min(s.size(), Width(n))));
}

std::string RemoveChar(char ch, std::string_view s) {
  std::string result;
  for (char c : s)
    if (c != ch) result += c;
  return result;
}

std::string TrimChar(char mode, char ch, std::string_view s) {
  if (mode != 'R' && mode != 'B') return std::string(s);
  // The front loop stops at one character, but the end loop may still remove it: with '0', "007"
  // gives "7" and "000" gives an empty text.
  if (mode == 'B')
    while (s.size() > 1 && s.front() == ch) s.remove_prefix(1);
  while (!s.empty() && s.back() == ch) s.remove_suffix(1);
  return std::string(s);
}

bool IsWordChar(uint8_t ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
    return true;
  switch (ch) {
    case cp437::kSmallAe: case cp437::kSmallOe: case cp437::kSmallUe:
    case cp437::kCapitalAe: case cp437::kCapitalOe: case cp437::kCapitalUe:
    case 0xE1:  // ß
      return true;
    default:
      return false;
  }
}

std::string TwoDigits(int n) {
  std::string text = std::to_string(n);
  return text.size() == 1 ? "0" + text : text;
}

std::string IntToText(int32_t n, int width) {
  std::string text = std::to_string(n);
  // PadLeft is called only for shorter texts, because it would cut the last digits off a longer
  // one.
  return static_cast<int>(text.size()) < width ? PadLeft(text, width) : text;
}

std::string FormatThousands(int64_t n, int width) {
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive value does
  // not fit the signed type.
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string text = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where the digits left are a multiple of three: 1234567 gets one before the 2
    // and one before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
    text += digits[i];
  }
  return static_cast<int>(text.size()) < width ? PadLeft(text, width) : text;
}

std::string FirstFitting(std::initializer_list<std::string> forms, int width) {
  for (const std::string& form : forms)
    if (form.size() <= Width(width)) return form;
  return forms.size() == 0 ? std::string() : TruncateText(*(forms.end() - 1), width);
}

std::string TypeAheadText(std::string_view buffer, char fill) {
  // Seven cells hold the brackets and five characters; a longer buffer loses its closing bracket
  // and its end.
  return PadRight("[" + std::string(buffer) + "]", 7, fill);
}

uint8_t UpperCaseChar(uint8_t ch) {
  return static_cast<uint8_t>(cp437::UpperCase(static_cast<char>(ch)));
}

std::string UpperCaseText(std::string_view s) { return cp437::UpperCase(s); }

}  // namespace karto
