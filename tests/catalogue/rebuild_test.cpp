// Rebuilding catalogue and label tables.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "catalogue/rebuild_file.h"
#include "screens/rebuild_commands.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/tables.h"
#include "screens/desktop.h"
#include "screens/masks.h"
#include "screens/working_index.h"
#include "tests/catalogue/catalogue_fixture.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::CatalogueTest;

// Fixture for rebuilding closed catalogues in two ways. RunRebuildCatalogue goes through the
// dialogs and handles both tables, so its outcome is read from the screen and the files.
// RebuildDisks calls the record file rebuild for the diskette table alone and leaves its outcome
// in dbOk and dbError.
class Rebuild : public CatalogueTest {
 protected:
  // ARCHIV with three diskettes and seven files, closed.
  void MakeCatalogue() {
    CreateCatalogue("ARCHIV");
    // The stored file counts must agree with the files added, or the rebuild would name the
    // diskette as incomplete: TEXTE gets 3 for FT0, FT1 and README, the other two get 2. That
    // makes seven files.
    for (const char* disk : {"SPIELE", "TEXTE", "WERKZEUG"}) {
      AddDisk(Disk(disk, 1457664, disk == std::string("TEXTE") ? 3 : 2));
      for (int i = 0; i < 2; ++i) AddFile(File(disk, std::string("F") + disk[0] + char('0' + i), "EXE"));
    }
    AddFile(File("TEXTE", "README", ""));
    CloseCatalogue();
  }

  // Does not check the result, because several tests expect the open to fail. Callers look at
  // catalogueOpen themselves, and queue a key beforehand when a message is expected.
  void OpenArchiv() {
    Catalogue().diskDataName = "C:\\ARCHIV.DSD";
    Catalogue().fileDataName = "C:\\ARCHIV.DFD";
    OpenCatalogue(false, false);
  }

  // Runs "Katalog wiederaufbauen" for C:\ARCHIV: name, Ja, and the closing notice.
  void RunRebuildCatalogue(const std::string& typed = "C:\\ARCHIV") {
    // All keys are queued up front, as RebuildCatalogue returns only when its dialogs are done.
    // When the rebuild fails, the error message takes the third Enter in place of the closing
    // notice, so the check for leftover keys holds in both cases.
    screen_->Type(typed);
    screen_->Key(screen::kBiosEnter);
    screen_->Key(screen::kBiosEnter);  // "Ja" is preselected
    screen_->Key(screen::kBiosEnter);  // the final notice
    RebuildCatalogue();
    EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  }

  void RebuildDisks(const std::string& name = "C:\\ARCHIV.DSD") {
    const TableLayout& l = *LayoutOf(kDiskTableKind);
    RebuildRecordFile(name, l, l.recordLength, DiskKeyOfBytes, CopyRecordInUse, progress_);
  }

  // Empty unless a test sets it. RebuildDisks passes it on, which lets a test step in while
  // records are being copied.
  RebuildProgress progress_;
};

TEST_F(Rebuild, LostIndexFilesAreRecreatedAndEverythingIsFoundAgain) {
  MakeCatalogue();
  std::filesystem::remove(Host("ARCHIV.DSI"));
  std::filesystem::remove(Host("ARCHIV.DFI"));
  // Answers the error message that the failing open puts up.
  screen_->Key(screen::kBiosEnter);
  OpenArchiv();
  EXPECT_FALSE(Catalogue().catalogueOpen);
  EXPECT_TRUE(screen_->Showed("Indexdatei defekt oder nicht gefunden!"_cp)) << screen_->History();

  // Forgets the screens of the failed open, so that what is found below was shown by the rebuild.
  screen_->waits.clear();
  RunRebuildCatalogue();
  EXPECT_TRUE(screen_->Showed("Katalog »ARCHIV« wiederaufbauen?"_cp, 15)) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Katalog »ARCHIV« wiederaufgebaut ..."_cp)) << screen_->History();
  EXPECT_FALSE(Catalogue().catalogueOpen) << "the user opens it again";
  EXPECT_FALSE(HostExists("ARCHIV.SAV"));
  EXPECT_FALSE(HostExists("ARCHIV.MSG")) << "no duplicates, no report";

  OpenArchiv();
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 3);
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 7);
  ExpectIndexesMatchData();
  int32_t n = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, n, "TEXTE");
  EXPECT_TRUE(dbOk);
  FindExactKey(Catalogue().FileTable, kFileNameIndex, n, "README");
  EXPECT_TRUE(dbOk);
  ExpectSoundCatalogue("ARCHIV");
}

TEST_F(Rebuild, FreedRecordsAreDroppedAndWorkingIndexesEmptied) {
  CreateCatalogue("ARCHIV");
  AddDisk(Disk("D"));
  std::vector<std::pair<FileRecord, int32_t>> files;
  for (int i = 0; i < 10; ++i) {
    FileRecord f = File("D", "F" + std::to_string(i), "TXT", i);
    files.emplace_back(f, AddFile(f));
  }
  // Freed records keep their slots: the data file still has 11 slots afterwards, the header and
  // ten records. The rebuild copies only the six in use, which leaves 7.
  for (int i : {1, 4, 5, 8}) ASSERT_TRUE(DeleteFileRecord(files[i].first, files[i].second));
  // Both working indexes get entries first, otherwise the counts of 0 after the rebuild would
  // prove nothing.
  ASSERT_TRUE(FillWorkingIndex(kFileTableKind, kFileBySize));
  ASSERT_TRUE(FillWorkingIndex(kDiskTableKind, kDiskByCapacity));
  CloseCatalogue();
  ASSERT_EQ(HostBytes("ARCHIV.DFD").size(), 11u * kFileRecordLength);

  RunRebuildCatalogue();
  EXPECT_EQ(HostBytes("ARCHIV.DFD").size(), 7u * kFileRecordLength);
  OpenArchiv();
  ASSERT_TRUE(Catalogue().catalogueOpen);
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 6);
  EXPECT_EQ(IndexEntryCount(Catalogue().FileTable, kFileSelectIndex), 0);
  EXPECT_EQ(IndexEntryCount(Catalogue().DiskTable, kDiskSortIndex), 0);
  ExpectIndexesMatchData();
  ExpectSoundCatalogue("ARCHIV");
}

