#include "catalogue/day_number.h"

#include <ctime>

namespace karto {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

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
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  return static_cast<uint16_t>(day + (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 +
                               (153 * m - 457) / 5 + 58);
}

std::string ReadDateText(uint16_t dayNumber) {
  return std::string{static_cast<char>(dayNumber >> 8), static_cast<char>(dayNumber & 0xFF)};
}

uint16_t DayNumberOfReadDate(const std::string& readDate) {
  if (readDate.size() < 2) return kInvalidDayNumber;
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
