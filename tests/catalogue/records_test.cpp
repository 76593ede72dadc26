// Byte layouts of the catalogue records, checked against records built by hand.
#include "catalogue/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace karto {
namespace {

using namespace cp437_literals;

// Places a length-prefixed string the way the files store it.
void Text(uint8_t* record, std::size_t offset, std::string_view text) {
  // One length byte comes first, then the characters without a terminator. Nothing checks the
  // bounds, so a caller must pass at most 255 characters that fit the record.
  record[offset] = static_cast<uint8_t>(text.size());
  std::memcpy(record + offset + 1, text.data(), text.size());
}
void Long(uint8_t* record, std::size_t offset, uint32_t value) {
  // The low byte comes first whatever the host's byte order: 0x1234ABCD at offset 16 gives CD AB
  // 34 12.
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(RecordLayout, DiskRecordFieldsSitAtTheirOffsets) {
  // All bytes start at zero, so comparing the whole array below also checks that the encoder
  // leaves zeros in the unused tail of a text.
  DiskBytes hand{};
  // This name has the full 11 characters, so with its length byte it covers offsets 4 to 15 and
  // ends just before the serial number at 16.
  Text(hand.data(), 4, "WORDPERFECT");
  Long(hand.data(), 16, 0x1234ABCD);
  Long(hand.data(), 20, 1457664);
  Long(hand.data(), 24, 0xFFFFFFFE);  // negative values are signed 32-bit
  // The user fields lie in descending order, field 4 at 28 and field 1 at 106, each taking 26
  // bytes with its length byte.
  Text(hand.data(), 28, "Box 7");
  Text(hand.data(), 54, "Diskette 1/3");
  Text(hand.data(), 80, "Textverarbeitung");
  // The umlaut is a single byte in CP437, so the stored length is 15.
  Text(hand.data(), 106, "Übersetzer GmbH"_cp);
  // The date is two raw bytes. Its length byte at 132 puts them at 133 and 134, and the file count
  // follows at 135, low byte first.
  Text(hand.data(), 132, std::string("\x8C\x2A", 2));
  hand[135] = 0x34;
  hand[136] = 0x12;
  hand[137] = 'B';

  DiskRecord r;
  r.diskName = "WORDPERFECT";
  r.serialNumber = 0x1234ABCD;
  r.capacity = 1457664;
  r.freeBytes = -2;
  r.userField4 = "Box 7";
  r.userField3 = "Diskette 1/3";
  r.userField2 = "Textverarbeitung";
  r.userField1 = std::string("Übersetzer GmbH"_cp);
  r.readDate = std::string("\x8C\x2A", 2);
  r.fileCount = 0x1234;
  r.sourceDrive = 'B';

  EXPECT_EQ(ToBytes(r), hand);
  const DiskRecord back = DiskFromBytes(hand.data());
  EXPECT_EQ(back.diskName, r.diskName);
  EXPECT_EQ(back.serialNumber, r.serialNumber);
  EXPECT_EQ(back.freeBytes, -2);
  EXPECT_EQ(back.UserField(1), r.userField1);
  EXPECT_EQ(back.UserField(4), "Box 7");
  EXPECT_EQ(back.readDate, r.readDate);
  EXPECT_EQ(back.fileCount, 0x1234);
  EXPECT_EQ(back.sourceDrive, 'B');
}

TEST(RecordLayout, FileRecordFieldsSitAtTheirOffsets) {
  FileBytes hand{};
  Long(hand.data(), 0, 0);
  Text(hand.data(), 4, "DISK1");
  Text(hand.data(), 16, "README");
  Text(hand.data(), 25, "TXT");
  // The length byte and up to 67 characters take offsets 29 to 96, so the size starts at 97 and
  // the numbers in this record are not aligned.
  Text(hand.data(), 29, "\\DOCS\\ALT");
  Long(hand.data(), 97, 123456);
  Long(hand.data(), 101, 0x1A2B3C4D);
  Text(hand.data(), 105, "Liesmich zur Installation");
  Text(hand.data(), 166, "PAKET.ZIP");

  FileRecord r;
  r.diskName = "DISK1";
  r.fileName = "README";
  r.extension = "TXT";
  r.directory = "\\DOCS\\ALT";
  r.size = 123456;
  r.timeStamp = 0x1A2B3C4D;
  r.description = "Liesmich zur Installation";
  r.archiveName = "PAKET.ZIP";
  EXPECT_EQ(ToBytes(r), hand);

  const FileRecord back = FileFromBytes(hand.data());
  EXPECT_EQ(back.directory, r.directory);
  EXPECT_EQ(back.size, 123456);
  EXPECT_EQ(back.timeStamp, 0x1A2B3C4D);
  EXPECT_EQ(back.description, r.description);
  EXPECT_EQ(back.archiveName, "PAKET.ZIP");
}

TEST(RecordLayout, LabelRecordFieldsSitAtTheirOffsets) {
  LabelBytes hand{};
  Text(hand.data(), 4, "SPIELE");
  Text(hand.data(), 16, "erste Zeile");
  // Line i starts at 16 + 70 * i with one length byte and 69 characters. The last of the twelve
  // starts at 786 and ends at 855, directly before the two single bytes.
  Text(hand.data(), 16 + 11 * 70, "letzte Zeile");
  hand[856] = 1;
  hand[857] = 2;

  LabelRecord r;
  r.labelName = "SPIELE";
  r.labelLines[0] = "erste Zeile";
  r.labelLines[11] = "letzte Zeile";
  r.lineSpacing = 1;
  r.pitch = 2;
  EXPECT_EQ(ToBytes(r), hand);
  const LabelRecord back = LabelFromBytes(hand.data());
  EXPECT_EQ(back.labelLines[11], "letzte Zeile");
  EXPECT_EQ(back.pitch, 2);
}

TEST(RecordLayout, DamagedLengthBytesAreCutToTheFieldMaximum) {
  DiskBytes bytes{};
  bytes.fill('X');
  const DiskRecord r = DiskFromBytes(bytes.data());  // every length byte reads 88
  EXPECT_EQ(r.diskName.size(), kDiskNameMax);
  EXPECT_EQ(r.userField1.size(), kUserFieldMax);
  EXPECT_EQ(r.readDate.size(), 2u);
  // The fill covers the status bytes too, so the record does not read as one in use.
  EXPECT_NE(RecordStatus(bytes.data()), 0);

  FileBytes fileBytes{};
  // Each length byte reads 255. The archive name is the last field, so taking that length at face
  // value would read beyond the end of the record.
  fileBytes.fill(0xFF);
  const FileRecord f = FileFromBytes(fileBytes.data());
  EXPECT_EQ(f.directory.size(), kDirectoryMax);
  EXPECT_EQ(f.archiveName.size(), kArchiveNameMax);
}

TEST(RecordLayout, OverlongTextsAreCutWhenWritten) {
  FileRecord r;
  r.fileName = "VIELZULANG";
  const FileBytes b = ToBytes(r);
  // The ten letters are cut to eight, which fill offsets 17 to 24. An uncut copy would reach
  // offset 26 and overwrite the length byte of the extension at 25.
  EXPECT_EQ(b[16], 8);
  EXPECT_EQ(FileFromBytes(b.data()).fileName, "VIELZULA");
  EXPECT_EQ(b[25], 0) << "the next field must stay untouched";
}

TEST(RecordPreparation, NewRecordsHaveTheirDocumentedDefaults) {
  LabelRecord label;
  // Values that differ from the defaults are set first, so the checks show them being replaced.
  label.labelLines[3] = "alt";
  label.pitch = 3;
  NewLabelRecord(label);
  EXPECT_EQ(label.labelName, "UNBENANNT");
  for (const auto& line : label.labelLines) EXPECT_EQ(line, std::string(69, ' '));
  EXPECT_EQ(label.lineSpacing, 1);
  EXPECT_EQ(label.pitch, 1);

  FileRecord file;
  file.status = 5;
  file.size = 9;
  file.description = "x";
  ClearFileRecord(file);
  // Comparing with an all-zero array covers every stored field at once, including those not set
  // above.
  EXPECT_EQ(ToBytes(file), FileBytes{});

  DiskRecord disk;
  disk.status = 7;
  disk.userField3 = "y";
  disk.diskName = "KEEP";
  ClearDiskRecord(disk);
  EXPECT_EQ(disk.status, 0);
  EXPECT_TRUE(disk.userField3.empty());
}

}  // namespace
}  // namespace karto