TEST_F(Rebuild, DuplicateNameIsRemovedAndReported) {
  CreateCatalogue("ARCHIV");
  AddDisk(Disk("A"));
  AddDisk(Disk("B", 720 * 1024));
  CloseCatalogue();
  // Damage: the second record takes the first one's name.
  std::vector<uint8_t> dsd = HostBytes("ARCHIV.DSD");
  // Slot 0 is the header, so record n starts at n times the record length. Byte 4 of a record is
  // the length of the name and byte 5 its first character; "A" and "B" are equally long, so one
  // byte is enough here.
  dsd[2 * kDiskRecordLength + 5] = 'A';
  WriteHostBytes("ARCHIV.DSD", dsd);
  // Taken after the damage, because the report must hold the record as the rebuild met it, byte
  // for byte.
  const std::vector<uint8_t> second(dsd.begin() + 2 * kDiskRecordLength,
                                    dsd.begin() + 3 * kDiskRecordLength);

  RebuildDisks();
  ASSERT_TRUE(dbOk) << dbError;
  const std::vector<uint8_t> report = HostBytes("ARCHIV.MSG");
  const std::string head = "Key A\r\nwith Number 1 duplicate!\r\nDatensatz-Dump folgt\r\n";
  ASSERT_EQ(report.size(), head.size() + kDiskRecordLength);
  EXPECT_EQ(std::string(report.begin(), report.begin() + head.size()), head);
  EXPECT_EQ(std::vector<uint8_t>(report.begin() + head.size(), report.end()), second);

  OpenTableFile(Catalogue().DiskTable, "C:\\ARCHIV.DSD", *LayoutOf(kDiskTableKind));
  ASSERT_TRUE(dbOk);
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1);
  ExpectTableMatches(Catalogue().DiskTable, kDiskRecordLength, {kDiskNameIndex}, DiskKeyOfBytes);
  DiskRecord kept;
  // The entry's record number is used instead of a fixed one, since the rebuild numbers the
  // records it keeps anew.
  ASSERT_TRUE(ReadDiskRecord(Entries(Catalogue().DiskTable, kDiskNameIndex).at(0).second, kept));
  EXPECT_EQ(kept.capacity, 1457664) << "the first one met is kept";
  CloseRecordFile(Catalogue().DiskTable);
  ExpectSoundPair("ARCHIV.DSD", "ARCHIV.DSI");
}

// Sorting puts equal names side by side; the report still follows the records.
TEST_F(Rebuild, EveryDuplicateIsReportedInRecordOrderAndTheFirstOfEachNameKept) {
  CreateCatalogue("ARCHIV");
  // The capacities 1000 to 1005 identify the records once their names have been changed. After the
  // damage the names read A, B, A, C, B, A, so records 1, 2 and 4 are the first of their names and
  // 1000, 1001 and 1003 must remain.
  const std::vector<std::string> stored = {"A", "B", "X3", "C", "X5", "X6"};
  for (std::size_t i = 0; i < stored.size(); ++i) AddDisk(Disk(stored[i], 1000 + static_cast<int32_t>(i)));
  CloseCatalogue();
  // Damage: records 3, 5 and 6 take the names A, B and A.
  std::vector<uint8_t> dsd = HostBytes("ARCHIV.DSD");
  for (const auto& [record, name] : std::vector<std::pair<int, char>>{{3, 'A'}, {5, 'B'}, {6, 'A'}}) {
    dsd[record * kDiskRecordLength + 4] = 1;  // the name's length byte
    dsd[record * kDiskRecordLength + 5] = static_cast<uint8_t>(name);
  }
  WriteHostBytes("ARCHIV.DSD", dsd);

  RebuildDisks();
  ASSERT_TRUE(dbOk) << dbError;
  const std::vector<uint8_t> report = HostBytes("ARCHIV.MSG");
  std::string keys;
  const std::string marker = "\r\nwith Number 1 duplicate!\r\nDatensatz-Dump folgt\r\n";
  std::size_t at = 0;
  // Each block is "Key ", a key of one character, the fixed text and the raw record, so the loop
  // steps by 5 plus the two lengths. Ending exactly at the report's size shows that there is no
  // fourth block.
  for (int block = 0; block < 3; ++block) {
    ASSERT_EQ(std::string(report.begin() + at, report.begin() + at + 4), "Key ");
    keys += static_cast<char>(report[at + 4]);
    at += 5 + marker.size() + kDiskRecordLength;
  }
  EXPECT_EQ(at, report.size());
  EXPECT_EQ(keys, "ABA") << "records 3, 5 and 6 in that order";

  OpenTableFile(Catalogue().DiskTable, "C:\\ARCHIV.DSD", *LayoutOf(kDiskTableKind));
  ASSERT_TRUE(dbOk);
  std::vector<std::pair<std::string, int32_t>> kept;
  for (const auto& [name, number] : Entries(Catalogue().DiskTable, kDiskNameIndex)) {
    DiskRecord disk;
    ASSERT_TRUE(ReadDiskRecord(number, disk));
    kept.emplace_back(name, disk.capacity);
  }
  EXPECT_EQ(kept, (std::vector<std::pair<std::string, int32_t>>{{"A", 1000}, {"B", 1001}, {"C", 1003}}));
  CloseRecordFile(Catalogue().DiskTable);
  ExpectSoundPair("ARCHIV.DSD", "ARCHIV.DSI");
}

// The value returned by an injector is the error the operation reports, and 0 lets it go ahead.
// Reads, renames and the rest stay unharmed here.
uint16_t FailEveryWrite(dos::Operation operation, dos::Handle) {
  return operation == dos::Operation::kWrite ? dos::kWriteFault : 0;
}

TEST_F(Rebuild, CopyInterruptedByAFullDiskIsCompletedNextTime) {
  CreateCatalogue("ARCHIV");
  for (int i = 0; i < 20; ++i) AddDisk(Disk("D" + std::to_string(i)));
  CloseCatalogue();

  // The faults start only after a first record has been read in the copying pass (index 0). By
  // then the old data file has become the save file, so the test covers the way back from there.
  progress_ = [](int index, int32_t read, int32_t) {
    if (index == 0 && read > 0) dos::SetFaultInjector(FailEveryWrite);
  };
  RebuildDisks();
  dos::SetFaultInjector(nullptr);
  EXPECT_FALSE(dbOk);
  EXPECT_FALSE(HostExists("ARCHIV.SAV"));
  // 21 slots are the header and 20 records: the half-written copy is gone and the save file has
  // its old name again.
  EXPECT_EQ(HostBytes("ARCHIV.DSD").size(), 21u * kDiskRecordLength) << "the old records are back";

  // Not rebuilt: it must not be opened as if it were whole.
  OpenTableFile(Catalogue().DiskTable, "C:\\ARCHIV.DSD", *LayoutOf(kDiskTableKind));
  EXPECT_FALSE(dbOk);
  Catalogue().DiskTable = nullptr;

  // Without this the second rebuild would switch the faults on again.
  progress_ = nullptr;
  RebuildDisks();
  ASSERT_TRUE(dbOk) << dbError;
  EXPECT_FALSE(HostExists("ARCHIV.SAV"));
  OpenTableFile(Catalogue().DiskTable, "C:\\ARCHIV.DSD", *LayoutOf(kDiskTableKind));
  ASSERT_TRUE(dbOk);
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 20);
  ExpectTableMatches(Catalogue().DiskTable, kDiskRecordLength, {kDiskNameIndex}, DiskKeyOfBytes);
  CloseRecordFile(Catalogue().DiskTable);
  ExpectSoundPair("ARCHIV.DSD", "ARCHIV.DSI");
}

