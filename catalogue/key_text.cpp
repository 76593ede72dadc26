#include "catalogue/key_text.h"

namespace karto {

std::string OrderedNumberKey(int32_t number) {
  const auto n = static_cast<uint32_t>(number);
  return std::string{static_cast<char>((n >> 24) ^ 0x80), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)};
}

char UpperCaseCp437(char c) {
  const auto b = static_cast<uint8_t>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  switch (b) {
    case 0x81: return static_cast<char>(0x9A);  // ü
    case 0x82: return static_cast<char>(0x90);  // é
    case 0x84: return static_cast<char>(0x8E);  // ä
    case 0x87: return static_cast<char>(0x80);  // ç
    case 0x91: return static_cast<char>(0x92);  // æ
    case 0x94: return static_cast<char>(0x99);  // ö
    case 0xA4: return static_cast<char>(0xA5);  // ñ
    default: return c;
  }
}

std::string UpperCaseCp437(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCaseCp437(c);
  return result;
}

}  // namespace karto
