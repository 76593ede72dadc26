#include "readin/archive_type.h"

#include <cstring>

namespace karto {

bool ClassifyArchive(const uint8_t* bytes, std::size_t count, std::string& extension) {
  const auto at = [&](std::size_t i) -> int { return i < count ? bytes[i] : -1; };
  switch (at(0)) {
    case 0x1A:
      extension = ".ARC";
      return true;
    case 'P':
      extension = ".ZIP";
      return true;
    case 0x60:
      if (at(1) == 0xEA) extension = ".ARJ";
      return true;
    case 'Z':
      if (at(1) == 'O' && at(2) == 'O') extension = ".ZOO";
      return true;
    default:
      if (at(2) == '-' && at(3) == 'l' && at(4) == 'h') {
        extension = ".LZH";
        return true;
      }
      return false;
  }
}

}  // namespace karto
