// Naming, opening, creating and closing catalogues and label files through the
// real dialogs.
#include "screens/catalogue_files.h"
#include "screens/program_hooks.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "engine/record_file.h"
#include "screens/file_name_dialog.h"
#include "screens/pick_diskette.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "tests/support/other_process.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::CatalogueTest;
using testing::OtherProcess;

TEST(NormalizeNameParts, EveryPartIsCutToEightDotThree) {
  struct Case { std::string_view typed, expected; };
  // Each part between backslashes is cut on its own, directories too: VERZEICHNIS becomes
  // VERZEICH, LANGERNAME.TEXT becomes LANGERNA.TEX. Blanks are dropped. "." and "..", a trailing
  // dot, repeated backslashes and the empty name stay as typed.
  const Case cases[] = {
      {"C:\\KAT\\ARCHIV.XYZ", "C:\\KAT\\ARCHIV.XYZ"},
      {"C:\\VERZEICHNIS\\LANGERNAME.TEXT", "C:\\VERZEICH\\LANGERNA.TEX"},
      {"A: MEIN KAT.DSD", "A:MEINKAT.DSD"},
      {"..\\ALT\\.\\X", "..\\ALT\\.\\X"},
      {"NAME.", "NAME."},
      {"", ""},
      {"\\\\", "\\\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeNameParts(c.typed), c.expected) << c.typed;
}

// The tests queue all keys first and then call the command, which runs its dialogs to the end on
// that queue. The number of keys is therefore part of each check: KeysLeft() == 0 shows that every
// expected question or message really took its key.
class CatalogueFiles : public CatalogueTest {
 protected:
  // "Öffnen" or "Anlegen" with the name typed into the dialog; then the keys for
  // what follows (questions, messages).
  void Command(bool create, const std::string& typed, std::string_view then = "",
               std::initializer_list<screen::BiosKey> thenKeys = {}) {
    // The order is the order of reading: the name, Enter to accept it, then the text and the keys
    // for whatever comes after the dialog.
    screen_->Type(typed);
    screen_->Key(screen::kBiosEnter);
    screen_->Type(then);
    screen_->Keys(thenKeys);
    // The second argument asks for the name in the dialog; with false the names already stored are
    // used.
    OpenCatalogue(create, true);
  }
  // Looks at the flag and at both tables, so a catalogue left half open after a failure is noticed
  // too.
  void ExpectNothingOpen() {
    EXPECT_FALSE(Catalogue().catalogueOpen);
    EXPECT_EQ(Catalogue().DiskTable, nullptr);
    EXPECT_EQ(Catalogue().FileTable, nullptr);
  }
};

TEST_F(CatalogueFiles, CreatedFilesLieInTheTypedDirectory) {
  std::filesystem::create_directory(Host("kat"));
  // The typed extension is replaced by those of the catalogue's files: DSD and DSI for the disks,
  // DFD and DFI for the files.
  Command(true, "C:\\KAT\\ARCHIV.XYZ");
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(Catalogue().diskDataName, "C:\\KAT\\ARCHIV.DSD");
  EXPECT_EQ(Catalogue().fileDataName, "C:\\KAT\\ARCHIV.DFD");
  CloseCatalogue();
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"})
    EXPECT_TRUE(HostExists(std::string("kat/ARCHIV.") + ext)) << ext;
  ExpectSoundCatalogue("KAT\\ARCHIV");
  // No file may appear under the extension as typed.
  EXPECT_FALSE(HostExists("kat/ARCHIV.XYZ"));
  EXPECT_TRUE(screen_->Showed("DATEINAME"_cp, 1)) << "title of the dialog";
  EXPECT_TRUE(screen_->Showed("Dateiname: "_cp, 23));
}

TEST_F(CatalogueFiles, MissingIndexFileIsReportedAndNothingStaysOpen) {
  CreateCatalogue("ARCHIV");
  CloseCatalogue();
  // The data file stays, so the failure concerns the index alone.
  std::filesystem::remove(Host("ARCHIV.DSI"));
  // The one extra Enter dismisses the message. No ESC follows, because the name dialog does not
  // come back in this case.
  Command(false, "C:\\ARCHIV", "", {screen::kBiosEnter});
  EXPECT_TRUE(screen_->Showed("Indexdatei defekt oder nicht gefunden!"_cp)) << screen_->History();
  ExpectNothingOpen();
  EXPECT_EQ(screen_->KeysLeft(), 0u);
}

TEST_F(CatalogueFiles, MissingDataFileIsReported) {
  Command(false, "C:\\NIEDA", "", {screen::kBiosEnter});
  EXPECT_TRUE(screen_->Showed("Datei nicht gefunden!"_cp)) << screen_->History();
  ExpectNothingOpen();
}

TEST_F(CatalogueFiles, WrongLayoutsAreRefused) {
  struct Case { std::string name; TableLayout layout; };
  // Each layout departs in one point: DREI keeps 138 bytes and gets a third index, LANG keeps two
  // indexes and gets 140 bytes.
  const std::vector<Case> cases = {
      {"DREI", {"DSD", "DSI", 138, 3, {{{12, 0}, {30, 1}, {12, 1}}}}},  // three indexes
      {"LANG", {"DSD", "DSI", 140, 2, {{{12, 0}, {30, 1}}}}},           // another record length
  };
  for (const auto& c : cases) {
    // A complete catalogue is made first and only its disk table replaced, so that the files table
    // gives no reason for a refusal.
    CreateCatalogue(c.name);
    CloseCatalogue();
    RecordFile* wrong = nullptr;
    CreateTableFile(wrong, "C:\\" + c.name + ".DSD", c.layout);
    // dbOk is the engine's result flag for the call just made; a table that was not created would
    // make the case meaningless.
    ASSERT_TRUE(dbOk);
    CloseRecordFile(wrong);
    // Drops the screens recorded so far, so that the message of the previous case cannot stand in
    // for this one's.
    screen_->waits.clear();
    Command(false, "C:\\" + c.name, "", {screen::kBiosEnter});
    EXPECT_TRUE(screen_->Showed("Falsches Dateiformat oder Datei defekt!"_cp))
        << c.name << "\n" << screen_->History();
    ExpectNothingOpen();
  }
}

TEST_F(CatalogueFiles, CreatingOverAnExistingCatalogueAsksOnceAndNeinKeepsIt) {
  CreateCatalogue("ARCHIV");
  AddDisk(Disk("BLEIBT"));
  // Brings the new disk into the files before their bytes are taken for the comparison below.
  FlushAllRecordFiles();
  // The same pointer afterwards shows that the table stayed open and was not closed and opened
  // again.
  RecordFile* const before = Catalogue().DiskTable;
  const auto dsd = HostBytes("ARCHIV.DSD");

  // "N" answers the question about overwriting.
  Command(true, "C:\\ARCHIV", "N");
  EXPECT_TRUE(screen_->Showed("Katalog »ARCHIV« überschreiben?"_cp, 10)) << screen_->History();
  EXPECT_TRUE(screen_->Showed("DATEI ANLEGEN"_cp, 1));
  EXPECT_EQ(screen_->KeysLeft(), 0u) << "asked once";
  EXPECT_TRUE(Catalogue().catalogueOpen);
  EXPECT_EQ(Catalogue().DiskTable, before);
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1);
  EXPECT_EQ(HostBytes("ARCHIV.DSD"), dsd);
  EXPECT_EQ(Catalogue().diskDataName, "C:\\ARCHIV.DSD");
  ExpectSoundCatalogue("ARCHIV");
}

TEST_F(CatalogueFiles, JaOverwritesAllFourFiles) {
  CreateCatalogue("ARCHIV");
  // One record in each table, so that the zeros below prove that both were made anew.
  AddDisk(Disk("WEG"));
  AddFile(File("WEG", "A", "B"));
  CloseCatalogue();
  Command(true, "C:\\ARCHIV", "", {screen::kBiosEnter});  // Ja is preselected
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 0);
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 0);
  ExpectSoundCatalogue("ARCHIV");
}

