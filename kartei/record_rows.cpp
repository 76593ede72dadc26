/*
 * Turns catalogue records into rows of UTF-8 cells and supplies the matching headings. CP437 texts
 * are converted on the way, while packed dates, times and serial numbers are written out in
 * fixed-width forms. Headings and cells are paired by position alone, so a column added, dropped
 * or moved in a heading list needs the same change in its row function.
 */
#include "kartei/record_rows.h"

#include <cstdio>

#include "catalogue/day_number.h"
#include "platform/cp437.h"

namespace karto {
namespace {

// Most catalogue text is plain ASCII, the same in both code pages.
Cell Text(const std::string& cp437text) {
  // The cast matters where char is signed: a byte such as 0x84 (ä) would otherwise be negative and
  // pass for ASCII.
  for (const char ch : cp437text)
    if (static_cast<unsigned char>(ch) >= 0x80) return {cp437::ToUtf8(cp437text), false};
  return {cp437text, false};
}

// Digits of a number below 10^width, zero-filled, appended.
void PutDigits(std::string& out, unsigned value, int width) {
  char digits[8];
  // Fills from the right, so 7 with width 2 becomes "07"; width must not exceed the buffer's 8
  // characters.
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  out.append(digits, static_cast<std::size_t>(width));
}
Cell Number(long long value) { return {std::to_string(value), true}; }

std::string IsoDay(int year, int month, int day) {
  if (month == 0 || day == 0) return {};
  std::string text;
  PutDigits(text, static_cast<unsigned>(year), 4);
  text += '-';
  PutDigits(text, static_cast<unsigned>(month), 2);
  text += '-';
  PutDigits(text, static_cast<unsigned>(day), 2);
  return text;
}

}  // namespace

std::string IsoDate(int32_t timeStamp) {
  // Unsigned before the shift: years from 2044 on set the top bit, which a signed shift would
  // smear into the year. Year, month and day take 7, 4 and 5 bits: 0x1C6C is 14, 3 and 12, hence
  // 1994-03-12.
  const auto date = static_cast<uint32_t>(timeStamp) >> 16;
  return IsoDay(1980 + static_cast<int>(date >> 9), (date >> 5) & 15, date & 31);
}

std::string IsoTime(int32_t timeStamp) {
  const auto time = static_cast<uint32_t>(timeStamp) & 0xFFFF;
  std::string text;
  PutDigits(text, time >> 11, 2);
  text += ':';
  PutDigits(text, (time >> 5) & 63, 2);
  text += ':';
  // Seconds are stored halved to fit five bits: 0x6DA5 is 13, 45 and 5, hence 13:45:10.
  PutDigits(text, (time & 31) * 2, 2);
  return text;
}

std::string SerialText(int32_t serialNumber) {
  const auto serial = static_cast<uint32_t>(serialNumber);
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return text;
}

std::vector<std::string> FileColumns() {
  return {"Diskette", "Verzeichnis", "Name", "Erweiterung", "Größe",
          "Datum", "Zeit", "Archiv", "Beschreibung"};
}

Row FileRow(const FileRecord& file) {
  return {Text(file.diskName), Text(file.directory), Text(file.fileName),
          Text(file.extension), Number(file.size), {IsoDate(file.timeStamp), false},
          {IsoTime(file.timeStamp), false}, Text(file.archiveName), Text(file.description)};
}

std::vector<std::string> DiskColumns(const std::array<std::string, 4>& fieldNames) {
  std::vector<std::string> columns = {"Diskette", "Seriennummer", "Kapazität",
                                      "Frei", "Eingelesen", "Laufwerk"};
  for (const std::string& name : fieldNames) columns.push_back(cp437::ToUtf8(name));
  return columns;
}

Row DiskRow(const DiskRecord& disk) {
  const CalendarDate read = DecodeDayNumber(DayNumberOfReadDate(disk.readDate));
  // Six fixed cells come first, which kDiskUserFieldsAt relies on. A drive of 0 gives an empty
  // cell, not a string holding a NUL character.
  Row row = {Text(disk.diskName), {SerialText(disk.serialNumber), false},
             Number(disk.capacity), Number(disk.freeBytes),
             {IsoDay(read.year, read.month, read.day), false},
             {disk.sourceDrive == 0 ? std::string() : std::string(1, disk.sourceDrive), false}};
  for (int slot = 1; slot <= 4; ++slot) row.push_back(Text(disk.UserField(slot)));
  return row;
}

}  // namespace karto