// ---- A rebuild stopped at any point is finished by the next one ----

// Which step of "Katalog wiederaufbauen" is running, read from its progress mask:
// blank before the first record, index 0 while copying, 1.. while filling indexes;
// the counters fall back to 0 when the second table starts.
enum RebuildPhase { kBeforeCopy, kDiskCopy, kDiskKeys, kFileCopy, kFileKeys };
// These three are shared by the injectors below and the tests, which set phaseNow and writesLeft
// before each run. A forked child changes only its own copies, so the parent learns the child's
// phase from the exit status.
int phaseNow = kBeforeCopy;
int writesLeft = 0;
std::vector<int> phaseOfWrite;  // filled while a whole rebuild is counted

// Moves phaseNow at most one step per call. The index counter runs 0, then 1 and up, then 0 again
// for the second table, so the same number means different phases and only the previous phase
// tells them apart. It is called at writes alone, so a phase shows up only once something is
// written in it.
void FollowPhaseOnScreen() {
  const std::string counter = screen::HeadlessPresenter::RowText(16, 41, 45);
  if (counter.find_first_not_of(' ') == std::string::npos ||
      counter.find_first_not_of(" 0123456789") != std::string::npos)
    return;  // the mask is not up yet
  const int index = std::stoi(counter);
  if (index == 0 && phaseNow == kBeforeCopy) phaseNow = kDiskCopy;
  if (index > 0 && phaseNow == kDiskCopy) phaseNow = kDiskKeys;
  if (index == 0 && phaseNow == kDiskKeys) phaseNow = kFileCopy;
  if (index > 0 && phaseNow == kFileCopy) phaseNow = kFileKeys;
}

// Counts the writes; at the last one the process ends at once, as a kill ends it:
// no handler runs, nothing is flushed. The exit status names the phase it hit.
uint16_t KillAtLastWrite(dos::Operation operation, dos::Handle) {
  if (operation != dos::Operation::kWrite) return 0;
  FollowPhaseOnScreen();
  // Phases become exit codes 10 to 14, which keeps them apart from the 0 of a rebuild that ran to
  // its end.
  if (--writesLeft == 0) _exit(10 + phaseNow);
  return 0;
}

// From the last counted write on, every write fails as on a full disk.
uint16_t FullFromLastWrite(dos::Operation operation, dos::Handle) {
  // With writesLeft at 5, writes 1 to 4 pass and the fifth and all later ones fail. With a huge
  // value nothing fails and the function merely records the phase of every write, entry i
  // belonging to write i + 1.
  if (operation != dos::Operation::kWrite) return 0;
  FollowPhaseOnScreen();
  phaseOfWrite.push_back(phaseNow);
  return --writesLeft <= 0 ? dos::kWriteFault : 0;
}

// Adds a larger catalogue of 25 diskettes with six files each, 150 file records. SetUp keeps the
// bytes of its four files and measures one undisturbed rebuild; the tests then stop or damage a
// rebuild at chosen points, and call Restore before each further round.
class InterruptedRebuild : public Rebuild {
 protected:
  static constexpr int kDisks = 25, kFilesPerDisk = 6;

  void SetUp() override {
    Rebuild::SetUp();
    CreateCatalogue("ARCHIV");
    for (int d = 0; d < kDisks; ++d) {
      const std::string disk = "DISK" + std::to_string(d);
      AddDisk(Disk(disk, 1457664, kFilesPerDisk));
      for (int f = 0; f < kFilesPerDisk; ++f) AddFile(File(disk, "F" + std::to_string(f), "DAT", 10 * f));
    }
    CloseCatalogue();
    // Read after closing, so these are complete files that can be written back at any time.
    for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) original_[ext] = HostBytes(std::string("ARCHIV.") + ext);
    // The writes of one whole rebuild, counted on the way.
    writesLeft = 1 << 30;
    phaseNow = kBeforeCopy;
    // The list is global and would otherwise still hold the writes of an earlier test.
    phaseOfWrite.clear();
    dos::SetFaultInjector(FullFromLastWrite);
    RunRebuildCatalogue();
    dos::SetFaultInjector(nullptr);
    // Each phase can be reached only from the one before it, so arriving at the last proves that
    // all five were seen.
    ASSERT_EQ(phaseNow, kFileKeys);
    Restore();
  }

  // Needs the catalogue closed, as it replaces the files beneath it. The save file and the report
  // must go too: a leftover save file would be taken up by the next rebuild, and an old report
  // could pass for a new one.
  void Restore() {
    for (const auto& [ext, bytes] : original_) WriteHostBytes("ARCHIV." + ext, bytes);
    std::filesystem::remove(Host("ARCHIV.SAV"));
    std::filesystem::remove(Host("ARCHIV.MSG"));
    screen_->waits.clear();
  }

  // One more rebuild from the menu brings back every record (or `files` file
  // records), ends with `closing`, and the pairs are sound.
  void ExpectRebuildRestoresEverything(std::string_view closing = "Katalog »ARCHIV« wiederaufgebaut ..."_cp,
                                       int32_t files = kDisks * kFilesPerDisk) {
    // Expects that no faults are active and no keys are left over. The catalogue is closed again
    // at the end by the soundness check.
    RunRebuildCatalogue();
    EXPECT_TRUE(screen_->Showed(closing)) << screen_->History();
    EXPECT_FALSE(HostExists("ARCHIV.SAV"));
    OpenArchiv();
    ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
    EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), kDisks);
    EXPECT_EQ(RecordsInUse(Catalogue().FileTable), files);
    ExpectIndexesMatchData();
    ExpectSoundCatalogue("ARCHIV");
  }

  // Up to `perPhase` writes (1-based) spread evenly over each phase of the rebuild,
  // its first and last write among them.
  static std::vector<int> FaultPoints(int perPhase) {
    std::map<int, std::vector<int>> byPhase;
    for (std::size_t i = 0; i < phaseOfWrite.size(); ++i) byPhase[phaseOfWrite[i]].push_back(static_cast<int>(i) + 1);
    std::vector<int> points;
    for (const auto& [phase, writes] : byPhase) {
      const std::size_t n = std::min<std::size_t>(perPhase, writes.size());
      // Spreads n picks over the whole phase: for 10 writes and 4 picks the positions are 0, 3, 6
      // and 9. A phase with fewer writes than asked for gives each of them once, and a single pick
      // is handled apart because n - 1 would divide by zero.
      for (std::size_t k = 0; k < n; ++k) points.push_back(writes[n == 1 ? 0 : k * (writes.size() - 1) / (n - 1)]);
    }
    return points;
  }

  std::map<std::string, std::vector<uint8_t>> original_;
};

