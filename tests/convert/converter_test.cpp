// WANDLER's conversion, run in-process on catalogues built through the engine.
#include "convert/converter.h"

#include "platform/cp437.h"
#include "tests/convert/convert_fixture.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::ConvertTest;
using testing::OldFile;
using testing::RecordingConsole;
using Lines = std::vector<std::string>;

// These tests build an old catalogue on a temporary drive, call RunConverter on it in-process,
// compare the console lines exactly and, where a conversion took place, reopen the new tables to
// examine records and indexes. The return value alone says little: it is 0 after a success and
// after a fatal message alike, and 1 when the overwrite question is not confirmed, so the lines
// separate the outcomes. They pile up in the shared console, and a test with several runs clears
// them in between.
std::string Bell(std::string_view text) { return "\a" + std::string(text); }
// The lines of a fatal end: the closing notice, then the message framed by blanks.
Lines Fatal(std::string_view message) {
  return {std::string("Beim Dateischließen..."_cp), "", Bell(message), ""};
}

class Converter : public ConvertTest {
 protected:
  int Run(std::vector<std::string> parameters) {
    return RunConverter(parameters, console_);
  }
  RecordingConsole console_;
};

TEST_F(Converter, OldCatalogueBecomesOneKartoOpensAsItIs) {
  // The diskette names are out of order and one file has no extension, so sorting and key building
  // both show in the result.
  MakeOldCatalogue("ALT", {"ZETA", "ALPHA", "MITTE"},
                   {{"ALPHA", "README", "TXT"}, {"ZETA", "MAKEFILE", ""}, {"ALPHA", "SETUP", "EXE"}});
  // The names are converted to upper case and a given extension is dropped, so neu.xyz leads to
  // NEU.DSD and its companions.
  EXPECT_EQ(Run({"c:\\alt", "c:\\neu.xyz"}), 0);
  EXPECT_EQ(console_.lines, (Lines{std::string("Beim Dateischließen..."_cp)}));

  RecordFile* disks = OpenNew(kDiskTableKind, "NEU");
  ASSERT_NE(disks, nullptr);
  const auto diskEntries = Entries(disks, kDiskNameIndex);
  ASSERT_EQ(diskEntries.size(), 3u) << "the freed old record is not converted";
  // Inserted in name order, so record numbers follow the names.
  const char* expected[] = {"ALPHA", "MITTE", "ZETA"};
  for (int i = 0; i < 3; ++i) {
    // Entry i must carry record number i + 1. ALPHA was stored after ZETA in the old table but
    // becomes record 1.
    EXPECT_EQ(diskEntries[i], (std::pair<std::string, int32_t>{expected[i], i + 1}));
    DiskBytes bytes{};
    ReadRecord(disks, i + 1, bytes.data());
    const DiskRecord r = DiskFromBytes(bytes.data());
    EXPECT_EQ(r.status, 0);
    // The old layout has neither a serial number nor a fourth user field, so these come out as
    // zero and empty. The old fields A, B and C become fields 3, 2 and 1, in that order.
    EXPECT_EQ(r.serialNumber, 0);
    EXPECT_EQ(r.userField4, "");
    EXPECT_EQ(r.userField3, std::string("A-") + expected[i]);
    EXPECT_EQ(r.userField2, std::string("B-") + expected[i]);
    EXPECT_EQ(r.userField1, std::string("C-") + expected[i]);
    EXPECT_EQ(r.capacity, 368640);
    EXPECT_EQ(r.freeBytes, 1024);
    EXPECT_EQ(r.readDate, std::string("\x82\x10", 2));
    EXPECT_EQ(r.fileCount, 3);
    EXPECT_EQ(r.sourceDrive, 'B');
  }
  // The sort index exists in the new table but holds nothing, since it is filled only when an
  // order is asked for.
  EXPECT_EQ(IndexEntryCount(disks, kDiskSortIndex), 0);
  EXPECT_EQ(disks->sections[0].freeCount, 0);
  // The table is closed before its size is read from the host, so that pending writes have reached
  // the file.
  CloseRecordFile(disks);
  // The data file is one record length longer than its three records.
  EXPECT_EQ(HostBytes("NEU.DSD").size(), 4u * kDiskRecordLength);

  RecordFile* files = OpenNew(kFileTableKind, "NEU");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(RecordsInUse(files), 3);
  const auto byDisk = Entries(files, kFileDiskNameIndex);
  ASSERT_EQ(byDisk.size(), 3u);
  EXPECT_EQ(byDisk[0].first, "ALPHA");
  EXPECT_EQ(byDisk[2].first, "ZETA");
  const auto byName = Entries(files, kFileNameIndex);
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName[0].first, "MAKEFILE") << "no dot without an extension";
  EXPECT_EQ(byName[1].first, "README.TXT");
  EXPECT_EQ(IndexEntryCount(files, kFileSelectIndex), 0);
  FileBytes bytes{};
  // The number comes from the name index, so the fields checked below also show that the key
  // points to the right record.
  ReadRecord(files, byName[1].second, bytes.data());
  const FileRecord readme = FileFromBytes(bytes.data());
  EXPECT_EQ(readme.directory, "\\ALT");
  EXPECT_EQ(readme.size, 4711);
  EXPECT_EQ(readme.description, "Beschreibung README");
  CloseRecordFile(files);
  ExpectSoundPair("NEU.DSD", "NEU.DSI");
  ExpectSoundPair("NEU.DFD", "NEU.DFI");
  // The source tables are checked too, as a conversion must leave them as sound as it found them.
  ExpectSoundPair("ALT.DSD", "ALT.DSI");
  ExpectSoundPair("ALT.DFD", "ALT.DFI");
}