// The dialog is given ANDERS while ARCHIV is open. After Nein the stored names must still be those
// of the open catalogue, or later commands and the status would speak of the wrong files.
TEST_F(CatalogueFiles, NeinForAnotherNameKeepsTheOpenCatalogueNamed) {
  CreateCatalogue("ANDERS");
  CloseCatalogue();
  // CreateCatalogue leaves the catalogue open; ARCHIV is the open one when the command starts.
  CreateCatalogue("ARCHIV");
  Command(true, "C:\\ANDERS", "N");
  EXPECT_TRUE(Catalogue().catalogueOpen);
  EXPECT_EQ(Catalogue().diskDataName, "C:\\ARCHIV.DSD");
  EXPECT_EQ(Catalogue().fileDataName, "C:\\ARCHIV.DFD");
  EXPECT_EQ(CatalogueStatusNow().dataFileName, "C:\\ARCHIV.DSD");
}

// EINS holds one disk and ZWEI none, so the count of 1 tells which of them is open after the
// command.
TEST_F(CatalogueFiles, OpeningReplacesTheOpenCatalogue) {
  CreateCatalogue("EINS");
  AddDisk(Disk("X"));
  CloseCatalogue();
  CreateCatalogue("ZWEI");
  Command(false, "C:\\EINS");
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1);
  // The status must follow the change as well: name and counts are those of EINS.
  const CatalogueStatus status = CatalogueStatusNow();
  EXPECT_EQ(status.dataFileName, "C:\\EINS.DSD");
  EXPECT_EQ(status.disks, 1);
  EXPECT_EQ(status.files, 0);
  EXPECT_TRUE(screen_->Showed("Beim Dateischließen..."_cp) == false);  // no key wait there
}

