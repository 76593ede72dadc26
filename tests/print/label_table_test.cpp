// The label file: saving with the overwrite question, browsing with marks, deleting,
// the counts, marked labels printed in one job each with its own geometry, and a
// label made from a diskette. The label file passes the structure checker after
// every change.
#include "print/label_table.h"

#include <gtest/gtest.h>

#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "engine/btree.h"
#include "print/label_screen.h"
#include "print/print_state.h"
#include "screens/catalogue_files.h"
#include "tests/print/print_fixture.h"

namespace karto::testing {
namespace {

constexpr screen::BiosKey kIns = screen::kBiosIns, kDel = screen::kBiosDel, kF4 = screen::FunctionKey(4);

class LabelFile : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    Settings().configRecord.labelFormat = 1;
  }

  // The first save opens (creates) C:\ETIK.AD through the file dialog.
  void OpenFile() {
    screen_->Type("C:\\ETIK");
    screen_->Key(screen::kBiosEnter);
  }
  void Save(const std::string& name, const std::string& firstLine, uint8_t pitch = 2, uint8_t spacing = 1) {
    LabelRecord& label = Labels().currentLabel;
    NewLabelRecord(label);
    label.labelLines[0] = PadRight(firstLine, 69);
    label.pitch = pitch;
    label.lineSpacing = spacing;
    screen_->Type(name);
    screen_->Key(screen::kBiosEnter);
    SaveLabel();
    ExpectSoundLabelFile();
  }
  void ExpectSoundLabelFile() {
    ASSERT_TRUE(Catalogue().labelFileOpen);
    FlushRecordFile(Catalogue().LabelTable);
    ExpectSoundPair("ETIK.AD", "ETIK.AI");
  }
  int32_t Count(int index) {
    return IndexEntryCount(Catalogue().LabelTable, index);
  }
};

TEST_F(LabelFile, SaveAsksBeforeOverwritingAndCountsOnTheStatusLine) {
  OpenFile();
  Save("ALPHA", "erste");
  Save("BETA", "zweite");
  EXPECT_EQ(Count(kLabelNameIndex), 2);
  EXPECT_EQ(Row(24).substr(59, 5), "    2");
  // A name in use: "Nein" asks for the name again, "Ja" rewrites the record.
  LabelRecord& label = Labels().currentLabel;
  label.labelLines[0] = PadRight("neu", 69);
  screen_->Type("ALPHA");
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});  // "Nein" is preselected
  screen_->Type("ALPHA");
  screen_->Keys({screen::kBiosEnter, Letter('J')});
  SaveLabel();
  EXPECT_TRUE(screen_->Showed("Etikett »ALPHA« überschreiben?"_cp, 5)) << screen_->History();
  EXPECT_EQ(Count(kLabelNameIndex), 2);
  ExpectSoundLabelFile();
  int32_t number = 0;
  FindExactKey(Catalogue().LabelTable, kLabelNameIndex, number, "ALPHA");
  ASSERT_TRUE(dbOk);
  LabelRecord stored;
  ASSERT_TRUE(ReadLabel(number, stored));
  EXPECT_EQ(stored.labelLines[0], PadRight("neu", 69));
}

TEST_F(LabelFile, BrowseMarksDeletesAndKeepsItsCountRight) {
  OpenFile();
  for (const char* name : {"A1", "B2", "C3", "D4"}) Save(name, name);
  // Browse all: mark A1 and C3, delete B2 (the one shown after Down), then the
  // counter must read 2/3 on C3 and Down must stop at D4, 3/3.
  screen_->Keys({kIns, screen::kBiosDown, screen::kBiosDown, kIns, screen::kBiosUp, kDel, Letter('g')});
  screen_->Keys({screen::kBiosDown, screen::kBiosDown});  // to D4, then "Dateiende!"
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});  // the notice's key, then keep D4
  BrowseLabels();
  EXPECT_EQ(Labels().currentLabel.labelName, "D4");
  EXPECT_TRUE(screen_->Showed(PadLeft("2/3", 20), 4)) << screen_->History();
  EXPECT_TRUE(screen_->Showed(PadLeft("3/3", 20), 4));
  EXPECT_TRUE(screen_->Showed("Dateiende!"));
  EXPECT_FALSE(screen_->Showed(PadLeft("4/3", 20), 4));
  EXPECT_EQ(Count(kLabelNameIndex), 3);
  EXPECT_EQ(Count(kLabelMarkIndex), 2);
  ExpectSoundLabelFile();
  // Browse the marked ones: unmarking C3 takes it out of the list.
  screen_->Keys({Letter('m'), screen::kBiosDown, kIns, screen::kBiosEscape});
  BrowseLabels();
  EXPECT_EQ(Count(kLabelMarkIndex), 1);
  EXPECT_TRUE(screen_->Showed(PadLeft("1/1", 20), 4)) << screen_->History();
  ExpectSoundLabelFile();
  // Delete the marked labels: A1 goes with its mark.
  screen_->Keys({Letter('a'), kDel, Letter('m'), Letter('J'), screen::kBiosEnter, screen::kBiosEscape});
  BrowseLabels();
  EXPECT_TRUE(screen_->Showed("1 Etiketts gelöscht!"_cp)) << screen_->History();
  EXPECT_EQ(Count(kLabelNameIndex), 2);
  EXPECT_EQ(Count(kLabelMarkIndex), 0);
  ExpectSoundLabelFile();
}

