// What a page read from disk must look like before the engine works on it.
#pragma once

#include <cstdint>

namespace karto {

// nullptr when the page can be part of an index whose key length and highest page
// number are given; otherwise what is wrong with it.
const char* PageDefect(const uint8_t* page, int keyLength, int32_t slotsUsed);

}  // namespace karto
