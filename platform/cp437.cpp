/*
 * Converts between UTF-8 and the CP437 bytes used for text, at run time. Incoming text is decoded
 * one character at a time and looked up in a reverse table derived from kUnicode, while outgoing
 * bytes index kUnicode directly and are re-encoded. Upper-casing works on the CP437 bytes
 * themselves.
 */
#include "platform/cp437.h"

#include <unordered_map>

namespace cp437 {

namespace {
// Built on first use and kept. The loop stops before 0xFF because kUnicode holds a plain blank
// there; U+00A0 is entered by hand instead, as in FromUnicode.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, unsigned char> map;
    for (int b = 0x80; b < 0xFF; ++b) map.emplace(kUnicode[b], static_cast<unsigned char>(b));
    map.emplace(0x00A0, 0xFF);
    return map;
  }();
  return table;
}

int Lookup(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  const auto& table = ReverseTable();
  const auto it = table.find(cp);
  return it == table.end() ? -1 : it->second;
}

// Three bytes are enough, since kUnicode has nothing above U+FFFF. Example: U+00FC gives 0xC3
// 0xBC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

// Not constexpr on purpose: reaching this call in ConvertLiteral ends constant evaluation and so
// stops the build.
void NotInCodePage437() {}

std::string FromUtf8(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const int b = Lookup(DecodeUtf8(utf8, i));
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

bool CanEncode(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();)
    if (Lookup(DecodeUtf8(utf8, i)) < 0) return false;
  return true;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) AppendUtf8(out, b < 0x80 ? char32_t{b} : kUnicode[b]);
  return out;
}

char UpperCase(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  switch (b) {
    case 0x81: return '\x9A';  // ü
    case 0x82: return '\x90';  // é
    case 0x84: return '\x8E';  // ä
    case 0x87: return '\x80';  // ç
    case 0x91: return '\x92';  // æ
    case 0x94: return '\x99';  // ö
    case 0xA4: return '\xA5';  // ñ
    default: return c;
  }
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCase(c);
  return result;
}

// Unlike ToUtf8, this sends bytes below 0x20 through the table too, so 0x01 becomes U+263A.
std::string GlyphToUtf8(unsigned char byte) {
  std::string out;
  AppendUtf8(out, kUnicode[byte]);
  return out;
}

}  // namespace cp437
