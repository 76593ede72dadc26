#include "catalogue/key_text.h"

namespace karto {

std::string OrderedUnsignedKey(uint32_t n) {
  return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)};
}

// Flipping the sign bit moves the negative numbers below the positive ones.
std::string OrderedNumberKey(int32_t number) {
  return OrderedUnsignedKey(static_cast<uint32_t>(number) ^ 0x80000000u);
}

}  // namespace karto