TEST_F(CatalogueFiles, EngineFailureAsksForTheNameAgain) {
  CreateCatalogue("ARCHIV");
  AddDisk(Disk("X"));
  // A copy taken while changed and flushed never: its openFlag is set.
  FlushAllRecordFiles();
  // A change after the flush leaves the files marked as open on disk until the catalogue is closed
  // or flushed again.
  AddDisk(Disk("Y"));
  // Has to happen before CloseCatalogue, which would end the state the copies are meant to catch.
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"})
    std::filesystem::copy_file(Host(std::string("ARCHIV.") + ext), Host(std::string("OFFEN.") + ext));
  CloseCatalogue();

  screen_->Type("C:\\OFFEN");
  // Enter accepts the name, Enter dismisses the message, ESC leaves the dialog that returns. With
  // a missing index file the message is the same, but the command ends after it.
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter, screen::kBiosEscape});
  OpenCatalogue(false, true);
  EXPECT_TRUE(screen_->Showed("Indexdatei defekt oder nicht gefunden!"_cp)) << screen_->History();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << "the dialog came back and took the ESC";
  ExpectNothingOpen();
}

// Another program (a second KARTO, a batch read-in) has the catalogue open: opening
// it and creating over it are refused with the reason, and nothing of it changes.
TEST_F(CatalogueFiles, ACatalogueAnotherProgramHoldsIsRefused) {
  CreateCatalogue("ARCHIV");
  AddDisk(Disk("BLEIBT"));
  CloseCatalogue();
  // Taken after closing and before the other process opens the files, as the state that must
  // survive both refusals.
  std::map<std::string, std::vector<uint8_t>> before;
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) before[ext] = HostBytes(std::string("ARCHIV.") + ext);
  // Opens without a dialog, by the names still stored from ARCHIV; that is why the catalogue is
  // created and closed beforehand. The returned flag reports whether the opening worked.
  OtherProcess other([] {
    OpenCatalogue(false, false);
    return Catalogue().catalogueOpen;
  });
  ASSERT_TRUE(other.held());
  for (const bool create : {false, true}) {
    SCOPED_TRACE(create ? "Anlegen" : "Öffnen");
    screen_->waits.clear();
    // Create asks before overwriting (Ja); the message waits for a key; the name
    // dialog comes back and takes the ESC.
    if (create) screen_->Key(screen::kBiosEnter);
    Command(create, "C:\\ARCHIV", "", {screen::kBiosEnter, screen::kBiosEscape});
    EXPECT_TRUE(screen_->Showed("Datei wird von einem anderen Programm benutzt!"_cp, 25)) << screen_->History();
    EXPECT_EQ(screen_->KeysLeft(), 0u);
    ExpectNothingOpen();
    // Holds for Anlegen too: although overwriting was confirmed, none of the four files may have
    // been emptied.
    for (const auto& [ext, bytes] : before) EXPECT_EQ(HostBytes("ARCHIV." + ext), bytes) << ext;
  }
  other.LetGo();
  // The same command now succeeds, so the refusals were due to the other process and not to the
  // files.
  Command(false, "C:\\ARCHIV");
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1);
}

TEST_F(CatalogueFiles, ReopeningWithoutTheDialogReportsOnce) {
  CreateCatalogue("ARCHIV");
  CloseCatalogue();
  // The names stay stored after closing, so the command below looks for exactly this file.
  std::filesystem::remove(Host("ARCHIV.DFD"));
  // One Enter for one message. No dialog was asked for, so none comes back and no ESC is needed.
  screen_->Key(screen::kBiosEnter);
  OpenCatalogue(false, false);
  EXPECT_EQ(screen_->TimesShown("Datei nicht gefunden!"_cp), 1);
  EXPECT_EQ(screen_->KeysLeft(), 0u);
  ExpectNothingOpen();
}