TEST_F(InterruptedRebuild, KilledAtAnyPointIsFinishedFromTheMenu) {
  std::set<int> phasesHit;
  for (const int kill : FaultPoints(16)) {
    SCOPED_TRACE("killed at write " + std::to_string(kill) + " of " + std::to_string(phaseOfWrite.size()));
    // The rebuild runs in a child, so that it can die without taking the test along. Only the
    // files in the shared directory carry its work over to the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      writesLeft = kill;
      phaseNow = kBeforeCopy;
      dos::SetFaultInjector(KillAtLastWrite);
      RunRebuildCatalogue();
      // Reached only if the rebuild was not killed. The child must not return into the test
      // program, and 0 lies below the expected codes, so the parent reports it.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) >= 10) << "status " << status;
    phasesHit.insert(WEXITSTATUS(status) - 10);
    // The parent never saw the child's rebuild; it starts the next one from a clean state, like a
    // program started anew.
    ResetCatalogueState();
    ExpectRebuildRestoresEverything();
    Restore();
  }
  EXPECT_EQ(phasesHit, (std::set<int>{kBeforeCopy, kDiskCopy, kDiskKeys, kFileCopy, kFileKeys}));
}

TEST_F(InterruptedRebuild, FullDiskInAnyPhaseLeavesEveryDataFileInPlace) {
  std::set<int> phasesHit;
  // The points are fixed before the loop, because FullFromLastWrite goes on appending to
  // phaseOfWrite during each run.
  const std::vector<int> points = FaultPoints(5);
  for (const int full : points) {
    SCOPED_TRACE("disk full from write " + std::to_string(full));
    writesLeft = full;
    phaseNow = kBeforeCopy;
    dos::SetFaultInjector(FullFromLastWrite);
    RunRebuildCatalogue();
    dos::SetFaultInjector(nullptr);
    // The rebuild gives up after the failing write, so phaseNow still names the phase in which it
    // ended.
    phasesHit.insert(phaseNow);
    // This part of the closing text is plain ASCII and needs no conversion to code page 437.
    EXPECT_FALSE(screen_->Showed("wiederaufgebaut ..."));
    for (const char* data : {"ARCHIV.DSD", "ARCHIV.DFD"}) EXPECT_TRUE(HostExists(data)) << data;
    // Unlike a kill, a failed write leaves the program able to tidy up, so the save file must
    // already have been renamed back.
    EXPECT_FALSE(HostExists("ARCHIV.SAV"));
    ExpectRebuildRestoresEverything();
    Restore();
  }
  EXPECT_EQ(phasesHit, (std::set<int>{kBeforeCopy, kDiskCopy, kDiskKeys, kFileCopy, kFileKeys}));
}

TEST_F(InterruptedRebuild, ReadOnlyFileIsRefusedBeforeAnythingMoves) {
  // Each of the four files takes its turn. With ARCHIV.DFI the refusal concerns the second table,
  // yet the diskette files must be unchanged as well, so all four have to be checked before the
  // first table is touched.
  for (const char* file : {"ARCHIV.DSD", "ARCHIV.DSI", "ARCHIV.DFD", "ARCHIV.DFI"}) {
    SCOPED_TRACE(file);
    std::filesystem::permissions(Host(file), std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    RunRebuildCatalogue();
    EXPECT_TRUE(screen_->Showed("Dateizugriff verweigert!"_cp)) << screen_->History();
    EXPECT_FALSE(HostExists("ARCHIV.SAV"));
    for (const auto& [ext, bytes] : original_)
      EXPECT_EQ(HostBytes("ARCHIV." + ext), bytes) << ext << ": nothing changed";
    // The write permission must come back first, otherwise the rebuild below would be refused
    // again.
    std::filesystem::permissions(Host(file), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    screen_->waits.clear();
    ExpectRebuildRestoresEverything();
    Restore();
  }
}

// The rename into the save file is refused in a folder the user cannot write; the
// rebuild says so and leaves every file as it was. The rebuild runs in a child as
// a user other than root, whom no folder refuses.
TEST_F(InterruptedRebuild, FolderThatCannotBeWrittenIsNamedAsSuch) {
  namespace fs = std::filesystem;
  // Every user may write the files themselves, so only the folder can be the cause of the refusal.
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) fs::permissions(Host(std::string("ARCHIV.") + ext), fs::perms(0666));
  fs::permissions(dir_, fs::perms(0555));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed before the user, because after giving up root the process may no longer
    // change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    RunRebuildCatalogue();
    // Checks that fail in the child would not reach the parent's test result, so the message that
    // was seen is turned into an exit code.
    _exit(screen_->Showed("Dateizugriff verweigert!"_cp) ? 0 : screen_->Showed("Unbekannter FEHLER"_cp) ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Restored before the child's result is checked, so that the directory can be cleaned up even
  // when a check fails.
  fs::permissions(dir_, fs::perms(0755));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: Unbekannter FEHLER, 2: no message, 3: no other user";
  EXPECT_FALSE(HostExists("ARCHIV.SAV"));
  for (const auto& [ext, bytes] : original_) EXPECT_EQ(HostBytes("ARCHIV." + ext), bytes) << ext << ": nothing changed";
}

TEST_F(InterruptedRebuild, DataFileCutInTheMiddleIsDamagedAndKeepsItsWholeRecords) {
  std::vector<uint8_t> cut = original_["DFD"];
  const std::size_t whole = 100;  // records behind the header slot that stay whole
  // Keeps the header slot, 100 whole records and 40 bytes of record 101, which is lost.
  cut.resize((whole + 1) * kFileRecordLength + 40);
  WriteHostBytes("ARCHIV.DFD", cut);
  screen_->Key(screen::kBiosEnter);
  OpenArchiv();
  EXPECT_FALSE(Catalogue().catalogueOpen);
  EXPECT_TRUE(screen_->Showed("Datendatei defekt!"_cp)) << screen_->History();

  screen_->waits.clear();
  RunRebuildCatalogue();
  // Six files a diskette: the 16th lost two, the nine after it all of theirs.
  EXPECT_TRUE(screen_->Showed("Katalog »ARCHIV« wiederaufgebaut, 9 unvollständig: ARCHIV.MSG"_cp))
      << screen_->History();
  // Records 1 to 96 belong to DISK0 to DISK15. DISK16 owned 97 to 102 and keeps four of them, and
  // DISK17 to DISK24 keep none, which makes nine incomplete diskettes in all.
  std::string report = std::string("Diskette »DISK16«: 4 von 6 Dateien vorhanden\r\n"_cp);
  for (int d = 17; d < kDisks; ++d)
    report += std::string("Diskette »"_cp) + "DISK" + std::to_string(d) + std::string("«: 0 von 6 Dateien vorhanden\r\n"_cp);
  const std::vector<uint8_t> msg = HostBytes("ARCHIV.MSG");
  EXPECT_EQ(std::string(msg.begin(), msg.end()), report);
  OpenArchiv();
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), static_cast<int32_t>(whole));
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), kDisks);
  ExpectIndexesMatchData();
  ExpectSoundCatalogue("ARCHIV");
}

