/*
 * Converts between calendar dates and 16-bit day numbers, where 0 is 1 January 1900, and writes
 * dates into text pictures. Both conversions handle January and February 1900 apart and otherwise
 * let the year begin in March, which puts a leap day at its end. kInvalidDayNumber stands for no
 * date: impossible dates give it and FormatDate shows it as blanks.
 */
#include "catalogue/day_number.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <utility>

namespace karto {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month has to be 1 to 12; DayNumber tests that before it calls.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

uint16_t DayNumber(int year, int month, int day) {
  if (year < 1900 || year > 2078 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return kInvalidDayNumber;
  int y = year - 1900;
  int m = month;
  // The general formula counts from 1 March 1900; the two months before it are direct.
  if (y == 0 && m == 1) return static_cast<uint16_t>(day - 1);
  if (y == 0 && m == 2) return static_cast<uint16_t>(day + 30);
  // January and February count as months 13 and 14 of the year before: 1 January 1901 has y = 0
  // and m = 13 and gives 1 + 306 + 58 = 365.
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  // 15 May 1990: 15 + 0 + 32872 + 61 + 58 = 33006.
  return static_cast<uint16_t>(day + (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 +
                               (153 * m - 457) / 5 + 58);
}

CalendarDate DecodeDayNumber(uint16_t dayNumber) {
  if (dayNumber == kInvalidDayNumber) return {};
  const int32_t n = dayNumber;
  if (n <= 58) return n <= 30 ? CalendarDate{n + 1, 1, 1900} : CalendarDate{n - 30, 2, 1900};
  // For 33006, t and u are both 131791, y is 90, v is 377, month is 2 and day is 15. Month 2
  // counted from March is May.
  const int32_t t = 4 * (n - 58) - 1;
  const int32_t c = t / 146097;
  const int32_t u = 4 * ((t % 146097) / 4) + 3;
  int32_t y = 100 * c + u / 1461;
  const int32_t v = ((u % 1461) + 4) / 4 * 5 - 3;
  int32_t month = v / 153;
  const int32_t day = ((v % 153) + 5) / 5;
  // Months run from 0 for March to 11 for February, so 10 and 11 belong to the next calendar year.
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    y += 1;
  }
  return {day, month, 1900 + y};
}

std::string FormatDate(uint16_t dayNumber, std::string_view picture) {
  std::string text(picture.substr(0, std::min<std::size_t>(picture.size(), 20)));
  auto lower = [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); };
  if (dayNumber == kInvalidDayNumber) {
    for (char& ch : text)
      if (lower(ch) == 'd' || lower(ch) == 'm' || lower(ch) == 'y') ch = ' ';
    return text;
  }
  const CalendarDate date = DecodeDayNumber(dayNumber);
  const std::pair<char, int> parts[] = {{'m', date.month}, {'d', date.day}, {'y', date.year}};
  for (const auto& [letter, number] : parts) {
    // Only the first run of each letter is filled, and a lower-case one is preferred.
    std::size_t start = text.find(letter);
    if (start == std::string::npos) start = text.find(static_cast<char>(letter - 'a' + 'A'));
    if (start == std::string::npos) continue;
    std::size_t end = start;
    while (end < text.size() && lower(text[end]) == letter) ++end;
    // The digits fill the run from its end; the run's first letters get what is left.
    int rest = number;
    for (std::size_t i = end; i > start; --i) {
      char& ch = text[i - 1];
      if (rest > 0) {
        ch = static_cast<char>('0' + rest % 10);
        rest /= 10;
      } else {
        // A lower-case letter asks for leading zeros: month 5 gives "05" for "mm" and " 5" for
        // "MM". A run too short drops the leading digits, so "yy" shows 1990 as "90".
        ch = ch == letter ? '0' : ' ';
      }
    }
  }
  return text;  // "." stays the date separator
}

std::string ReadDateText(uint16_t dayNumber) {
  // High byte first, so the texts compared as unsigned bytes sort by date; 33006 becomes 0x80
  // 0xEE.
  return std::string{static_cast<char>(dayNumber >> 8), static_cast<char>(dayNumber & 0xFF)};
}

uint16_t DayNumberOfReadDate(const std::string& readDate) {
  if (readDate.size() < 2) return kInvalidDayNumber;
  // The casts keep bytes from 0x80 up from turning negative where char is signed.
  return static_cast<uint16_t>(static_cast<uint8_t>(readDate[0]) << 8 |
                               static_cast<uint8_t>(readDate[1]));
}

uint16_t TodayDayNumber() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace karto