// The start option's catalogue: made when none of its files exists, opened as it
// is when it does, and never made anew over what is left of a damaged one.
TEST_F(CatalogueFiles, NamedCatalogueIsOpenedOrMadeButNeverMadeOverItsRest) {
  std::filesystem::create_directory(Host("kat"));
  // Typed in small letters; the stored name below is in capitals.
  OpenCatalogueNamed("c:\\kat\\demo");
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(Catalogue().diskDataName, "C:\\KAT\\DEMO.DSD");
  // The record by which the second opening is told from a catalogue made anew.
  AddDisk(Disk("ERSTE"));
  CloseCatalogue();

  OpenCatalogueNamed("C:\\KAT\\DEMO");
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1) << "opened, not made anew";
  CloseCatalogue();

  // The damage adds up: DEMO.DFI is still missing when DEMO.DSD is removed as well. In the second
  // round the missing data file is reported, not the missing index.
  const struct {
    const char* removed;
    std::string message;
  } damaged[] = {{"DEMO.DFI", std::string("Indexdatei defekt oder nicht gefunden!"_cp)},
                 {"DEMO.DSD", std::string("Datei nicht gefunden!"_cp)}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.removed);
    std::filesystem::remove(Host(std::string("kat/") + d.removed));
    // Read after the removal; the surviving file must be byte for byte the same after the attempt.
    const std::string rest = testing::ReadFile(Host("kat/DEMO.DFD"));
    screen_->Key(screen::kBiosEnter);
    OpenCatalogueNamed("C:\\KAT\\DEMO");
    EXPECT_TRUE(screen_->Showed(d.message)) << screen_->History();
    ExpectNothingOpen();
    EXPECT_FALSE(HostExists(std::string("kat/") + d.removed));
    EXPECT_EQ(testing::ReadFile(Host("kat/DEMO.DFD")), rest);
  }

  // A wildcard in the name, a drive Q: and an empty name each end in one message that takes one
  // key.
  for (const char* invalid : {"C:\\KAT\\DE*O", "Q:\\DEMO", ""}) {
    SCOPED_TRACE(invalid);
    screen_->waits.clear();
    screen_->Key(screen::kBiosEnter);
    OpenCatalogueNamed(invalid);
    EXPECT_TRUE(screen_->Showed("Ungültiger Dateiname!"_cp)) << screen_->History();
    ExpectNothingOpen();
    EXPECT_EQ(screen_->KeysLeft(), 0u);
  }
  // Of four files two were removed above, and the invalid names must not have added one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("kat")), {}), 2) << "DSI and DFD only";
}

TEST_F(CatalogueFiles, DialogRejectsAnInvalidNameAndEscCancels) {
  screen_->Type("Q:\\X");
  // Enter offers the invalid name, Enter dismisses the message, ESC leaves the dialog, which is
  // still waiting for a name.
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter, screen::kBiosEscape});
  OpenCatalogue(false, true);
  EXPECT_TRUE(screen_->Showed("Ungültiger Dateiname!"_cp)) << screen_->History();
  EXPECT_EQ(screen_->KeysLeft(), 0u);
  ExpectNothingOpen();
  // Neither the dialog nor the message may leave its window behind.
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_TRUE(Catalogue().diskDataName.empty()) << "ESC names nothing";
}

TEST_F(CatalogueFiles, EnterOnAnEmptyNameBeeps) {
  // Enter on the empty field does not close the dialog, so ESC is needed, and that returns the
  // empty string.
  screen_->Keys({screen::kBiosEnter, screen::kBiosEscape});
  EXPECT_EQ(FileNameDialog(67, "Dateiname: ", "", "*.DSD"), "");
  EXPECT_EQ(screen_->bells(), 1);
}