// Damage that once opened without a word or ended in "Unbekannter FEHLER": each
// is named when the catalogue is opened or its indexes are first read, and one
// rebuild brings back every whole record and names what was lost.
TEST_F(InterruptedRebuild, DamageIsNamedAndOneRebuildBringsBackEveryWholeRecord) {
  using Bytes = std::vector<uint8_t>;
  using Damage = std::function<void(Bytes& dsd, Bytes& dfd, Bytes& dfi)>;
  // The file table's index file: frames of 1,308 + 1,370 + 1,370 bytes; the first
  // page of FileDiskNameIndex is a leaf of 21-byte items.
  constexpr std::size_t kFrame = 1308 + 1370 + 1370, kItem = 21;
  // An XOR always changes the byte, whatever it held, so no case can turn out to be harmless by
  // chance.
  const auto flip = [](Bytes& bytes, std::size_t at, uint8_t bit) { bytes[at] ^= bit; };
  // One kind of damage with what must be seen before and after the rebuild. The damage function
  // works on copies in memory, which the loop then writes out; the diskette table's index file is
  // left alone in every case.
  struct Case {
    const char* what;
    Damage damage;
    std::string_view shown;     // when it is opened or its indexes are read
    int32_t filesAfter;         // file records after one rebuild
    std::string_view closing;   // the rebuild's closing message
  };
  const std::string_view whole = "Katalog »ARCHIV« wiederaufgebaut ..."_cp;
  const int32_t all = kDisks * kFilesPerDisk;
  // In the data header, bytes 12 and 13 hold the record length with the low byte first, so the two
  // flips change it by 1 and by 256. In the index page, kFrame + 6 + 2 falls into the first item
  // and kFrame + 6 + 21 + 9 into the second. Only cutting the data file costs records: 100 of 150
  // remain.
  const std::vector<Case> cases = {
      {"bytes behind the file data's last slot", [](Bytes&, Bytes& dfd, Bytes&) { dfd.resize(dfd.size() + 7, 0x41); },
       "Datendatei defekt!"_cp, all, whole},
      {"file data cut after 100 whole records",
       [](Bytes&, Bytes& dfd, Bytes&) { dfd.resize(101 * kFileRecordLength + 40); }, "Datendatei defekt!"_cp, 100,
       "Katalog »ARCHIV« wiederaufgebaut, 9 unvollständig: ARCHIV.MSG"_cp},
      {"index file cut in half", [](Bytes&, Bytes&, Bytes& dfi) { dfi.resize(dfi.size() / 2); },
       "Indexdatei defekt oder nicht gefunden!"_cp, all, whole},
      {"flipped bit in an index page's record number",
       [&](Bytes&, Bytes&, Bytes& dfi) { flip(dfi, kFrame + 6 + 2, 0x10); }, "Indexdatei defekt!"_cp, all, whole},
      {"flipped bit in an index page's key",
       [&](Bytes&, Bytes&, Bytes& dfi) { flip(dfi, kFrame + 6 + kItem + 9, 0x40); }, "Indexdatei defekt!"_cp, all,
       whole},
      {"flipped bit in an index header's entry count", [&](Bytes&, Bytes&, Bytes& dfi) { flip(dfi, 25, 0x80); },
       "Indexdatei defekt oder nicht gefunden!"_cp, all, whole},
      {"index page size not yet written, as a rebuild killed while copying leaves it",
       [](Bytes&, Bytes&, Bytes& dfi) { std::fill(dfi.begin() + 12, dfi.begin() + 16, 0); }, "Indexdatei defekt!"_cp,
       all, whole},
      {"flipped bit in the data header's index count", [&](Bytes&, Bytes& dfd, Bytes&) { flip(dfd, 16, 0x10); },
       "Datendatei defekt!"_cp, all, whole},
      {"flipped low bit in the data header's record length",
       [&](Bytes&, Bytes& dfd, Bytes&) { flip(dfd, 12, 0x01); }, "Datendatei defekt!"_cp, all, whole},
      {"flipped high bit in the data header's record length",
       [&](Bytes&, Bytes& dfd, Bytes&) { flip(dfd, 13, 0x01); }, "Datendatei defekt!"_cp, all, whole},
      {"the two data files swapped", [](Bytes& dsd, Bytes& dfd, Bytes&) { std::swap(dsd, dfd); }, "defekt!"_cp, all,
       "Katalog »ARCHIV« wiederaufgebaut, vertauscht: ARCHIV.MSG"_cp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes dsd = original_["DSD"], dfd = original_["DFD"], dfi = original_["DFI"];
    c.damage(dsd, dfd, dfi);
    WriteHostBytes("ARCHIV.DSD", dsd);
    WriteHostBytes("ARCHIV.DFD", dfd);
    WriteHostBytes("ARCHIV.DFI", dfi);
    // The number of messages depends on the damage: the open may fail, or it succeeds and reading
    // an index complains. Three Enters cover the open and both index reads.
    for (int key = 0; key < 3; ++key) screen_->Key(screen::kBiosEnter);  // for the messages
    OpenArchiv();
    // Some damage inside index pages passes the open and is noticed only when the pages are read,
    // so the bounds of both permanent file indexes are fetched.
    if (Catalogue().catalogueOpen) {
      for (const int index : {kFileDiskNameIndex, kFileNameIndex}) {
        std::string key;
        int32_t first = 0, last = 0;
        FileIndexBounds(index, key, first, last);
      }
      CloseCatalogue();
    }
    EXPECT_TRUE(screen_->Showed(c.shown)) << screen_->History();
    EXPECT_FALSE(screen_->Showed("Unbekannter FEHLER"));

    // Unused Enters would answer the rebuild's dialogs too early and leave keys over at its end.
    screen_->ClearKeys();
    screen_->waits.clear();
    ExpectRebuildRestoresEverything(c.closing, c.filesAfter);
    Restore();
  }
}

// Swapped data files, and the state a kill leaves half-way through putting them
// right (the file records already in the save file): one rebuild finishes both.
TEST_F(InterruptedRebuild, SwappedDataFilesArePutInPlaceAndNamed) {
  for (const bool halfWay : {false, true}) {
    SCOPED_TRACE(halfWay ? "killed after the first rename" : "swapped");
    // Half-way, the file records have moved from ARCHIV.DSD to the save file, while ARCHIV.DFD
    // still holds the diskettes and ARCHIV.DSD does not exist. The rebuild must recognise this by
    // the contents and give the same report as for a plain swap.
    WriteHostBytes(halfWay ? "ARCHIV.SAV" : "ARCHIV.DSD", original_["DFD"]);
    WriteHostBytes("ARCHIV.DFD", original_["DSD"]);
    if (halfWay) std::filesystem::remove(Host("ARCHIV.DSD"));
    ExpectRebuildRestoresEverything("Katalog »ARCHIV« wiederaufgebaut, vertauscht: ARCHIV.MSG"_cp);
    const std::vector<uint8_t> msg = HostBytes("ARCHIV.MSG");
    EXPECT_EQ(std::string(msg.begin(), msg.end()),
              "Datendateien vertauscht: C:\\ARCHIV.DSD hielt die Dateien, C:\\ARCHIV.DFD die Disketten\r\n");
    Restore();
  }
}

TEST_F(Rebuild, UnfinishedDiskettesAreNamedAndGivenARecordWhenTheyHaveNone) {
  CreateCatalogue("ARCHIV");
  // FERTIG has the one file it counts and must not be named. HALB has a file but the count 0, and
  // WAISE has two files but no diskette record, so two diskettes are reported.
  AddDisk(Disk("FERTIG", 1457664, 1));
  AddFile(File("FERTIG", "A", "TXT"));
  DiskRecord half = Disk("HALB");
  half.fileCount = 0;  // a read-in killed before it stored the count
  AddDisk(half);
  AddFile(File("HALB", "B", "TXT"));
  for (const char* name : {"C", "D"}) AddFile(File("WAISE", name, "TXT"));  // a diskette record lost
  // Here the catalogue is still open when the rebuild is called. The name in the status line is
  // checked first, so that "Keine" afterwards proves the rebuild closed it.
  UpdateStatusLine();
  ASSERT_EQ(screen::HeadlessPresenter::RowText(24, 17, 22), "ARCHIV");

  screen_->Type("C:\\ARCHIV");
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter, screen::kBiosEnter});
  RebuildCatalogue();
  EXPECT_TRUE(screen_->Showed("Katalog »ARCHIV« wiederaufgebaut, 2 unvollständig: ARCHIV.MSG"_cp))
      << screen_->History();
  EXPECT_EQ(screen::HeadlessPresenter::RowText(24, 17, 21), "Keine") << "the catalogue is closed";
  const std::string report = std::string("Diskette »HALB« unvollständig eingelesen\r\n"_cp) +
                             std::string("Diskette »WAISE« unvollständig eingelesen\r\n"_cp);
  const std::vector<uint8_t> msg = HostBytes("ARCHIV.MSG");
  EXPECT_EQ(std::string(msg.begin(), msg.end()), report);

  OpenArchiv();
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 3);
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, "WAISE");
  ASSERT_TRUE(dbOk) << "the file records have their diskette again";
  DiskRecord orphan;
  ASSERT_TRUE(ReadDiskRecord(number, orphan));
  // The record made for WAISE carries the count 0, the same mark of an unfinished read-in that
  // HALB has.
  EXPECT_EQ(orphan.fileCount, 0);
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 4);
  ExpectIndexesMatchData();
  ExpectSoundCatalogue("ARCHIV");
}