TEST_F(Converter, WrongNumberOfParametersPrintsTheUsageLine) {
  for (const auto& parameters : {std::vector<std::string>{"A"},
                                 std::vector<std::string>{"A", "B", "C"},
                                 std::vector<std::string>{}}) {
    console_.lines.clear();
    EXPECT_EQ(Run(parameters), 0);
    EXPECT_EQ(console_.lines, Fatal("Aufruf: WANDLER  Dateiname-alt  Dateiname-neu"));
  }
}

TEST_F(Converter, MissingFilesAreNamed) {
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  EXPECT_EQ(console_.lines, Fatal("Datei C:\\ALT.DSD nicht gefunden!"));

  MakeOldCatalogue("ALT", {"A"}, {{"A", "X", "Y"}});
  // With both data files present, the missing index is the one named, in a message that lacks the
  // leading word Datei.
  std::filesystem::remove(Host("ALT.DFI"));
  console_.lines.clear();
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  EXPECT_EQ(console_.lines, Fatal("C:\\ALT.DFI nicht gefunden!"));
  EXPECT_FALSE(HostExists("NEU.DSD")) << "nothing is created";

  // Now the .DFD is missing as well as the .DFI, and the .DFD is named, so the data file is looked
  // for before the index.
  std::filesystem::remove(Host("ALT.DFD"));
  console_.lines.clear();
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  EXPECT_EQ(console_.lines, Fatal("Datei C:\\ALT.DFD nicht gefunden!"));
}

TEST_F(Converter, CurrentLayoutIsRefused) {
  MakeOldCatalogue("ALT", {"A"}, {{"A", "X", "Y"}});
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  console_.lines.clear();
  // NEU is a catalogue of the current layout now.
  EXPECT_EQ(Run({"C:\\NEU", "C:\\NOCHMAL"}), 0);
  EXPECT_EQ(console_.lines, Fatal("Falsches Dateiformat!"));
  // The refusal comes before an output file is created.
  EXPECT_FALSE(HostExists("NOCHMAL.DSD"));
}

