// File lists to LPT1 and to text files: the exact bytes of each style, where the
// printer puts them, one job per command, and the export's append, replace and
// cancel.
#include "print/file_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "tests/print/print_fixture.h"

namespace karto::testing {
namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }
std::string Crlf(const std::string& line) { return line + "\r\n"; }

// The length 6 is given by hand and the zero byte is added by count, because building the string
// from a plain literal would stop at the zero. '2' is written as \x32 since a digit right after
// \x1B would be read as part of that escape. In ESC/P terms the codes choose normal pitch, 1/6
// inch lines and a left margin of 0.
const std::string kListCodes = std::string("\x1BP\x1B\x32\x1Bl", 6) + std::string(1, '\0');
const std::string kCondensedOn = "\x1B\x0F", kCondensedOff = "\x12";

// Ten lines, rows 0 to 9 in the position test below: the title stands in row 1, the counts in row
// 4 and the box in row 9. The _cp literals make each umlaut a single byte, as on the printer.
std::string HeaderText() {
  return Crlf("") +
         Crlf(std::string("  Datei-Liste für Diskette: DEMO  [Eingelesen von A am 03.02.93]"_cp)) +
         Crlf("  " + Dashes(31)) + Crlf("") +
         Crlf(std::string("  [ Dateien: 3 - Kapazität: 1.457.664 Bytes, davon frei: 728.832 Bytes ]"_cp)) +
         Crlf("") + Crlf("  Firma       : Acme") + Crlf("  Produkt     : Werkzeug") +
         Crlf("  Diskette    : 1 von 2") + Crlf("  Box         : Box 7");
}

// One list style with its expected file lines, which stand in the order of the directories \, \SUB
// and \SUB\DEEP.
struct StyleCase {
  int style;
  screen::BiosKey menuKey;
  std::string files[3];  // README.TXT, A.EXE, B
};

// The entries must stay in the order 1, 2, 3: tests use the style number as a running count and
// pick entries by index. Blanks(8 + 4 + 9) for B is the rest of the name field with its gap, the
// empty extension with its gap, and the padding of "7" to a size field of ten columns. Style 3 has
// no gap after the extension, hence 8 + 3 + 9. Descriptions are filled to 60 columns: 13 letters
// of "Hauptprogramm" and 47 blanks.
const StyleCase kStyles[] = {
    {1, Letter('G'),
     {"    README   TXT " + Blanks(5) + "1.234   03.02.93 12:34",
      "    A        EXE " + Blanks(4) + "99.999   03.02.93 12:34",
      "    B" + Blanks(8 + 4 + 9) + "7   03.02.93 12:34"}},
    {2, Letter('D'),
     {"  README   TXT  " + Blanks(60), "  A        EXE  Hauptprogramm" + Blanks(47),
      "  B             " + Blanks(60)}},
    {3, Letter('B'),
     {"    README   TXT" + Blanks(5) + "1.234  03.02.93 12:34  " + Blanks(60),
      "    A        EXE" + Blanks(4) + "99.999  03.02.93 12:34  Hauptprogramm" + Blanks(47),
      "    B" + Blanks(8 + 3 + 9) + "7  03.02.93 12:34  " + Blanks(60)}},
};

// The list as the printer gets it: directory lines in normal width between the
// condensed file lines of style 3.
std::string PrinterList(const StyleCase& c) {
  // A style 3 line is 104 columns long. Condensed at 7 units a character it takes 728 units, less
  // than the 960 of 80 normal characters at 12 units.
  const bool condensed = c.style == 3;
  const std::string on = condensed ? kCondensedOn : "", off = condensed ? kCondensedOff : "";
  // Path and dashes together fill 50 columns: 1 + 49, 4 + 46 and 9 + 41. No "off" follows the last
  // file line, because the list ends with kCondensedOff after the closing empty line, and it does
  // so in styles 1 and 2 as well.
  return kListCodes + HeaderText() + Crlf("") + Crlf("  \\" + Dashes(49)) + on + Crlf(c.files[0]) + off +
         Crlf("  \\SUB" + Dashes(46)) + on + Crlf(c.files[1]) + off + Crlf("  \\SUB\\DEEP" + Dashes(41)) + on +
         Crlf(c.files[2]) + Crlf("") + kCondensedOff;
}