// The read-in counts an archive whose members it read as one file; the rebuild
// counts what is left the same way and names every diskette whose count differs.
TEST_F(Rebuild, EachDisketteIsCountedAsTheReadInCountsItsFiles) {
  struct Case {
    const char* disk;
    uint16_t fileCount;
    std::vector<std::pair<std::string, std::string>> files;  // directory, archive (empty: plain)
    std::string_view line;  // in ARCHIV.MSG, or empty
  };
  // A plain file counts as one, and all members with the same directory and archive name count as
  // one together. MEMBERS has one plain file and A.ZIP, which makes 2; TWOARCS has an A.ZIP in
  // each of two directories, also 2; LOST reaches 2 + 1 = 3 of its 5.
  const std::vector<Case> cases = {
      {"PLAIN", 2, {{"\\", ""}, {"\\", ""}}, ""},
      {"MEMBERS", 2, {{"\\", ""}, {"\\", "A.ZIP"}, {"\\", "A.ZIP"}, {"\\", "A.ZIP"}}, ""},
      {"TWOARCS", 2, {{"\\", "A.ZIP"}, {"\\SUB\\", "A.ZIP"}, {"\\SUB\\", "A.ZIP"}}, ""},
      {"LOST", 5, {{"\\", ""}, {"\\", ""}, {"\\", "B.ARJ"}}, "Diskette »LOST«: 3 von 5 Dateien vorhanden"_cp},
      {"MORE", 1, {{"\\", ""}, {"\\", ""}}, "Diskette »MORE«: 2 Dateien statt 1"_cp},
      {"NONE", 3, {}, "Diskette »NONE«: 0 von 3 Dateien vorhanden"_cp},
      {"HALF", 0, {{"\\", ""}}, "Diskette »HALF« unvollständig eingelesen"_cp},
  };
  CreateCatalogue("ARCHIV");
  std::string expected;
  for (const Case& c : cases) {
    AddDisk(Disk(c.disk, 1457664, c.fileCount));
    int n = 0;
    for (const auto& [directory, archive] : c.files) {
      FileRecord file = File(c.disk, "F" + std::to_string(n++), "DAT");
      file.directory = directory;
      file.archiveName = archive;
      AddFile(file);
    }
    // The lines are collected in the order the diskettes were added, which is not alphabetical:
    // HALF comes last. The report must follow the records.
    if (!c.line.empty()) expected += std::string(c.line) + "\r\n";
  }
  CloseCatalogue();
  RunRebuildCatalogue();
  EXPECT_TRUE(screen_->Showed("Katalog »ARCHIV« wiederaufgebaut, 4 unvollständig: ARCHIV.MSG"_cp))
      << screen_->History();
  const std::vector<uint8_t> msg = HostBytes("ARCHIV.MSG");
  EXPECT_EQ(std::string(msg.begin(), msg.end()), expected);
  ExpectSoundCatalogue("ARCHIV");
}

