/*
 * Checks, upper-cases and matches 8.3 names byte by byte in code page 437. For matching, mask and
 * name are both brought to the same blank-padded 11-character form, so that the comparison goes by
 * position alone. A mask already in that form skips the conversion and can be reused for many
 * names.
 */
#include "platform/dos_names.h"

#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace dos {

char UpperCaseChar(char c) {
  // DOS's file-name table also knows å, which the program's own table leaves alone.
  return c == '\x86' ? '\x8F' : cp437::UpperCase(c);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

bool IsNameChar(char c) {
  // One table for all: every name a copy resolves is checked character by character.
  static constexpr std::array<bool, 256> kNameChars = [] {
    std::array<bool, 256> chars{};
    // Leaves out the blank, the control characters, 0x7F and 0xFF; the other bytes from 0x80 up
    // are accepted.
    for (int b = 0x21; b < 0xFF; ++b) chars[static_cast<std::size_t>(b)] = b != 0x7F;
    for (char special : std::string_view("\"*+,./:;<=>?[\\]|")) chars[static_cast<unsigned char>(special)] = false;
    return chars;
  }();
  // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
  return kNameChars[static_cast<unsigned char>(c)];
}

bool IsShortName(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // A second dot lands in the extension and is refused, by length here or as a character below.
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsNameChar) &&
         std::all_of(ext.begin(), ext.end(), IsNameChar);
}

namespace {
// Copies one part of a name or mask into a fixed field, widening "*".
void FillField(std::string_view part, char* field, std::size_t width) {
  for (std::size_t i = 0; i < part.size() && i < width; ++i) {
    if (part[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    }
    field[i] = UpperCaseChar(part[i]);
  }
}
}  // namespace

std::string FcbForm(std::string_view name) {
  std::string form(11, ' ');
  // Split at its dot, "." would turn into eleven blanks.
  if (name == "." || name == "..") {
    form.replace(0, name.size(), name);
    return form;
  }
  const auto dot = name.rfind('.');
  FillField(name.substr(0, dot), form.data(), 8);
  if (dot != std::string_view::npos) FillField(name.substr(dot + 1), form.data() + 8, 3);
  return form;
}

bool MatchesMask(std::string_view mask, std::string_view name) { return MatchesFcbMask(FcbForm(mask), name); }

bool MatchesFcbMask(std::string_view fcbMask, std::string_view name) {
  const std::string n = FcbForm(name);
  // "*" alone leaves the extension blank and so matches only names without one; "*.*" matches them
  // all.
  for (std::size_t i = 0; i < 11; ++i)
    if (fcbMask[i] != '?' && fcbMask[i] != n[i]) return false;
  return true;
}

std::string LabelEntryName(std::string_view label) {
  std::string text(label.substr(0, 11));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // "MYDISKLABEL" becomes "MYDISKLA.BEL".
  if (text.size() > 8) text.insert(8, ".");
  return text;
}

}  // namespace dos