// The same lines as PrinterList without any control codes, so a change to the layout has to be
// made in both.
std::string TextList(const StyleCase& c) {
  return HeaderText() + Crlf("") + Crlf("  \\" + Dashes(49)) + Crlf(c.files[0]) + Crlf("  \\SUB" + Dashes(46)) +
         Crlf(c.files[1]) + Crlf("  \\SUB\\DEEP" + Dashes(41)) + Crlf(c.files[2]) + Crlf("");
}

class FileList : public PrintTest {
 protected:
  // "Dateiliste drucken": the diskette shown first, the style by its hot key, and a
  // key for "Drucken beendet ...".
  void PrintList(screen::BiosKey styleKey) {
    // The keys are queued before the call, since PrintFileList runs through all its prompts before
    // it returns.
    screen_->Keys({screen::kBiosEnter, styleKey, screen::kBiosEnter});
    PrintFileList(ListTarget::kPrinter);
  }
  // "Liste in Datei ausg." to C:\LISTE.TXT; answer goes to the overwrite question.
  void ExportList(std::initializer_list<screen::BiosKey> answer, screen::BiosKey styleKey) {
    // The name is typed without an extension; the export itself makes it LISTE.TXT. If the file
    // does not exist yet, no question is asked and the keys in answer go to the prompts that
    // follow.
    screen_->Type("C:\\LISTE");
    screen_->Key(screen::kBiosEnter);
    screen_->Keys(answer);
    screen_->Keys({screen::kBiosEnter, styleKey, screen::kBiosEnter});
    PrintFileList(ListTarget::kTextFile);
  }
};

TEST_F(FileList, EachStyleSendsExactlyItsLinesAndCodes) {
  CreateDemoCatalogue();
  for (const StyleCase& c : kStyles) {
    // Jobs are added to the end of printer.prn, so it is emptied to leave just this style's bytes
    // for the comparison.
    WriteHostBytes("printer.prn", {});
    PrintList(c.menuKey);
    EXPECT_EQ(Printed(), PrinterList(c)) << "style " << c.style << "\n" << screen_->History();
    // The screen history runs on through the loop, so the message has been shown once after style
    // 1, twice after style 2 and three times after style 3.
    EXPECT_EQ(screen_->TimesShown("Drucken beendet ..."), c.style);
  }
}

TEST_F(FileList, CondensedFileLinesAndNormalDirectoryLinesStandWhereTheyShould) {
  CreateDemoCatalogue();
  PrintList(Letter('B'));
  const render::PageModel model = Render(Printed());
  ASSERT_EQ(model.pages.size(), 1u);
  const auto& lines = model.pages[0].lines;
  // One line of 1/6 inch each from the top margin; empty lines print nothing.
  const auto LineAt = [&](int row) -> const render::PrintedLine* {
    // 36 units are 1/6 inch, so row 12 is looked for exactly 432 units below the top margin. A
    // line that is slightly off counts as missing.
    for (const auto& line : lines)
      if (line.y == model.format.topMargin + 36 * row) return &line;
    return nullptr;
  };
  struct Expected {
    int row;
    std::string startsWith;
    int width;
    bool condensed;
  };
  // Rows count the empty lines too: the header fills 0 to 9, row 10 is empty, and directory and
  // file lines alternate from row 11.
  const Expected expected[] = {
      {1, std::string("  Datei-Liste für Diskette: DEMO"_cp), 12, false},
      {4, "  [ Dateien: 3", 12, false},
      {9, "  Box         : Box 7", 12, false},
      {11, "  \\-----", 12, false},
      {12, "    README   TXT", 7, true},
      {13, "  \\SUB-----", 12, false},
      {14, "    A        EXE", 7, true},
      {15, "  \\SUB\\DEEP", 12, false},
      {16, "    B   ", 7, true},
  };
  for (const Expected& e : expected) {
    const render::PrintedLine* line = LineAt(e.row);
    ASSERT_NE(line, nullptr) << "row " << e.row << "\n" << render::PageModelText(model);
    EXPECT_EQ(LineText(*line).substr(0, e.startsWith.size()), e.startsWith) << "row " << e.row;
    for (const render::PrintedChar& c : line->chars) {
      EXPECT_EQ(c.width, e.width) << "row " << e.row;
      EXPECT_EQ((c.effects & render::kCondensed) != 0, e.condensed) << "row " << e.row;
    }
    // The text of these lines begins with blanks, which are printed characters themselves. The
    // indent therefore comes from the text, and the first blank must stand at 0.
    EXPECT_EQ(line->chars.front().x, 0) << "row " << e.row << ": no margin";
  }
  // The message part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(model.notes.empty()) << model.notes.front();
}