TEST_F(LabelFile, UnmarkingAMarkedLabelMovesToTheNextOrTheFirst) {
  OpenFile();
  for (const char* name : {"A1", "B2", "C3", "D4", "E5"}) Save(name, name);
  for (int k = 0; k < 4; ++k) screen_->Keys({kIns, screen::kBiosDown});
  screen_->Key(screen::kBiosEscape);
  BrowseLabels();
  ASSERT_EQ(Count(kLabelMarkIndex), 4);
  // The marked ones: A1, B2, C3, D4. INS on B2 goes on to C3; End, INS on D4, the
  // last, goes to the first, A1.
  screen_->waits.clear();
  screen_->Keys({Letter('m'), screen::kBiosDown, kIns, screen::kBiosEnd, kIns, screen::kBiosEnter});
  BrowseLabels();
  EXPECT_EQ(Labels().currentLabel.labelName, "A1");
  ASSERT_GE(screen_->waits.size(), 5u);
  const auto Shown = [&](std::size_t fromEnd) {
    const auto& wait = screen_->waits[screen_->waits.size() - 1 - fromEnd];
    return wait.Row(4).substr(17, 2) + " " + TrimLeft(wait.Row(4).substr(54, 20));
  };
  EXPECT_EQ(Shown(2), "C3 2/3");
  EXPECT_EQ(Shown(0), "A1 1/2");
  EXPECT_EQ(Count(kLabelMarkIndex), 2);
  ExpectSoundLabelFile();
}

// The label file's data stops answering at one key wait and answers again at the
// next, as a diskette pulled and put back.
int failAtWait = 0;
uint16_t FailLabelReads(dos::Operation operation, dos::Handle handle) {
  const RecordFile* table = Catalogue().LabelTable;
  return failAtWait < 0 && table != nullptr && handle == table->dataFile.handle &&
                 operation == dos::Operation::kRead
             ? dos::kNotReady
             : 0;
}
class PullAtWait : public ScreenRecorder {
 public:
  screen::BiosKey WaitKey() override {
    ++waits_;
    if (failAtWait > 0 && waits_ == failAtWait) failAtWait = -1;
    else if (failAtWait < 0) failAtWait = 0;
    return ScreenRecorder::WaitKey();
  }

 private:
  int waits_ = 0;
};

// While it stands, the label file's data fails as FailLabelReads says, from the
// wait given (-1: at once); on every way out the file answers again.
struct PulledLabelFile {
  explicit PulledLabelFile(int fromWait) {
    failAtWait = fromWait;
    dos::SetFaultInjector(FailLabelReads);
  }
  ~PulledLabelFile() {
    dos::SetFaultInjector(nullptr);
    failAtWait = 0;
  }
};

TEST_F(LabelFile, AFailedStepIsShownOnceAndTheLabelShownStays) {
  OpenFile();
  for (const char* name : {"A1", "B2", "C3"}) Save(name, name);
  auto recorder = std::make_unique<PullAtWait>();
  screen_ = recorder.get();
  screen::SetPresenter(std::move(recorder));
  // At the first wait (A1 shown) the data file fails; Down cannot read B2. At the
  // message's wait it answers again: Down then reaches B2.
  const PulledLabelFile pulled(1);
  screen_->Keys({screen::kBiosDown, screen::kBiosEnter, screen::kBiosDown, screen::kBiosEnter});
  BrowseLabels();
  ASSERT_EQ(screen_->waits.size(), 4u) << screen_->History();
  EXPECT_EQ(screen_->TimesShown(ErrorText(kDriveNotReady)), 1) << screen_->History();
  const auto Shown = [&](std::size_t wait) {
    const auto& row = screen_->waits[wait].Row(4);
    return row.substr(17, 2) + " " + TrimLeft(row.substr(54, 20));
  };
  EXPECT_EQ(Shown(2), "A1 1/3");
  EXPECT_EQ(Shown(3), "B2 2/3");
  EXPECT_EQ(Labels().currentLabel.labelName, "B2");
}

