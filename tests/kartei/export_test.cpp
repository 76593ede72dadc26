// kartei ausgeben: the CSV read back by Python's csv module gives the catalogue's
// records again; the JSON is one document Python's json module reads; readers
// stand back while a writer is at work.
#include <cstdio>
#include <sstream>

#include "platform/cp437.h"
#include "tests/kartei/kartei_fixture.h"
#include "tests/support/other_process.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::KarteiTest;
using testing::Outcome;

// The rows of a CSV file as Python's csv module reads them.
std::vector<std::vector<std::string>> ReadCsvWithPython(const std::string& file) {
  // Python prints one line per row and each field as the hex of its UTF-8 bytes, so spaces, quotes
  // and line breaks inside a field cannot be taken for separators here. An empty field becomes
  // "-", since splitting at blanks would lose it. newline='' keeps a CR LF inside a quoted field
  // as it stands in the file. The path sits in single quotes for the shell and must not contain
  // one itself.
  const std::string command =
      "python3 -c \"import csv,sys\n"
      "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
      "  print(' '.join(f.encode().hex() or '-' for f in row))\" '" + file + "'";
  std::vector<std::vector<std::string>> rows;
  std::FILE* pipe = popen(command.c_str(), "r");
  // No rows at all, so the row count the callers assert fails.
  if (pipe == nullptr) return rows;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  // pclose waits for Python and gives its exit status. A failure is recorded, but the rows read so
  // far are still returned.
  EXPECT_EQ(pclose(pipe), 0) << "python3 could not read " << file;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> row;
    std::istringstream fields(line);
    for (std::string hex; fields >> hex;) {
      std::string field;
      // Two hex digits make one byte: "c384" gives C3 84, the UTF-8 form of Ä. For "-" the loop
      // does not run and the field stays empty.
      for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        field.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      row.push_back(field);
    }
    rows.push_back(row);
  }
  return rows;
}

// A file row turned back into the record it was written from.
FileRecord FileOfRow(const std::vector<std::string>& row) {
  FileRecord file;
  // The indexes up to row[8] need nine fields. Any other count is recorded as a failure and gives
  // a default record instead of reading past the end.
  if (row.size() != 9) {
    ADD_FAILURE() << "a file row of " << row.size() << " fields";
    return file;
  }
  file.diskName = cp437::FromUtf8(row[0]);
  file.directory = cp437::FromUtf8(row[1]);
  file.fileName = cp437::FromUtf8(row[2]);
  file.extension = cp437::FromUtf8(row[3]);
  file.size = std::stoi(row[4]);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  EXPECT_EQ(std::sscanf(row[5].c_str(), "%d-%d-%d", &year, &month, &day), 3) << row[5];
  EXPECT_EQ(std::sscanf(row[6].c_str(), "%d:%d:%d", &hour, &minute, &second), 3) << row[6];
  // DOS packs the date into the high 16 bits and the time into the low 16, with seconds halved.
  // 1994-03-12 gives 14 << 9 | 3 << 5 | 12 = 7276, and 13:45:10 gives 13 << 11 | 45 << 5 | 5 =
  // 28069, together 0x1C6C6DA5. An odd second would lose its last bit.
  file.timeStamp = static_cast<int32_t>(
      ((year - 1980) << 9 | month << 5 | day) << 16 | (hour << 11 | minute << 5 | second / 2));
  file.archiveName = cp437::FromUtf8(row[7]);
  file.description = cp437::FromUtf8(row[8]);
  return file;
}

// Compares the eight members that the nine CSV columns fill; date and time columns share the one
// time stamp.
bool SameFile(const FileRecord& a, const FileRecord& b) {
  return a.diskName == b.diskName && a.directory == b.directory && a.fileName == b.fileName &&
         a.extension == b.extension && a.size == b.size && a.timeStamp == b.timeStamp &&
         a.archiveName == b.archiveName && a.description == b.description;
}

