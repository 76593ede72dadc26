// What a page read from disk must look like before the engine works on it.
#pragma once

#include <cstdint>

namespace karto {

// nullptr when the page can be part of an index with this key length, highest
// page number and duplicates rule, over a data file of `recordSlots` records;
// otherwise what is wrong with it.
const char* PageDefect(const uint8_t* page, int keyLength, int32_t slotsUsed, bool duplicates,
                       int32_t recordSlots);

}  // namespace karto