// A label leaves 8 lines per inch and its margin behind; the list must inherit
// neither.
TEST_F(FileList, ListResetsSpacingAndMarginLeftByALabel) {
  CreateDemoCatalogue();
  // These bytes stand in the printer file ahead of the list and are rendered with it: ESC 0 for
  // 1/8 inch lines and ESC l 5 for a margin. If the spacing were inherited, the first two printed
  // lines would be 27 units apart instead of 36.
  WriteHostBytes("printer.prn", {'\x1B', '0', '\x1B', 'l', '\x05'});
  PrintList(Letter('G'));
  const render::PageModel model = Render(Printed());
  const auto& lines = model.pages[0].lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].y - lines[0].y, 36) << "6 lines per inch";
  EXPECT_EQ(lines[0].chars.front().x, 0);
  EXPECT_EQ(lines[0].chars.front().width, 12);
}

TEST_F(FileList, OneCommandIsOneJobOfTheSpoolerCommand) {
  CreateDemoCatalogue();
  const std::string spool = Host("spool");
  // Every run of the command adds its own "end", so a list split over several jobs would show more
  // than one.
  dos::SetPrinterTarget("|cat >> '" + spool + "'; echo end >> '" + spool + "'");
  PrintList(Letter('B'));
  EXPECT_EQ(HostText("spool"), PrinterList(kStyles[2]) + "end\n");
  EXPECT_EQ(screen_->TimesShown("Drucken beendet ..."), 1);
}

TEST_F(FileList, FailingSpoolerCommandIsReportedInsteadOfSuccess) {
  CreateDemoCatalogue();
  // cat takes the whole list, so the writing itself succeeds and the exit status 3 is the one sign
  // of failure.
  dos::SetPrinterTarget("|cat > /dev/null; exit 3");
  PrintList(Letter('G'));
  EXPECT_EQ(screen_->TimesShown("Drucken beendet ..."), 0) << screen_->History();
  EXPECT_TRUE(screen_->Showed(ErrorText(dos::kWriteFault))) << screen_->History();
}

// A print cancelled before its first line sends no job: the spooler command never
// starts, so a PDF it would write keeps the last list.
TEST_F(FileList, CancelledBeforeTheFirstLineStartsNoPrintCommand) {
  const std::string started = Host("started");
  // The command would leave a file behind as soon as it started, even with no input. That no keys
  // are left shows that the cancel was reached through exactly the prompts intended.
  auto expectNoJob = [&](std::initializer_list<screen::BiosKey> keys) {
    dos::SetPrinterTarget("|touch '" + started + "'");
    screen_->Keys(keys);
    PrintFileList(ListTarget::kPrinter);
    EXPECT_EQ(screen_->KeysLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(started));
  };
  {
    SCOPED_TRACE("no diskette in the catalogue");
    CreateCatalogue("LEER");
    expectNoJob({screen::kBiosEnter});  // answers the message
    CloseCatalogue();
  }
  CreateDemoCatalogue();
  {
    SCOPED_TRACE("ESC at the diskette");
    expectNoJob({screen::kBiosEscape});
  }
  {
    SCOPED_TRACE("ESC at the style menu");
    expectNoJob({screen::kBiosEnter, screen::kBiosEscape});
  }
}