TEST_F(Converter, OverwriteWarningEscChangesNothing) {
  MakeOldCatalogue("ALT", {"A"}, {{"A", "X", "Y"}});
  ASSERT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  const auto before = HostBytes("NEU.DSD");
  const auto beforeFiles = HostBytes("NEU.DFD");
  console_.lines.clear();
  console_.keys = {kEscapeKey};
  // Esc ends the run with 1, and the lines end at the question without the closing notice.
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 1);
  EXPECT_EQ(console_.lines,
            (Lines{"\a", std::string("ACHTUNG! Datei C:\\NEU.DSD wird überschrieben!"_cp), "",
                   "Programm abbrechen mit <ESC>, weiter mit beliebiger Taste ..."}));
  EXPECT_EQ(HostBytes("NEU.DSD"), before);
  EXPECT_EQ(HostBytes("NEU.DFD"), beforeFiles);

  // Closed input cannot confirm either.
  console_.lines.clear();
  // The one key was used up in the run before, so WaitKey returns -1 here.
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 1);

  // Any other key goes on and converts anew.
  console_.lines.clear();
  console_.keys = {' '};
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  // Only the last line is compared, because the overwrite warning stands before it.
  EXPECT_EQ(console_.lines.back(), std::string("Beim Dateischließen..."_cp));
  RecordFile* disks = OpenNew(kDiskTableKind, "NEU");
  ASSERT_NE(disks, nullptr);
  EXPECT_EQ(RecordsInUse(disks), 1);
  CloseRecordFile(disks);
}

TEST_F(Converter, ConvertingOntoItselfIsRefused) {
  MakeOldCatalogue("ALT", {"A"}, {{"A", "X", "Y"}});
  const auto before = HostBytes("ALT.DSD");
  console_.keys = {' '};
  // ALT.NEU loses its extension and becomes ALT, so source and target are the same files.
  EXPECT_EQ(Run({"C:\\ALT", "C:\\ALT.NEU"}), 0);
  EXPECT_EQ(console_.lines, Fatal("FEHLER beim anlegen von : C:\\ALT.DSD"));
  // A key to go on was available, so the count of zero shows that the refusal comes before the
  // overwrite question.
  EXPECT_EQ(console_.waits, 0);
  EXPECT_EQ(HostBytes("ALT.DSD"), before);
}

TEST_F(Converter, UnopenableOldTableIsReported) {
  MakeOldCatalogue("ALT", {"A"}, {{"A", "X", "Y"}});
  // An index file whose headers describe no valid page size.
  std::vector<uint8_t> broken(2000, 0xEE);
  // The stream is a temporary that ends with this statement, so the bytes are flushed and the file
  // is closed before the run. The file still exists, which gets it past the check for missing
  // files.
  std::ofstream(Host("ALT.DSI"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(broken.data()), static_cast<std::streamsize>(broken.size()));
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  EXPECT_EQ(console_.lines, Fatal(std::string("FEHLER beim öffnen von : C:\\ALT.DSD"_cp)));
}

TEST_F(Converter, AFailedInsertionStopsThatLoopOnly) {
  // The old index lets A in twice, while the new one refuses equal names. In name order the loop
  // stores the first A, fails at the second and never reaches B.
  MakeOldCatalogue("ALT", {"A", "A", "B"}, {{"A", "X", "Y"}, {"B", "Z", ""}}, true);
  EXPECT_EQ(Run({"C:\\ALT", "C:\\NEU"}), 0);
  EXPECT_EQ(console_.lines, (Lines{std::string("FEHLER beim Einfügen in C:\\NEU.DSD"_cp),
                                   std::string("Beim Dateischließen..."_cp)}));
  RecordFile* disks = OpenNew(kDiskTableKind, "NEU");
  ASSERT_NE(disks, nullptr);
  EXPECT_EQ(IndexEntryCount(disks, kDiskNameIndex), 1) << "the loop stopped at the second A";
  CloseRecordFile(disks);
  RecordFile* files = OpenNew(kFileTableKind, "NEU");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(RecordsInUse(files), 2) << "the files were converted all the same";
  CloseRecordFile(files);
  ExpectSoundPair("NEU.DFD", "NEU.DFI");
}

TEST_F(Converter, OverlongNameGetsTheUsageLine) {
  // With its drive prefix the name has 73 characters. It is refused for its length before files
  // are looked for, otherwise the message would name a missing file.
  EXPECT_EQ(Run({"C:\\" + std::string(70, 'A'), "C:\\NEU"}), 0);
  EXPECT_EQ(console_.lines, Fatal("Aufruf: WANDLER  Dateiname-alt  Dateiname-neu"));
}

}  // namespace
}  // namespace karto