TEST_F(LabelFile, AFailedReadOfAMarkedLabelIsShownOnceAndDeletesNothing) {
  OpenFile();
  for (const char* name : {"A1", "B2"}) Save(name, name);
  for (const int32_t number : {1, 2}) {
    LabelRecord label;
    ASSERT_TRUE(ReadLabel(number, label));
    ToggleLabelMark(label, number);
  }
  ASSERT_EQ(Count(kLabelMarkIndex), 2);
  {
    const PulledLabelFile pulled(-1);
    screen_->Keys({Letter('J'), screen::kBiosEnter});
    ProcessMarkedLabels(true);
  }
  EXPECT_EQ(screen_->TimesShown(ErrorText(kDriveNotReady)), 1) << screen_->History();
  EXPECT_FALSE(screen_->Showed("gelöscht!"_cp)) << screen_->History();
  EXPECT_EQ(Count(kLabelMarkIndex), 2);
  EXPECT_EQ(Count(kLabelNameIndex), 2);
}

TEST_F(LabelFile, TypeAheadFindsTheLabelAndCountsItsPosition) {
  OpenFile();
  for (const char* name : {"ALT", "BETA", "BRIEF", "CODE"}) Save(name, name);
  // "b" finds BETA (2/4), "r" narrows to BRIEF (3/4), "x" matches nothing: BRIEF
  // stays and the buffer keeps "BR"; Down then steps on from it.
  screen_->Keys({Letter('b'), Letter('r'), Letter('x'), screen::kBiosDown, screen::kBiosEnter});
  BrowseLabels();
  EXPECT_TRUE(screen_->Showed(PadLeft("2/4", 20), 4)) << screen_->History();
  EXPECT_TRUE(screen_->Showed(PadLeft("3/4", 20), 4));
  EXPECT_TRUE(screen_->Showed("[BR]\xC4\xC4\xC4", 22));
  EXPECT_FALSE(screen_->Showed("[BRX]", 22));
  EXPECT_EQ(Labels().currentLabel.labelName, "CODE");
}

TEST_F(LabelFile, MarkedLabelsPrintInOneJobEachWithItsOwnGeometry) {
  OpenFile();
  Save("ENG6", "schmal", 3, 2);  // condensed, 6 LPI: 10 lines, margin 3 Elite columns
  Save("PICA8", "breit", 1, 1);  // Pica, 8 LPI: 12 lines, margin 3 Pica columns
  const std::string spool = Host("spool");
  dos::SetPrinterTarget("|cat >> '" + spool + "'; echo end >> '" + spool + "'");
  // The label shown is PICA8; mark both, then F4 "markierte Etiketts", "Ja".
  screen_->Keys({kIns, screen::kBiosDown, kIns, kF4, Letter('m'), Letter('J'), screen::kBiosEnter, screen::kBiosEscape});
  Labels().currentLabel.labelName = "UNBENANNT";
  BrowseLabels();
  EXPECT_TRUE(screen_->Showed("2 Etiketts gedruckt!")) << screen_->History();
  std::string printed = HostText("spool");
  ASSERT_TRUE(printed.ends_with("end\n"));
  EXPECT_EQ(printed.find("end\n"), printed.size() - 4) << "one job";
  printed.resize(printed.size() - 4);
  const render::PageModel model = Render(printed);
  const auto& lines = model.pages[0].lines;
  ASSERT_EQ(lines.size(), 2u) << render::PageModelText(model);
  // In name order: ENG6 condensed at 6 LPI from margin 3 Elite, then PICA8.
  EXPECT_EQ(LineText(lines[0]), "schmal");
  EXPECT_EQ(lines[0].chars.front().x, 30);
  EXPECT_EQ(lines[0].chars.front().width, 6);
  EXPECT_EQ(LineText(lines[1]), "breit");
  EXPECT_EQ(lines[1].chars.front().x, 36);
  EXPECT_EQ(lines[1].chars.front().width, 12);
  EXPECT_EQ(lines[1].y - lines[0].y, (10 + 2) * 36) << "ENG6's own 10 lines and 2 bottom lines at 6 LPI";
}