TEST_F(FileList, PrintCommandStillRunningAfterTheListIsReportedNotAwaited) {
  CreateDemoCatalogue();
  dos::SetPrintEndWait(std::chrono::milliseconds(100));
  // cat reads to the end of the list, then the process lives on as sleep, far beyond the 100 ms
  // allowed. The limit is set back right after printing so that later tests do not run with the
  // short one.
  dos::SetPrinterTarget("|cat > /dev/null; exec sleep 30");
  PrintList(Letter('G'));
  dos::SetPrintEndWait(std::chrono::milliseconds(5000));
  EXPECT_EQ(screen_->TimesShown("Drucken beendet ..."), 0) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Druckbefehl läuft noch ..."_cp)) << screen_->History();
}

TEST_F(FileList, PrinterNotReadyPrintsNothing) {
  CreateDemoCatalogue();
  dos::SetPrinterTarget(std::nullopt);
  // The single Enter is for the message, so the refusal has to come before the diskette and the
  // style are asked for.
  screen_->Key(screen::kBiosEnter);
  PrintFileList(ListTarget::kPrinter);
  EXPECT_TRUE(screen_->Showed("Drucker nicht bereit!")) << screen_->History();
  EXPECT_EQ(screen_->KeysLeft(), 0u);
}

TEST_F(FileList, ExportIsCodePage437WithCrLfAndNoPrinterCodes) {
  CreateDemoCatalogue();
  for (const StyleCase& c : kStyles) {
    ExportList({Letter('J')}, c.menuKey);
    // Style 1 is exported twice, the second time over an empty file, so that its "Ja" really
    // answers the question. Styles 2 and 3 find the list of the style before them and must replace
    // it.
    if (c.style == 1) {  // the first export made the file: no question
      WriteHostBytes("LISTE.TXT", {});
      ExportList({Letter('J')}, c.menuKey);
    }
    EXPECT_EQ(HostText("LISTE.TXT"), TextList(c)) << "style " << c.style << "\n" << screen_->History();
  }
  EXPECT_TRUE(Printed().empty());
}

TEST_F(FileList, ExportAppendsWithNeinAndReplacesWithJa) {
  CreateDemoCatalogue();
  WriteHostBytes("LISTE.TXT", {'o', 'l', 'd', '\r', '\n'});
  ExportList({screen::kBiosEnter}, Letter('G'));  // "Nein" is preselected
  EXPECT_EQ(HostText("LISTE.TXT"), "old\r\n" + TextList(kStyles[0]));
  ExportList({Letter('J')}, Letter('D'));
  EXPECT_EQ(HostText("LISTE.TXT"), TextList(kStyles[1]));
}

TEST_F(FileList, CancelAfterTheFileDialogLeavesTheFileAsItWas) {
  CreateDemoCatalogue();
  const std::vector<uint8_t> old = {'k', 'e', 'e', 'p', '\r', '\n'};
  const struct {
    const char* what;
    std::vector<screen::BiosKey> keys;  // after "Ja" to the overwrite question
  } cases[] = {{"ESC at the diskette choice", {screen::kBiosEscape}}, {"ESC at the style menu", {screen::kBiosEnter, screen::kBiosEscape}}};
  // "Ja" alone must not empty the file: the old bytes have to survive until both the diskette and
  // the style are chosen.
  for (const auto& c : cases) {
    WriteHostBytes("LISTE.TXT", old);
    screen_->Type("C:\\LISTE");
    screen_->Keys({screen::kBiosEnter, Letter('J')});
    for (const auto key : c.keys) screen_->Key(key);
    PrintFileList(ListTarget::kTextFile);
    EXPECT_EQ(HostBytes("LISTE.TXT"), old) << c.what;
    EXPECT_EQ(screen_->KeysLeft(), 0u) << c.what;
  }
  // The handle was never opened, so none is left behind: a later export still works.
  ExportList({Letter('J')}, Letter('G'));
  EXPECT_EQ(HostText("LISTE.TXT"), TextList(kStyles[0]));
}

