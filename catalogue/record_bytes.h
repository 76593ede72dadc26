// Little-endian integers and length-prefixed CP437 strings inside record bytes.
//
// Catalogue files are read by other programs and by older versions, so every field is
// placed byte by byte rather than through struct layout. Readers never trust a length
// byte: a damaged record with a length above the field's maximum gives a text cut to
// that maximum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace karto {

inline int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

inline void PutInt32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint16_t GetUInt16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline void PutUInt16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// A string field of maximum length N occupies N + 1 bytes.
inline std::string_view GetStringView(const uint8_t* p, std::size_t maxLength) {
  const std::size_t length = p[0] < maxLength ? p[0] : maxLength;
  return std::string_view(reinterpret_cast<const char*>(p + 1), length);
}

// The same text, copied.
inline std::string GetString(const uint8_t* p, std::size_t maxLength) {
  return std::string(GetStringView(p, maxLength));
}

// Texts longer than the field are cut; the bytes behind the text are zeroed so that
// records written by KARTO compare equal byte for byte when their fields do.
inline void PutString(uint8_t* p, std::size_t maxLength, std::string_view text) {
  const std::size_t length = text.size() < maxLength ? text.size() : maxLength;
  p[0] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(p + 1, text.data(), length);
  std::memset(p + 1 + length, 0, maxLength - length);
}

}  // namespace karto
