#include "catalogue/key_text.h"

namespace karto {

std::string OrderedNumberKey(int32_t number) {
  const auto n = static_cast<uint32_t>(number);
  return std::string{static_cast<char>((n >> 24) ^ 0x80), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)};
}

}  // namespace karto