TEST_F(FileList, CurrentDiskListNeedsNoChoiceAndEscStopsTheBody) {
  CreateDemoCatalogue();
  // With the diskette named in the call, the first key already goes to the style menu.
  screen_->Keys({Letter('G'), screen::kBiosEnter});
  PrintFileList(ListTarget::kPrinter, "DEMO");
  EXPECT_EQ(Printed(), PrinterList(kStyles[0]));
  // ESC during the body: the abort notice after the line being written, then the
  // closing lines as after the last file.
  WriteHostBytes("printer.prn", {});
  dos::Handle handle = dos::kNoHandle;
  ASSERT_EQ(dos::Open("LPT1", dos::OpenMode::kWrite, handle), dos::kOk);
  ListOutput out(handle, true);
  // The ESC waits in the type-ahead while the body is written; the Enter is for the abort notice.
  // WriteListBody still returns true, so an abort by the user does not count as a failure. The
  // output has neither header nor setup codes, because the body is written straight to the opened
  // device.
  screen_->TypeAhead(screen::kBiosEscape);
  screen_->Key(screen::kBiosEnter);
  EXPECT_TRUE(WriteListBody(out, "DEMO", 1));
  EXPECT_TRUE(out.Close());
  EXPECT_TRUE(screen_->Showed("Drucken abgebrochen!")) << screen_->History();
  EXPECT_EQ(Printed(), Crlf("") + Crlf("  \\" + Dashes(49)) + Crlf(kStyles[0].files[0]) + Crlf("") + kCondensedOff);
}

// BIG: 600 files in six directories, stored between the files of another diskette,
// so that its records fill several of the runs the list reads.
class LongFileList : public FileList {
 protected:
  static constexpr int kFiles = 600;
  void SetUp() override {
    FileList::SetUp();
    CreateCatalogue("KAT");
    AddDisk(Disk("BIG", 1457664, kFiles));
    AddDisk(Disk("OTHER"));
    AddDisk(Disk("LEER", 1457664, 0));
    // Files 0 to 99 lie in \DIR0 and 500 to 599 in \DIR5. Every third step also adds a file of
    // OTHER, so the records run F0, O0, F1, F2, F3, O3 and so on, 800 in all. big_ keeps the order
    // of adding, which is the order the list must have.
    for (int i = 0; i < kFiles; ++i) {
      FileRecord file = File("BIG", "F" + std::to_string(i), i % 2 ? "TXT" : "EXE", i * 37);
      file.directory = "\\DIR" + std::to_string(i / 100);
      AddFile(file);
      big_.push_back(file);
      if (i % 3 == 0) AddFile(File("OTHER", "O" + std::to_string(i), "DOC"));
    }
  }
  std::vector<FileRecord> big_;
};

TEST_F(LongFileList, ListOfFilesInSeveralRunsHoldsEachFileOnceInOrder) {
  // The expected text is built with DirectoryLine and FileLine themselves, so this test covers
  // order, completeness and directory changes; the exact layout is checked against kStyles.
  std::string expected = Crlf("");
  for (std::size_t i = 0; i < big_.size(); ++i) {
    if (i == 0 || big_[i].directory != big_[i - 1].directory) expected += Crlf(DirectoryLine(big_[i].directory));
    expected += Crlf(FileLine(big_[i], kListSizeAndDate));
  }
  expected += Crlf("") + kCondensedOff;
  dos::Handle handle = dos::kNoHandle;
  ASSERT_EQ(dos::Open("LPT1", dos::OpenMode::kWrite, handle), dos::kOk);
  ListOutput out(handle, true);
  EXPECT_TRUE(WriteListBody(out, "BIG", kListSizeAndDate)) << screen_->History();
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(Printed(), expected);
}

