// Code page 437 text.
//
// Inside KARTO every text is a std::string of CP437 bytes, so that lengths, padding
// and cuts count screen cells. Source literals are written in UTF-8 and turned into
// CP437 at compile time with the _cp suffix:
//
//     using namespace cp437_literals;
//     std::string title = "Öffnen"_cp;        // 6 bytes, 0x99 'f' 'f' 'n' 'e' 'n'
//
// A character that CP437 cannot show makes the literal ill-formed (a build error).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode code point of every CP437 byte. 0x01-0x1F and 0x7F are the pictures the
// IBM PC shows for them; 0x00 and 0xFF show as blanks.
inline constexpr std::array<char32_t, 256> kUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,
};

// The CP437 byte of a code point, or -1 when CP437 has none. Control characters
// 0x00-0x1F and 0x7F map to themselves (they are bytes of the text, not pictures).
constexpr int FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp == 0x00A0) return 0xFF;
  for (int b = 0x80; b < 0xFF; ++b)
    if (kUnicode[b] == cp) return b;
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a malformed one.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Runtime conversions, for host names, the terminal and console lines.
std::string FromUtf8(std::string_view utf8, char replacement = '?');
bool CanEncode(std::string_view utf8);  // every character has a CP437 byte
std::string ToUtf8(std::string_view cp437text);
std::string GlyphToUtf8(unsigned char byte);  // the picture of one screen cell

// The umlauts of German words: the letters beyond A..Z that names, hot keys and
// type-ahead take.
inline constexpr uint8_t kSmallAe = 0x84, kSmallOe = 0x94, kSmallUe = 0x81;        // ä ö ü
inline constexpr uint8_t kCapitalAe = 0x8E, kCapitalOe = 0x99, kCapitalUe = 0x9A;  // Ä Ö Ü

// The program's upper-case table: a..z and the small letters ü é ä ç æ ö ñ become
// capitals; every other byte is unchanged. Keys, hot keys and inputs all use it.
char UpperCase(char c);
std::string UpperCase(std::string_view text);

// Thrown only during constant evaluation: a literal with a character CP437 lacks.
void NotInCodePage437();

template <std::size_t N>
struct ConvertedLiteral {
  std::array<char, N + 1> bytes{};
  std::size_t size = 0;
};

template <char... Utf8>
consteval auto ConvertLiteral() {
  constexpr char text[] = {Utf8..., 0};
  ConvertedLiteral<sizeof...(Utf8)> result;
  const std::string_view in(text, sizeof...(Utf8));
  for (std::size_t i = 0; i < in.size();) {
    const int b = FromUnicode(DecodeUtf8(in, i));
    if (b < 0) NotInCodePage437();
    result.bytes[result.size++] = static_cast<char>(b);
  }
  return result;
}

template <char... Utf8>
struct LiteralStorage {
  static constexpr auto value = ConvertLiteral<Utf8...>();
};

}  // namespace cp437

namespace cp437_literals {
// The character-pack form of a string literal operator (a GNU extension that both
// g++ and clang++ accept): clang 14 fails on the class-type form inside declarations.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... Utf8>
constexpr std::string_view operator""_cp() {
  static_assert(sizeof(Char) == 1, "_cp takes narrow (UTF-8) literals");
  using Storage = cp437::LiteralStorage<static_cast<char>(Utf8)...>;
  return {Storage::value.bytes.data(), Storage::value.size};
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif
}  // namespace cp437_literals