TEST_F(CatalogueFiles, F2TakesThePickersAnswer) {
  std::string pickedFrom;
  Hooks().filePicker = [&](const std::string& panelMask) {
    pickedFrom = panelMask;
    return std::string("C:\\GEWAEHLT.DSD");
  };
  // F2 puts the picker's answer into the field; the dialog still waits for Enter to accept it.
  screen_->Keys({screen::FunctionKey(2), screen::kBiosEnter});
  const std::string chosen = FileNameDialog(67, "Dateiname: ", "", "*.DSD");
  // The hook is global and refers to the local pickedFrom, so it must be gone before the test
  // ends.
  Hooks().filePicker = nullptr;
  EXPECT_EQ(chosen, "C:\\GEWAEHLT.DSD");
  EXPECT_EQ(pickedFrom, "*.DSD");

  screen_->Keys({screen::FunctionKey(2), screen::kBiosEscape});
  // ESC returns the empty string even though the field was preset with "X".
  EXPECT_EQ(FileNameDialog(67, "Dateiname: ", "X", "*.DSD"), "") << "without a picker F2 does nothing";
}

// Each dialog's F2 lists the files of its own kind.
TEST_F(CatalogueFiles, EachNameDialogPicksFromItsOwnFiles) {
  const struct {
    const char* dialog;
    std::function<bool()> ask;
    const char* mask;
  } cases[] = {
      {"catalogue", AskCatalogueName, "*.DSD"},
      {"label file", AskLabelFileName, "*.AD"},
      {"text export", [] { TextExportChoice choice; return AskTextExport(choice); }, "*.TXT"},
  };
  std::string pickedFrom;
  Hooks().filePicker = [&](const std::string& panelMask) {
    pickedFrom = panelMask;
    // An empty answer stands for nothing picked: the dialog goes on, and the ESC queued below ends
    // it.
    return std::string();
  };
  for (const auto& c : cases) {
    // Otherwise the mask of the previous dialog could be taken for this one's.
    pickedFrom.clear();
    screen_->Keys({screen::FunctionKey(2), screen::kBiosEscape});
    EXPECT_FALSE(c.ask()) << c.dialog;
    EXPECT_EQ(pickedFrom, c.mask) << c.dialog;
  }
  Hooks().filePicker = nullptr;
}

TEST_F(CatalogueFiles, OneFloppyDriveMakesBIntoA) {
  // Drive 0 is A:. B: has no place of its own here, which together with the single diskette drive
  // makes the typed B: become A:.
  dos::MountDrive(0, dos::MakeDirectoryDrive(dir_));
  Hooks().floppyDriveCount = [] { return 1; };
  screen_->Type("B:\\KAT.DSD");
  screen_->Key(screen::kBiosEnter);
  const std::string name = FileNameDialog(67, "Dateiname: ", "", "*.DSD");
  // The hook and the drive table are global; both are put back so that later tests do not see
  // them.
  Hooks().floppyDriveCount = nullptr;
  dos::MountDrive(0, nullptr);
  EXPECT_EQ(name, "A:\\KAT.DSD");
}

// A B: that the map gives a place of its own is not the diskette drive A:, even
// with one diskette drive: taking it for A: would lead to another place.
TEST_F(CatalogueFiles, MappedBStaysB) {
  dos::MountDrive(0, dos::MakeDirectoryDrive(dir_));
  // The one difference from the test before: drive 1, B:, is mounted, and that outweighs the count
  // of diskette drives.
  dos::MountDrive(1, dos::MakeDirectoryDrive(dir_));
  Hooks().floppyDriveCount = [] { return 1; };
  screen_->Type("B:\\KAT.DSD");
  screen_->Key(screen::kBiosEnter);
  const std::string name = FileNameDialog(67, "Dateiname: ", "", "*.DSD");
  Hooks().floppyDriveCount = nullptr;
  dos::MountDrive(0, nullptr);
  dos::MountDrive(1, nullptr);
  EXPECT_EQ(name, "B:\\KAT.DSD");
}

TEST_F(CatalogueFiles, LabelFileIsCreatedOpenedAndChecked) {
  screen_->Type("C:\\ETIKETT");
  // A single Enter is enough: a label file that does not exist yet is created without a question.
  screen_->Key(screen::kBiosEnter);
  ASSERT_TRUE(OpenLabelTable()) << screen_->History();
  EXPECT_EQ(Catalogue().labelDataName, "C:\\ETIKETT.AD");
  EXPECT_TRUE(Catalogue().labelFileOpen);
  CloseLabelTable();
  EXPECT_FALSE(Catalogue().labelFileOpen);
  EXPECT_TRUE(HostExists("ETIKETT.AI"));

  // Three indexes: refused.
  RecordFile* wrong = nullptr;
  CreateTableFile(wrong, "C:\\DREI.AD", {"AD", "AI", 858, 3, {{{12, 0}, {12, 0}, {12, 0}}}});
  ASSERT_TRUE(dbOk);
  CloseRecordFile(wrong);
  screen_->Type("C:\\DREI");
  // The second Enter dismisses the message, after which OpenLabelTable gives up and returns false.
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});
  EXPECT_FALSE(OpenLabelTable());
  EXPECT_TRUE(screen_->Showed("Falsches Dateiformat oder Datei defekt!"_cp)) << screen_->History();
  EXPECT_FALSE(Catalogue().labelFileOpen);
  EXPECT_EQ(Catalogue().LabelTable, nullptr);

  // Only the index goes; the data file remains and must not be opened without it.
  std::filesystem::remove(Host("ETIKETT.AI"));
  screen_->Type("C:\\ETIKETT");
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});
  EXPECT_FALSE(OpenLabelTable());
  EXPECT_TRUE(screen_->Showed("Indexdatei nicht gefunden!"_cp)) << screen_->History();
}