// A diskette without files, and a data file cut short behind the catalogue's back
// in the middle of the list: each shows its message after the header, and the
// list is not reported as done.
TEST_F(LongFileList, FailureInTheBodyIsShownInsteadOfSuccess) {
  // The cut is not undone within the test, so the case that shortens the data has to come last. Of
  // every four records three belong to BIG, so 300 slots hold F0 to F224 and the list breaks off
  // inside \DIR2.
  const struct {
    const char* what;
    const char* disk;
    int32_t slotsKept;  // of the file data, 0 for all
    uint16_t shown;
  } cases[] = {
      {"a diskette without files", "LEER", 0, kKeyNotFound},
      {"the file data cut short after the first run", "BIG", 300, kShortRead},
  };
  for (const auto& c : cases) {
    WriteHostBytes("printer.prn", {});
    if (c.slotsKept > 0) {
      ASSERT_EQ(::truncate(Host("KAT.DFD").c_str(), static_cast<off_t>(c.slotsKept + 1) * kFileRecordLength), 0);
    }
    screen_->Keys({Letter('G'), screen::kBiosEnter});
    PrintFileList(ListTarget::kPrinter, c.disk);
    EXPECT_TRUE(screen_->Showed(ErrorText(c.shown))) << c.what << "\n" << screen_->History();
    EXPECT_EQ(screen_->TimesShown("Drucken beendet ..."), 0) << c.what;
    const std::string printed = Printed();
    EXPECT_NE(printed.find(std::string("Datei-Liste für Diskette: "_cp) + c.disk), std::string::npos) << c.what;
    EXPECT_EQ(printed.find(FileLine(big_.back(), kListSizeAndDate)), std::string::npos) << c.what;
  }
}

// With thousands marked, the second case would be 86 columns wide; unmarked it is 79, and five
// digits of files make exactly 80. The width is measured after conversion to code page 437, where
// the umlaut is one byte.
TEST(ListHeader, CountsLineKeepsItsEndWithinEightyColumns) {
  const struct {
    const char* what;
    int32_t files, capacity, freeBytes;
    std::string expected;
  } cases[] = {
      {"a diskette", 3, 1457664, 728832,
       "  [ Dateien: 3 - Kapazität: 1.457.664 Bytes, davon frei: 728.832 Bytes ]"},
      {"a directory drive: the thousands unmarked", 1234, 2147483647, 2146074624,
       "  [ Dateien: 1234 - Kapazität: 2147483647 Bytes, davon frei: 2146074624 Bytes ]"},
      {"and with the most files", 65535, 2147483647, 2146074624,
       "  [ Dateien: 65535 - Kapazität: 2147483647 Bytes, davon frei: 2146074624 Bytes ]"},
  };
  for (const auto& c : cases) {
    DiskRecord disk;
    disk.diskName = "HOST";
    disk.fileCount = static_cast<uint16_t>(c.files);
    disk.capacity = c.capacity;
    disk.freeBytes = c.freeBytes;
    const std::vector<std::string> lines = ListHeaderLines(disk, {"A", "B", "C", "D"});
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[4], cp437::FromUtf8(c.expected)) << c.what;
    EXPECT_LE(lines[4].size(), 80u) << c.what;
  }
}

TEST_F(FileList, DirectoryLineIsCutToFiftyAndEmptyCatalogueIsReported) {
  FileRecord file;
  file.directory = "\\" + std::string(60, 'X');
  // The limit of 50 includes the leading backslash, so 49 of the 60 letters remain, and the two
  // blanks of indent come on top.
  EXPECT_EQ(DirectoryLine(file.directory), "  \\" + std::string(49, 'X'));
  CreateCatalogue("LEER");
  screen_->Key(screen::kBiosEnter);
  PrintFileList(ListTarget::kPrinter);
  EXPECT_TRUE(screen_->Showed(ErrorText(kKeyNotFound))) << screen_->History();
  EXPECT_TRUE(Printed().empty());
}

}  // namespace
}  // namespace karto::testing