// A catalogue KAT of two diskettes and four files, picked for what an export can spoil: commas,
// quotes, umlauts, a line break inside a description, empty fields and a file with an archive
// name.
class KarteiExport : public KarteiTest {
 protected:
  void SetUp() override {
    // Must come first: it starts the record engine and the page cache that MakeCatalogue works
    // with.
    KarteiTest::SetUp();
    // Inserted out of name order: the export gives them by diskette name.
    files_ = {File("SPIELE", "\\", "TETRIS", "EXE", "Tetris, \"das\" Original"),
              File("SPIELE", "\\ALT", "README", "", "Lies mich\r\nzweite Zeile"),
              File("SPIELE", "\\", "PAC", "COM", "Pac im Archiv", "SPIELE.ZIP"),
              File("BRIEFE", "\\", std::string("MÄRZ"_cp), "TXT", std::string("Grüße, Köln"_cp))};
    std::vector<DiskRecord> disks = {
        Disk("SPIELE", 0x1A2B3C4D, {"Firma A", "Spiel", "1/2", "Box 7"}),
        Disk("BRIEFE", 0, {"Privat", "", std::string("Ärger, \"groß\""_cp), ""})};
    // Disk() puts drive A into every record; B here makes the Laufwerk column differ between the
    // two diskettes.
    disks[1].sourceDrive = 'B';
    disks[1].fileCount = 1;
    MakeCatalogue("KAT", disks, files_);
    // BRIEFE comes before SPIELE, while the three files of SPIELE keep the order they were
    // inserted in and are not sorted by file name.
    filesByDisk_ = {files_[3], files_[0], files_[1], files_[2]};
  }

  std::vector<FileRecord> files_;
  std::vector<FileRecord> filesByDisk_;  // in the order of the diskettes' names
};

// Both verbs must give the same result. The catalogue was made as KAT and is asked for as "kat",
// so the name has to be found whatever its case.
TEST_F(KarteiExport, FilesAsCsvReadBackAreTheCataloguesRecords) {
  for (const auto& verb : {"ausgeben", "export"}) {
    const Outcome outcome = Run({verb, "-o", "files.csv", "kat"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto rows = ReadCsvWithPython(Host("files.csv"));
    // The heading and four files make five rows. This is an ASSERT because the lines below index
    // into rows.
    ASSERT_EQ(rows.size(), filesByDisk_.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Diskette", "Verzeichnis", "Name", "Erweiterung",
                                                 "Größe", "Datum", "Zeit", "Archiv",
                                                 "Beschreibung"}));
    for (std::size_t i = 0; i < filesByDisk_.size(); ++i)
      EXPECT_TRUE(SameFile(FileOfRow(rows[i + 1]), filesByDisk_[i])) << "row " << i + 1;
  }
  // Every line ends in CR LF, also the one with a line break in a quoted field.
  const std::string csv = drive_.Read("files.csv");
  // The longer text starts with the shorter one, so equal positions mean that the first "Lies
  // mich" runs on through its inner CR LF to the closing quote and the CR LF of the row. The
  // description is the last column, so nothing stands between quote and line end.
  EXPECT_EQ(csv.find("Lies mich\r\nzweite Zeile\"\r\n"), csv.find("Lies mich"));
}

TEST_F(KarteiExport, DisketteRowsCarryTheConfiguredFieldNames) {
  // Written before the run, since the program reads it in a process of its own. The names go in as
  // CP437 and are expected back as UTF-8.
  WriteFieldNames({"Kunde", "Thema", std::string("Fächer"_cp), "Ort"});
  const Outcome outcome = Run({"ausgeben", "--disketten", "-o", "disks.csv", "KAT"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto rows = ReadCsvWithPython(Host("disks.csv"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Diskette", "Seriennummer", "Kapazität", "Frei",
                                               "Eingelesen", "Laufwerk", "Kunde", "Thema",
                                               "Fächer", "Ort"}));
  // Serial number 0 is still written as two groups of four digits, and empty user fields keep
  // their columns.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"BRIEFE", "0000-0000", "1457664", "1000448",
                                               "2026-12-31", "B", "Privat", "",
                                               "Ärger, \"groß\"", ""}));
  // The serial number is hexadecimal with the high half first: 0x1A2B3C4D becomes 1A2B-3C4D.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"SPIELE", "1A2B-3C4D", "1457664", "1000448",
                                               "2026-12-31", "A", "Firma A", "Spiel", "1/2",
                                               "Box 7"}));
}

