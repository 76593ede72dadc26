// Calendar days as the catalogue stores them: 16-bit count, 1 January 1900 = 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

inline constexpr uint16_t kInvalidDayNumber = 0xFFFF;

// Gregorian date (years 1900..2078) to its day number; an impossible date gives
// kInvalidDayNumber.
uint16_t DayNumber(int year, int month, int day);

struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;  // four digits
};
// The inverse of DayNumber; the invalid day number gives day, month and year 0.
CalendarDate DecodeDayNumber(uint16_t dayNumber);

// A day number written by a picture such as "dd.mm.yy" (at most 20 characters): each
// run of one letter takes the number's last digits, a lower-case letter without a
// digit left gets "0", an upper-case one a blank; the invalid day number gives blanks
// for the letters. "." is the date separator.
std::string FormatDate(uint16_t dayNumber, std::string_view picture);

// Today's local date as a day number (the read-in date of a diskette, printed dates).
uint16_t TodayDayNumber();

// The two bytes of a DiskRecord's readDate: high byte first, so that read-in dates
// sort chronologically as text.
std::string ReadDateText(uint16_t dayNumber);
uint16_t DayNumberOfReadDate(const std::string& readDate);  // kInvalidDayNumber if short

}  // namespace karto
