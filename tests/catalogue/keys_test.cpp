// Key builders, day numbers and the order-preserving number text.
#include "catalogue/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "catalogue/day_number.h"
#include "catalogue/key_text.h"
#include "platform/cp437.h"

namespace karto {
namespace {

using namespace cp437_literals;

// The stored formula counts days from 1 January 1900 up to 29 February 2000; from
// 1 March 2000 on it gives one less than the plain count (both of those days share a
// number). Catalogues written since then hold these values, and the date display
// decodes them with the matching inverse, so the formula is kept as it is.
TEST(DayNumber, KnownDates) {
  struct Case { int y, m, d; uint16_t expected; };
  // Worked example: 3 February 1993 is 93 * 365 days, plus 23 leap days from 1904 to 1992, plus 33
  // days into the year, which makes 34001. 1900 has no leap day, so 1 March follows 28 February
  // directly, 58 to 59. The last date gives 65377, still below the 65535 that marks an invalid
  // date.
  const Case cases[] = {
      {1900, 1, 1, 0},      {1900, 1, 31, 30},     {1900, 2, 1, 31},     {1900, 2, 28, 58},
      {1900, 3, 1, 59},     {1901, 1, 1, 365},     {1904, 2, 29, 1519},  {1993, 2, 3, 34001},
      {2000, 1, 1, 36524},  {2000, 2, 29, 36583},  {2000, 3, 1, 36583},  {2000, 3, 2, 36584},
      {2078, 12, 31, 65377},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DayNumber, ConsecutiveDaysCountUpByOne) {
  uint16_t previous = DayNumber(1900, 1, 1);
  for (int y = 1900; y <= 2078; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d) {
        const uint16_t n = DayNumber(y, m, d);
        // Days run to 31 in every month, so impossible dates are passed over without touching
        // previous; 28 February 1901 is thus compared with 1 March. The very first day has no
        // predecessor.
        if (n == kInvalidDayNumber || (y == 1900 && m == 1 && d == 1)) continue;
        const int step = (y == 2000 && m == 3 && d == 1) ? 0 : 1;
        ASSERT_EQ(n, previous + step) << y << "-" << m << "-" << d;
        previous = n;
      }
}

TEST(DayNumber, ImpossibleDatesGiveAllBitsSet) {
  struct Case { int y, m, d; };
  // Covers the missing leap day of 1900, the years on either side of the range, a common year, a
  // 30-day month, and months and days out of range.
  const Case cases[] = {{1900, 2, 29}, {1899, 12, 31}, {2079, 1, 1}, {2001, 2, 29},
                        {2000, 4, 31}, {2000, 13, 1},  {2000, 0, 10}, {2000, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), kInvalidDayNumber) << c.y << "-" << c.m << "-" << c.d;
  // The invalid mark sorts after every real date, as the last one, 65377, is FF 61.
  EXPECT_EQ(ReadDateText(kInvalidDayNumber), std::string("\xFF\xFF", 2));
}

TEST(DayNumber, DecodingInvertsTheStoredFormula) {
  for (int y = 1900; y <= 2078; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d) {
        const uint16_t n = DayNumber(y, m, d);
        if (n == kInvalidDayNumber) continue;
        // From 2001 on the inverse fits again: 1 January 2001 is stored as 36889, which is 365
        // days after 1 January 2000.
        const CalendarDate date = DecodeDayNumber(n);
        // The stored formula counts 2000 as a common year, so its 29 February and the
        // days of 2000 shown after it come out one day later; stored dates keep that.
        if (y == 2000 && (m > 2 || (m == 2 && d == 29))) continue;
        // The date is packed into one number, such as 19930203, so one comparison covers all three
        // parts and a failure shows the whole date.
        EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, y * 10000 + m * 100 + d);
      }
  const CalendarDate leap = DecodeDayNumber(DayNumber(2000, 2, 29));
  // 103 stands for day 1, month 3: the leap day shares its number with 1 March and is decoded as
  // that.
  EXPECT_EQ(leap.day * 100 + leap.month, 103);
  const CalendarDate invalid = DecodeDayNumber(kInvalidDayNumber);
  EXPECT_EQ(invalid.day + invalid.month + invalid.year, 0);
}

TEST(DayNumber, FormatDateByPicture) {
  const uint16_t day = DayNumber(1993, 2, 3);
  // Lower-case pairs are filled with zeros, upper-case pairs with blanks, and a single letter is
  // not padded. An invalid day leaves blanks but keeps the separators. In "Datum" the D and the m
  // are replaced as day and month, while the other letters stand.
  struct Case {
    uint16_t day;
    const char* picture;
    const char* text;
  } cases[] = {
      {day, "dd.mm.yy", "03.02.93"},         {day, "DD.MM.YYYY", " 3. 2.1993"},
      {day, "d.m.yyyy", "3.2.1993"},         {day, "mm/yy", "02/93"},
      {DayNumber(2000, 2, 29), "dd.mm.yy", "01.03.00"},
      {kInvalidDayNumber, "dd.mm.yy", "  .  .  "}, {day, "Datum", "3atu2"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(c.day, c.picture), c.text) << c.picture;
}

TEST(DayNumber, ReadDateTextSortsChronologically) {
  const std::string dec31 = ReadDateText(DayNumber(1993, 12, 31));
  const std::string jan1 = ReadDateText(DayNumber(1994, 1, 1));
  // These two days are 34332 and 34333, stored as 86 1C and 86 1D; std::string compares bytes as
  // unsigned, so the high first byte does no harm.
  EXPECT_LT(dec31, jan1);
  EXPECT_EQ(DayNumberOfReadDate(jan1), DayNumber(1994, 1, 1));
  EXPECT_EQ(dec31[0], static_cast<char>(DayNumber(1993, 12, 31) >> 8)) << "high byte first";
}

TEST(OrderedNumberKey, BytesAndOrder) {
  // The sign bit is flipped and the high byte comes first, which puts -1 (7F FF FF FF) just before
  // 0. The length is given because the text contains zero bytes.
  EXPECT_EQ(OrderedNumberKey(0), std::string("\x80\x00\x00\x00", 4));
  EXPECT_EQ(OrderedNumberKey(-1), std::string("\x7F\xFF\xFF\xFF", 4));
  EXPECT_EQ(OrderedNumberKey(0x01020304), std::string("\x81\x02\x03\x04", 4));
  // Must stay in ascending order, since neighbours are compared. 9 and 10 would fail as decimal
  // text, 255 and 256 with the low byte first.
  std::vector<int32_t> numbers = {INT32_MIN, -65536, -256, -1, 0, 1, 9, 10, 255, 256, 65535,
                                  1457664, INT32_MAX};
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    const std::string a = OrderedNumberKey(numbers[i - 1]), b = OrderedNumberKey(numbers[i]);
    EXPECT_TRUE(std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                             [](char x, char y) {
                                               // As signed characters the 80 of zero would count as
                                               // -128 and sort before the 7F of -1.
                                               return static_cast<uint8_t>(x) <
                                                      static_cast<uint8_t>(y);
                                             }))
        << numbers[i - 1] << " < " << numbers[i];
  }
}

TEST(UpperCase, Cp437Letters) {
  EXPECT_EQ(cp437::UpperCase("abc xyz 09"), "ABC XYZ 09");
  EXPECT_EQ(cp437::UpperCase("üéäçæöñ"_cp), std::string("ÜÉÄÇÆÖÑ"_cp));
  // Letters outside the table stay as they are, as do the upper-case ones.
  EXPECT_EQ(cp437::UpperCase("âàåßÄ"_cp), std::string("âàåßÄ"_cp));
  // Goes through the upper half of the code page byte by byte; the seven letters converted above
  // are skipped, and the rest must come back unchanged.
  for (int b = 128; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::string_view lower = "üéäçæöñ"_cp;
    if (lower.find(c) == std::string_view::npos) {
      EXPECT_EQ(cp437::UpperCase(c), c) << b;
    }
  }
}

DiskRecord Disk(std::string name) {
  DiskRecord r;
  r.diskName = std::move(name);
  return r;
}

TEST(PermanentKeys, EachIndexGetsItsKey) {
  FileRecord f;
  f.diskName = "Disk1";
  f.fileName = "README";
  f.extension = "TXT";
  EXPECT_EQ(FileKey(f, kFileDiskNameIndex), "Disk1");
  EXPECT_EQ(FileKey(f, kFileNameIndex), "README.TXT");
  // The select index is filled by searches and sorts, so a record by itself supplies no key for
  // it; an empty key means no entry.
  EXPECT_EQ(FileKey(f, kFileSelectIndex), "");
  f.extension.clear();
  EXPECT_EQ(FileKey(f, kFileNameIndex), "README") << "no dot without an extension";

  EXPECT_EQ(DiskKey(Disk("ABC"), kDiskNameIndex), "ABC");
  EXPECT_EQ(DiskKey(Disk("ABC"), kDiskSortIndex), "");
  LabelRecord l;
  l.labelName = "SPIELE";
  EXPECT_EQ(LabelKey(l, kLabelNameIndex), "SPIELE");
  EXPECT_EQ(LabelKey(l, kLabelMarkIndex), "");
  // The key taken from the stored bytes must equal the one taken from the record, as index checks
  // on raw records rely on it.
  EXPECT_EQ(LabelKeyOfBytes(ToBytes(l).data(), kLabelNameIndex), "SPIELE");
  EXPECT_EQ(FileKeyOfBytes(ToBytes(f).data(), kFileDiskNameIndex), "Disk1");
}

TEST(WorkingKeys, DiskOrders) {
  DiskRecord r = Disk("spiele");
  r.userField4 = "box";
  r.userField1 = "firma ä"_cp;
  r.capacity = 1457664;
  r.readDate = ReadDateText(DayNumber(1994, 1, 1));
  r.sourceDrive = 'a';

  EXPECT_EQ(DiskSortKey(r, kDiskByName), "");
  // The field is upper-cased and filled to 25 characters, 3 + 22 here, then the first four letters
  // of the name follow: 29 in all, within the limit of 30 checked below.
  EXPECT_EQ(DiskSortKey(r, kDiskByUserField4), "BOX" + std::string(22, ' ') + "SPIE");
  EXPECT_EQ(DiskSortKey(r, kDiskByUserField1), std::string("FIRMA Ä"_cp) + std::string(18, ' ') + "SPIE");
  EXPECT_EQ(DiskSortKey(r, kDiskByUserField2), std::string(25, ' ') + "SPIE");
  // The number takes four bytes, so there is room for the whole name after it.
  EXPECT_EQ(DiskSortKey(r, kDiskByCapacity), OrderedNumberKey(1457664) + "SPIELE");
  EXPECT_EQ(DiskSortKey(r, kDiskByReadDate), r.readDate + "SPIELE");
  EXPECT_EQ(DiskSortKey(r, kDiskBySourceDrive), "ASPIELE");
  for (int c = 1; c <= 7; ++c) EXPECT_LE(DiskSortKey(r, c).size(), 30u) << c;
}

TEST(WorkingKeys, ReadDateIsNotUpperCased) {
  DiskRecord r = Disk("x");
  // Upper-casing would turn 81 84 into 9A 8E and so move the diskette to another date. The
  // capacity below contains the same two bytes for the same reason.
  r.readDate = std::string("\x81\x84", 2);  // bytes that look like ü and ä
  EXPECT_EQ(DiskSortKey(r, kDiskByReadDate).substr(0, 2), r.readDate);
  r.capacity = 0x00810084;
  EXPECT_EQ(DiskSortKey(r, kDiskByCapacity).substr(0, 4), OrderedNumberKey(0x00810084));
}

TEST(WorkingKeys, ShortFieldSortsBeforeLongerWhateverTheNames) {
  // The names are chosen to work against the fields: without the padding, "ABCZZZZ" would sort
  // after "ABCDAAAA".
  DiskRecord a = Disk("ZZZZ"), b = Disk("AAAA");
  a.userField3 = "ABC";
  b.userField3 = "ABCD";
  EXPECT_LT(DiskSortKey(a, kDiskByUserField3), DiskSortKey(b, kDiskByUserField3));
}

TEST(WorkingKeys, FileOrders) {
  FileRecord f;
  f.fileName = "CMD";
  f.extension = "C";
  f.size = 0;
  f.timeStamp = 0x1A2B3C4D;
  // Extension and name are filled to 3 and 8 characters, so "C" sorts before longer extensions
  // that begin with it, whatever the file name.
  EXPECT_EQ(FileSortKey(f, kFileByExtension), "C  CMD     ");
  EXPECT_EQ(FileSortKey(f, kFileBySize), OrderedNumberKey(0));
  // The stamp goes in high byte first with its sign bit unchanged, unlike the size, because dates
  // are never negative.
  EXPECT_EQ(FileSortKey(f, kFileByDate), std::string("\x1A\x2B\x3C\x4D", 4));
  EXPECT_EQ(FileSortKey(f, kFileByArchive), "") << "ordinary files have no archive entry";
  f.archiveName = "PAKET.ZIP";
  EXPECT_EQ(FileSortKey(f, kFileByArchive), "PAKET.ZIP");
  EXPECT_EQ(FileSortKey(f, 0), "");
}

// A packed date has the year in its top bits, so 2044 and later set the sign bit:
// the date order must treat the stamp as unsigned.
TEST(WorkingKeys, FileDatesSortAcrossTheSignBit) {
  // Packs the date as DOS does, with the years since 1980 above month and day, in the upper half
  // of the stamp. For 1 January 2044 that is 64 << 9, or 8000, plus 21, giving 80210000, a
  // negative int32_t. The shift is done unsigned so that it does not run into the sign bit.
  const auto Stamp = [](int year, int month, int day) {
    return static_cast<int32_t>(static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day)
                                << 16);
  };
  const int32_t stamps[] = {Stamp(1980, 1, 1), Stamp(1999, 12, 31), Stamp(2000, 1, 1),
                            Stamp(2043, 12, 31), Stamp(2044, 1, 1), Stamp(2107, 12, 31)};
  // The pair that matters is the end of 2043, 7F9F0000, against the start of 2044, 80210000: a
  // signed order would swap them.
  for (std::size_t i = 1; i < std::size(stamps); ++i) {
    FileRecord earlier, later;
    earlier.timeStamp = stamps[i - 1];
    later.timeStamp = stamps[i];
    EXPECT_LT(FileSortKey(earlier, kFileByDate), FileSortKey(later, kFileByDate)) << i;
  }
}

}  // namespace
}  // namespace karto