TEST_F(KarteiExport, OneDisketteOrAnUnknownOne) {
  Outcome outcome = Run({"ausgeben", "-d", "spiele", "-o", "one.csv", "KAT"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto rows = ReadCsvWithPython(Host("one.csv"));
  // The heading and the three files of SPIELE, which was asked for in small letters.
  ASSERT_EQ(rows.size(), 4u);
  // No offset is needed here: filesByDisk_[0] is the file of BRIEFE, left out of this export, so
  // row 1 after the heading meets filesByDisk_[1], TETRIS.
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_TRUE(SameFile(FileOfRow(rows[i]), filesByDisk_[i])) << "row " << i;

  outcome = Run({"ausgeben", "--disk", "NIRGENDS", "KAT"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find("Diskette nicht im Katalog: NIRGENDS"), std::string::npos) << outcome.err;
}

TEST_F(KarteiExport, JsonHoldsEveryDisketteWithItsFiles) {
  WriteFieldNames({"Kunde", "Thema", std::string("Fächer"_cp), "Ort"});
  const Outcome outcome = Run({"export", "--format", "json", "-o", "kat.json", "KAT"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // Python reads the document and tells what it found.
  const std::string command =
      "python3 -c \"import json,sys\n"
      "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "for k in d['Disketten']:\n"
      "  print(k['Diskette'], k['Seriennummer'], k['Kapazität'], k['Eingelesen'], k['Laufwerk'],"
      " '|'.join(n + '=' + v for n, v in k['Felder'].items()),"
      " '|'.join(f['Name'] + '.' + f['Erweiterung'] + ':' + str(f['Größe']) + ':' + f['Beschreibung']"
      " for f in k['Dateien']))\" '" + Host("kat.json") + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  // On failure the JSON itself is shown, so that the place Python stumbled over can be found.
  EXPECT_EQ(pclose(pipe), 0) << drive_.Read("kat.json");
  // One line for each diskette, its user fields and then its files. Python's dictionaries keep the
  // order of the document, so the order of the fields is checked too. README has no extension and
  // ends in a bare point, and its description breaks the line.
  EXPECT_EQ(text,
            "BRIEFE 0000-0000 1457664 2026-12-31 B Kunde=Privat|Thema=|Fächer=Ärger, \"groß\"|Ort= "
            "MÄRZ.TXT:12345:Grüße, Köln\n"
            "SPIELE 1A2B-3C4D 1457664 2026-12-31 A Kunde=Firma A|Thema=Spiel|Fächer=1/2|Ort=Box 7 "
            "TETRIS.EXE:12345:Tetris, \"das\" Original|README.:12345:Lies mich\r\nzweite Zeile|"
            "PAC.COM:12345:Pac im Archiv\n");
}

TEST_F(KarteiExport, AWriterAtWorkIsNamedAndNothingIsWritten) {
  // The other process opens the diskette table and does not close it, so the table is still in use
  // during the run below.
  testing::OtherProcess writer([] {
    RecordFile* disks = nullptr;
    OpenTableFile(disks, "C:\\KAT", *LayoutOf(kDiskTableKind));
    return dbOk;
  });
  // Without the table really held, the refusal below would prove nothing.
  ASSERT_TRUE(writer.held());
  const Outcome outcome = Run({"ausgeben", "KAT"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("Datei wird von einem anderen Programm benutzt!"), std::string::npos)
      << outcome.err;
  writer.LetGo();
  // The same command now succeeds, which shows that the open table was the reason for the refusal.
  EXPECT_EQ(Run({"ausgeben", "KAT"}).exitCode, 0);
}

TEST_F(KarteiExport, CommandLinesThatCannotRun) {
  // Each case has one thing wrong and must end with 2. The verb is given in every case, so
  // arguments[0] can name it when a check fails.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"ausgeben", "FEHLT"}, "Datei nicht gefunden"},
      {{"ausgeben", "-f", "xml", "KAT"}, "Unbekanntes Format: xml"},
      {{"ausgeben", "--gibtsnicht", "KAT"}, "Unbekannte Option: --gibtsnicht"},
      {{"ausgeben", "-o"}, "Option ohne Wert: -o"},
      {{"ausgeben"}, "Aufruf: kartei"},
      {{"ausgeben", "KAT", "KAT2"}, "Aufruf: kartei"},
      {{"verstecken", "KAT"}, "Aufruf: kartei"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitCode, 2) << c.arguments[0];
    // Only part of the error text is compared, so the program may write more around the message.
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace karto
