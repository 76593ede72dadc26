// Calendar days as the catalogue stores them: 16-bit count, 1 January 1900 = 0.
#pragma once

#include <cstdint>
#include <string>

namespace karto {

inline constexpr uint16_t kInvalidDayNumber = 0xFFFF;

// Gregorian date (years 1900..2078) to its day number; an impossible date gives
// kInvalidDayNumber.
uint16_t DayNumber(int year, int month, int day);

// Today's local date as a day number (the read-in date of a diskette, printed dates).
uint16_t TodayDayNumber();

// The two bytes of a DiskRecord's readDate: high byte first, so that read-in dates
// sort chronologically as text.
std::string ReadDateText(uint16_t dayNumber);
uint16_t DayNumberOfReadDate(const std::string& readDate);  // kInvalidDayNumber if short

}  // namespace karto