TEST_F(Rebuild, FailingDiskTableLeavesTheFileTableUntouched) {
  MakeCatalogue();
  // A save file of neither table: the diskette table's rebuild refuses it.
  std::vector<uint8_t> save(2 * 50, 0);
  // Byte 12 is the low byte of the record length in the header, so this file claims records of 50
  // bytes.
  save[12] = 50;
  WriteHostBytes("ARCHIV.SAV", save);
  const auto dfd = HostBytes("ARCHIV.DFD"), dfi = HostBytes("ARCHIV.DFI"),
             dsd = HostBytes("ARCHIV.DSD");

  RunRebuildCatalogue();
  // The failure of the first table ends the whole command. The file table must not be started, and
  // the unknown save file must stay, since it might hold somebody's records.
  EXPECT_TRUE(screen_->Showed("Unbekannter FEHLER"_cp)) << screen_->History();
  EXPECT_EQ(HostBytes("ARCHIV.DFD"), dfd);
  EXPECT_EQ(HostBytes("ARCHIV.DFI"), dfi);
  EXPECT_EQ(HostBytes("ARCHIV.DSD"), dsd) << "nothing changed";
  EXPECT_EQ(HostBytes("ARCHIV.SAV"), save);
  ExpectSoundCatalogue("ARCHIV");
}

TEST_F(Rebuild, DataFileOfAnotherLengthIsNotRebuilt) {
  MakeCatalogue();
  // A data file whose header gives the file table's record length, put under a diskette table's
  // name.
  std::filesystem::copy_file(Host("ARCHIV.DFD"), Host("WRONG.DSD"));
  const auto before = HostBytes("WRONG.DSD");
  RebuildDisks("C:\\WRONG.DSD");
  EXPECT_EQ(dbError, kNoUsableSaveFile);
  EXPECT_EQ(HostBytes("WRONG.DSD"), before);
  EXPECT_FALSE(HostExists("WRONG.SAV"));

  // Only this copy of the layout is changed. 65536 is one more than 16 bits can hold, and the file
  // on disk is in order, so the refusal can come from the layout alone.
  TableLayout tooLong = *LayoutOf(kDiskTableKind);
  tooLong.recordLength = 65536;
  RebuildRecordFile("C:\\ARCHIV.DSD", tooLong, kDiskRecordLength, DiskKeyOfBytes, CopyRecordInUse);
  EXPECT_EQ(dbError, kRecordLengthTooLarge);
  EXPECT_FALSE(HostExists("ARCHIV.SAV")) << "refused before anything moved";
}

TEST_F(Rebuild, PairLeftOpenByAKilledProgramBecomesOpenable) {
  CreateCatalogue("ARCHIV");
  for (int i = 0; i < 30; ++i) {
    // Flushes once after ten diskettes; the 20 added later are in the files only as far as the
    // engine has written them by itself.
    if (i == 10) FlushAllRecordFiles();
    AddDisk(Disk("D" + std::to_string(i), 1457664, 1));
    AddFile(File("D" + std::to_string(i), "F", "X"));
  }
  // The files as a killed program leaves them: changed, never flushed.
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"})
    std::filesystem::copy_file(Host(std::string("ARCHIV.") + ext), Host(std::string("KILLED.") + ext));
  // Closes ARCHIV only. The copies keep the state of an open pair, which is why opening KILLED
  // must fail.
  CloseCatalogue();

  screen_->Key(screen::kBiosEnter);
  Catalogue().diskDataName = "C:\\KILLED.DSD";
  Catalogue().fileDataName = "C:\\KILLED.DFD";
  OpenCatalogue(false, false);
  EXPECT_FALSE(Catalogue().catalogueOpen);
  EXPECT_TRUE(screen_->Showed("Indexdatei defekt oder nicht gefunden!"_cp)) << screen_->History();

  RunRebuildCatalogue("C:\\KILLED");
  // Uses the file names set before the rebuild, so they must have survived it.
  OpenCatalogue(false, false);
  ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 30);
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 30);
  ExpectIndexesMatchData();
  ExpectSoundCatalogue("KILLED");
}

// A program killed at some point while it adds and deletes files in batches,
// flushing now and then: the catalogue opens after its last flush, or the rebuild
// repairs it, and the files of every flushed round are there.
TEST_F(Rebuild, CatalogueKilledInsideBatchesOpensOrIsRepaired) {
  // The delays in milliseconds let the kill land at different stages, from before the child has
  // opened the catalogue to well into its rounds. Where exactly is left to chance, so the checks
  // below hold for any stage.
  for (const int delayMs : {0, 2, 5, 11, 23, 40}) {
    for (const char* ext : {"DSD", "DSI", "DFD", "DFI"}) std::filesystem::remove(Host(std::string("ARCHIV.") + ext));
    CreateCatalogue("ARCHIV");
    AddDisk(Disk("DISK"));
    CloseCatalogue();
    // Through this pipe the child tells the parent which round was flushed last. What has been
    // written to it stays readable after the child is killed.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ends[0]);
      OpenArchiv();
      if (!Catalogue().catalogueOpen) _exit(1);
      for (int32_t round = 1;; ++round) {
        BeginRecordBatch(Catalogue().FileTable);
        std::vector<int32_t> numbers;
        for (int i = 0; i < 40; ++i) {
          int32_t number = 0;
          if (!AddFileRecord(File("DISK", "R" + std::to_string(round) + "F" + std::to_string(i), "EXE"), number))
            _exit(2);
          numbers.push_back(number);
        }
        // Deletes files 0, 4, 8 and so on up to 36, ten of the 40, so each finished round leaves
        // 30 records.
        for (int i = 0; i < 40; i += 4)
          if (!DeleteFileRecord(File("DISK", "R" + std::to_string(round) + "F" + std::to_string(i), "EXE"),
                                numbers[i]))
            _exit(3);
        EndRecordBatch(Catalogue().FileTable);
        if (!dbOk) _exit(4);
        if (round % 3 == 0) {
          FlushAllRecordFiles();
          if (!dbOk) _exit(5);
          // The files of this round and all before are durable now.
          if (write(ends[1], &round, sizeof round) != sizeof round) _exit(6);
        }
      }
    }
    // The parent must give up its own writing end, otherwise the read loop below would wait
    // forever instead of meeting the end of the pipe.
    close(ends[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child's loop has no regular end, so any exit of its own is a failure, and the exit code
    // says at which step.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    int32_t flushedRounds = 0, round = 0;
    while (read(ends[0], &round, sizeof round) == sizeof round) flushedRounds = round;
    close(ends[0]);

    // A pair changed since its last flush carries the openFlag.
    const bool flagged = HostBytes("ARCHIV.DFD")[kDataHeaderOpenFlagOffset] != 0;
    // Without the flag the pair must open as it is. With it, the open must first be refused, and
    // only then is the rebuild run.
    if (flagged) {
      screen_->Key(screen::kBiosEnter);  // the notice that the index is damaged
      OpenArchiv();
      EXPECT_FALSE(Catalogue().catalogueOpen);
      RunRebuildCatalogue();
    }
    OpenArchiv();
    ASSERT_TRUE(Catalogue().catalogueOpen) << "delay " << delayMs << "\n" << screen_->History();
    // A lower bound, because rounds after the last flush may have reached the files too: with 6
    // rounds flushed there must be at least 180 records.
    EXPECT_GE(RecordsInUse(Catalogue().FileTable), flushedRounds * 30) << "delay " << delayMs;
    ExpectIndexesMatchData();
    ExpectSoundCatalogue("ARCHIV");
  }
}

TEST_F(Rebuild, MissingDataFileIsNamed) {
  screen_->Type("C:\\NICHTDA");
  // RunRebuildCatalogue is not used here, since it queues three Enters and demands that all be
  // taken; this path ends after two.
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter});
  RebuildCatalogue();
  EXPECT_TRUE(screen_->Showed("C:\\NICHTDA.DSD nicht gefunden!"_cp)) << screen_->History();
  EXPECT_EQ(screen_->waits.back().row25Attr, Attr(attrError));
}