TEST_F(CatalogueFiles, DamagedLabelFilesAreNamedAsDamagedAndLeftAsTheyWere) {
  // A label file of two labels, then its files replaced by bytes of chance.
  screen_->Type("C:\\ETIKETT");
  screen_->Key(screen::kBiosEnter);
  ASSERT_TRUE(OpenLabelTable());
  for (const char* name : {"EINS", "ZWEI"}) {
    // The record starts with a string stored as a length byte, here 4, followed by its characters;
    // the other bytes stay zero.
    std::array<uint8_t, kLabelRecordLength> record{};
    std::copy_n(name, 4, record.begin() + 1);
    record[0] = 4;
    int32_t number = 0;
    InsertRecord(Catalogue().LabelTable, number, record.data());
    ASSERT_TRUE(dbOk);
  }
  CloseLabelTable();
  // Read after closing, so these are the complete files. They are put back in the rounds that
  // damage just one of the two.
  const std::vector<uint8_t> soundData = HostBytes("ETIKETT.AD"), soundIndex = HostBytes("ETIKETT.AI");
  // The same seed gives the same bytes on each run, so a failure can be repeated from the seed in
  // its message.
  const auto Chance = [](std::size_t size, unsigned seed) {
    std::mt19937 bytes(seed);
    std::vector<uint8_t> result(size);
    for (uint8_t& b : result) b = static_cast<uint8_t>(bytes());
    return result;
  };
  const struct {
    const char* what;
    bool dataDamaged, indexDamaged;
    std::size_t size;
  } cases[] = {
      {"both files", true, true, 5000},
      {"both files, shorter than a header", true, true, 12},
      {"the data file", true, false, 5000},
      {"the index file", false, true, 5000},
  };
  const std::string_view damageTexts[] = {"Datendatei defekt!"_cp, "Indexdatei defekt!"_cp,
                                          "Indexdatei defekt oder nicht gefunden!"_cp,
                                          "Falsches Dateiformat oder Datei defekt!"_cp};
  for (const auto& c : cases) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      const std::vector<uint8_t> data = c.dataDamaged ? Chance(c.size, seed) : soundData;
      // Another seed than for the data file, so that the two files differ when both are damaged.
      const std::vector<uint8_t> index = c.indexDamaged ? Chance(c.size, seed + 100) : soundIndex;
      // Both files are written in each round, so no round depends on what the one before left.
      WriteHostBytes("ETIKETT.AD", data);
      WriteHostBytes("ETIKETT.AI", index);
      screen_->waits.clear();
      screen_->Type("C:\\ETIKETT");
      // One Enter for the name and one for the message that has to come.
      screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});
      EXPECT_FALSE(OpenLabelTable()) << c.what << ", seed " << seed;
      EXPECT_FALSE(Catalogue().labelFileOpen);
      // The last screen that waited for a key, its row 25. If none did, the text is empty and the
      // search below fails.
      const std::string shown = screen_->waits.empty() ? "" : screen_->waits.back().Row(25);
      // Which check trips first depends on the random bytes, so each of the four texts is
      // accepted.
      EXPECT_TRUE(std::any_of(std::begin(damageTexts), std::end(damageTexts),
                              [&](std::string_view text) { return shown.find(text) != std::string::npos; }))
          << c.what << ", seed " << seed << ": " << cp437::ToUtf8(shown);
      // A refused file must not be written to at all, neither repaired nor marked as open.
      EXPECT_EQ(HostBytes("ETIKETT.AD"), data) << c.what;
      EXPECT_EQ(HostBytes("ETIKETT.AI"), index) << c.what;
    }
  }
}

}  // namespace
}  // namespace karto