TEST_F(LabelFile, EmptyFileAndLabelFromTheGivenDiskette) {
  OpenFile();
  screen_->Key(screen::kBiosEnter);
  BrowseLabels();
  EXPECT_TRUE(screen_->Showed("Datei ist leer!")) << screen_->History();
  CloseLabelTable();
  CreateDemoCatalogue();
  DiskRecord other = Disk("ANDERE");
  other.userField1 = "Andere Firma";
  AddDisk(other);
  Catalogue().currentDiskName = "DEMO";
  // Ja to the question, form 1, then ESC on the editor and on the screen.
  screen_->Keys({screen::kBiosEnter, Letter('1'), screen::kBiosEscape, screen::kBiosEscape});
  EditLabelForDisk("ANDERE", true, 8, 6);
  EXPECT_TRUE(screen_->Showed("Etikett bearbeiten?", 6)) << screen_->History();
  EXPECT_EQ(Labels().currentLabel.labelName, "ANDERE");
  EXPECT_EQ(Labels().currentLabel.labelLines[2], PadRight("Andere Firma", 69));
  EXPECT_EQ(Labels().currentLabel.pitch, 2);
  EXPECT_EQ(Labels().currentLabel.lineSpacing, 1);
}

TEST(LabelLayouts, EachLayoutPlacesTheDisketteData) {
  DiskRecord disk;
  disk.diskName = "DEMO";
  disk.sourceDrive = 'A';
  disk.readDate = ReadDateText(DayNumber(1993, 2, 3));
  disk.fileCount = 1234;
  disk.capacity = 1457664;
  disk.freeBytes = 10240;
  disk.userField1 = "F1";
  disk.userField2 = "F2";
  disk.userField3 = "F3";
  disk.userField4 = "F4";
  const std::string summary = "DEMO        [A:]  03.02.93";
  const struct {
    int format;
    std::vector<std::pair<int, std::string>> lines;  // line number, text
  } cases[] = {
      {1, {{1, summary}, {3, "F1"}, {4, "F2"}, {5, "F3"}, {7, "F4"}, {9, "Dateien    :        1.234"},
           {10, "Bytes      :    1.457.664"}, {11, "Davon frei :       10.240"}}},
      {5, {{1, summary}, {3, "F1"}, {4, "F2"}, {5, "F3"}, {7, "F4"}, {9, "1234 Files / 10 KB frei"}}},
      {4, {{1, summary}, {2, "F1"}, {3, "F2"}, {4, "F3"}, {5, "F4"}, {6, "1234 Files / 10 KB frei"}}},
      {3, {{1, PadRight("DEMO", 25) + "-" + PadRight("F1", 25)}, {2, PadRight("F2", 25) + "/" + PadRight("F3", 25)}}},
  };
  for (const auto& c : cases) {
    LabelRecord label;
    NewLabelRecord(label);
    FillLabelLines(disk, c.format, label);
    std::array<std::string, 12> expected;
    expected.fill(std::string(69, ' '));
    for (const auto& [k, text] : c.lines) expected[static_cast<std::size_t>(k - 1)] = PadRight(text, 69);
    EXPECT_EQ(label.labelLines, expected) << "form " << c.format;
    EXPECT_EQ(label.labelName, "DEMO");
  }
}

TEST(LabelLayouts, NumbersWiderThanTheirFieldStandWhole) {
  // A directory drive: capacity and free bytes of ten digits.
  DiskRecord disk;
  disk.diskName = "HOST";
  disk.fileCount = 65535;
  disk.capacity = 2147483647;
  disk.freeBytes = 2146074624;
  LabelRecord label;
  NewLabelRecord(label);
  FillLabelLines(disk, 1, label);
  EXPECT_EQ(label.labelLines[8], PadRight("Dateien    :       65.535", 69));
  EXPECT_EQ(label.labelLines[9], PadRight("Bytes      : 2.147.483.647", 69));
  EXPECT_EQ(label.labelLines[10], PadRight("Davon frei : 2.146.074.624", 69));
}

}  // namespace
}  // namespace karto::testing