TEST_F(Rebuild, LabelFileMarksAreEmptyAfterwards) {
  Catalogue().labelDataName = "C:\\ETIKETT.AD";
  CreateTableFile(Catalogue().LabelTable, Catalogue().labelDataName, *LayoutOf(kLabelTableKind));
  ASSERT_TRUE(dbOk);
  Catalogue().labelFileOpen = true;
  // Each label is entered in the name index and in the mark index. The rebuild refills the first
  // from the records but leaves the second empty, so the counts must come out as 2 and 0.
  for (const char* name : {"EINS", "ZWEI"}) {
    LabelRecord label;
    NewLabelRecord(label);
    label.labelName = name;
    const LabelBytes bytes = ToBytes(label);
    int32_t n = 0;
    InsertRecord(Catalogue().LabelTable, n, bytes.data());
    InsertKey(Catalogue().LabelTable, kLabelNameIndex, n, name);
    InsertKey(Catalogue().LabelTable, kLabelMarkIndex, n, name);
  }
  // The label file is still open at this point; the rebuild has to close it itself, which the flag
  // shows afterwards.
  screen_->Type("C:\\ETIKETT");
  screen_->Keys({screen::kBiosEnter, screen::kBiosEnter, screen::kBiosEnter});
  RebuildLabelFile();
  EXPECT_TRUE(screen_->Showed("Etikettdatei »ETIKETT« wiederaufgebaut ..."_cp))
      << screen_->History();
  EXPECT_FALSE(Catalogue().labelFileOpen);
  OpenTableFile(Catalogue().LabelTable, Catalogue().labelDataName, *LayoutOf(kLabelTableKind));
  ASSERT_TRUE(dbOk);
  EXPECT_EQ(RecordsInUse(Catalogue().LabelTable), 2);
  EXPECT_EQ(IndexEntryCount(Catalogue().LabelTable, kLabelNameIndex), 2);
  EXPECT_EQ(IndexEntryCount(Catalogue().LabelTable, kLabelMarkIndex), 0);
  CloseRecordFile(Catalogue().LabelTable);
  ExpectSoundPair("ETIKETT.AD", "ETIKETT.AI");
}

TEST_F(Rebuild, DamagedDataFilesAreRepairedOrRefusedCleanly) {
  CreateCatalogue("ARCHIV");
  for (int i = 0; i < 12; ++i) AddDisk(Disk("D" + std::to_string(i)));
  CloseCatalogue();
  const std::vector<uint8_t> good = HostBytes("ARCHIV.DSD");
  // A fixed seed makes every run damage the same bytes, so a failing round can be repeated.
  uint32_t seed = 12345;
  // Advances the generator and returns its upper 24 bits, because the low bits of such a generator
  // repeat after short periods.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> damaged = good;
    // Each of the four kinds of damage gets ten rounds, always starting from the good file. The
    // cut leaves between 0 bytes and one byte less than the full length.
    switch (round % 4) {
      case 0: damaged.resize(next() % damaged.size()); break;   // cut anywhere
      case 1:                                                    // stray bytes
        for (int k = 0; k < 8; ++k) damaged[next() % damaged.size()] = static_cast<uint8_t>(next());
        break;
      case 2: damaged.push_back(0x42); break;                    // a piece of a record
      case 3:                                                    // header counters
        for (int k = 0; k < 4; ++k) damaged[next() % 21] = static_cast<uint8_t>(next());
        break;
    }
    WriteHostBytes("ARCHIV.DSD", damaged);
    // A save file left by the previous round would otherwise be taken for this round's records.
    std::filesystem::remove(Host("ARCHIV.SAV"));
    RebuildDisks();
    // Either outcome is accepted, as random damage may be beyond repair. Not accepted are a
    // reported success with an unsound pair, or a failure after which neither the data file nor
    // the save file exists.
    if (dbOk) {
      ExpectSoundPair("ARCHIV.DSD", "ARCHIV.DSI");
    } else {
      EXPECT_TRUE(HostExists("ARCHIV.DSD") || HostExists("ARCHIV.SAV"))
          << "round " << round << ": the records must survive somewhere";
    }
  }
}

TEST_F(Rebuild, ProgressCountersStandRightAlignedAtColumn45) {
  // The mask has to be on the screen first, as the counters are written into its fields in rows 16
  // to 18.
  MaskRebuild();
  ShowRebuildProgress(2, 12345, 7);
  EXPECT_EQ(screen::HeadlessPresenter::RowText(16, 41, 45), "    2");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(17, 41, 45), "12345");
  EXPECT_EQ(screen::HeadlessPresenter::RowText(18, 41, 45), "    7");
  EXPECT_EQ(screen::Video().Attr(45, 17), Attr(attrStatus));
  // A count of more digits than the field is shown whole, running on to the right,
  // and a smaller one after it leaves nothing of it behind.
  ShowRebuildProgress(0, 1234567, 99999);
  // Five columns, 41 to 45, are the field; seven digits start at its left edge and run on to
  // column 47.
  EXPECT_EQ(screen::HeadlessPresenter::RowText(17, 41, 47), "1234567");
  ShowRebuildProgress(0, 0, 0);
  // The 0 stands right-aligned in the field again, and columns 46 and 47 must have been blanked as
  // well.
  EXPECT_EQ(screen::HeadlessPresenter::RowText(17, 41, 47), "    0  ");
  CloseWindow();
}

}  // namespace
}  // namespace karto
