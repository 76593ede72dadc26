// Copy, move, delete, rename and the directory commands on directory drives,
// driven through their dialogs with scripted keys.
#include <sys/stat.h>

#include "filemgr/commands.h"
#include "filemgr/file_manager.h"
#include "platform/directory_drive.h"
#include "screens/program_hooks.h"
#include "ui/file_names.h"
#include "ui/text.h"
#include "tests/filemgr/file_manager_fixture.h"

namespace karto::testing {
namespace {

using ::testing::ElementsAre;

class FileCommandsTest : public FileManagerTest {
 protected:
  void SetUp() override {
    FileManagerTest::SetUp();
    drive_.Write("A.TXT", "alpha");
    drive_.Write("B.TXT", "bravo");
    drive_.Write("SUB/INNER.TXT", "inner");
  }
  // The panel of the current directory with the named files marked.
  void ReadAndMark(std::initializer_list<std::string> names) {
    ReadPanelEntries(state_.panel, "*.*", false);
    SortPanel(state_.panel, PanelSort::kName);
    for (const std::string& name : names) {
      const std::size_t i = state_.panel.FindName(name);
      ASSERT_LT(i, state_.panel.entries.size()) << name;
      ASSERT_TRUE(state_.panel.ToggleMark(i));
    }
  }
  void CursorTo(const std::string& name) {
    state_.panel.cursor = state_.panel.FindName(name);
    ASSERT_LT(state_.panel.cursor, state_.panel.entries.size()) << name;
  }

  FileManagerState state_;
};

// From the root and from a subdirectory: the joined names have one separator.
TEST_F(FileCommandsTest, CopyFromRootAndFromSubdirectory) {
  ReadAndMark({"A.TXT", "B.TXT"});
  Type("C");                      // target drive
  Press(screen::kBiosDown);        // the tree opens on C:\, SUB below it
  Press(screen::kBiosEnter);
  Type("N");                      // without confirmation
  CopyMarkedFiles(state_);
  EXPECT_EQ(OpenWindowCount(), 0) << "the panel stands again";
  EXPECT_EQ(drive_.Read("SUB/A.TXT"), "alpha");
  EXPECT_EQ(drive_.Read("SUB/B.TXT"), "bravo");
  EXPECT_EQ(state_.panel.marked, 2);  // the marks stay for another copy
  EXPECT_FALSE(state_.reread);

  ASSERT_EQ(dos::ChangeDirectory("C:\\SUB"), dos::kOk);
  ReadAndMark({"INNER.TXT"});
  Type("C");
  Press(screen::kBiosUp);          // from C:\SUB up to the root
  Press(screen::kBiosEnter);
  Type("N");
  CopyMarkedFiles(state_);
  EXPECT_EQ(drive_.Read("INNER.TXT"), "inner");
}

TEST_F(FileCommandsTest, CopyWithConfirmationSkipsWhatTheUserKeeps) {
  drive_.Write("SUB/A.TXT", "kept");
  ReadAndMark({"A.TXT", "B.TXT"});
  Type("C");
  Press(screen::kBiosDown);
  Press(screen::kBiosEnter);
  Type("J");  // with confirmation
  Type("N");  // "Überschreiben?" for A.TXT: no
  CopyMarkedFiles(state_);
  EXPECT_EQ(drive_.Read("SUB/A.TXT"), "kept");
  EXPECT_EQ(drive_.Read("SUB/B.TXT"), "bravo");
}

// A second letter mapping the same folder reaches the same file: the copy is
// refused before the target is created, so the source keeps its bytes.
TEST_F(FileCommandsTest, CopyOntoItselfThroughAnotherLetterIsRefused) {
  dos::MountDrive(3, dos::MakeDirectoryDrive(drive_.path()));
  ScanDrives();
  ReadAndMark({"A.TXT"});
  Type("D");
  Press(screen::kBiosHome);
  Press(screen::kBiosEnter);
  Type("N");
  keys->PushWhenWaiting(screen::kBiosEnter);  // the error message
  CopyMarkedFiles(state_);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(drive_.Read("A.TXT"), "alpha");
  EXPECT_EQ(keys->LaterKeys(), 0u);  // the refusal was shown
}

TEST_F(FileCommandsTest, CopyMoveAndDeleteWithoutMarksSayNothingIsMarked) {
  ReadAndMark({});
  using Command = void (*)(FileManagerState&);
  for (Command command : {Command{CopyMarkedFiles}, Command{MoveMarkedFiles},
                          Command{DeleteMarkedFiles}}) {
    keys->PushWhenWaiting(screen::kBiosEnter);
    command(state_);
    EXPECT_EQ(keys->LaterKeys(), 0u);
    EXPECT_EQ(RowOf(Shown(), 25).find("Keine Dateien markiert!") != std::string::npos, true);
  }
  EXPECT_TRUE(drive_.Exists("A.TXT"));
}

TEST_F(FileCommandsTest, MoveFromRootIntoSubdirectory) {
  ReadAndMark({"A.TXT"});
  Press(screen::kBiosDown);
  Press(screen::kBiosEnter);
  MoveMarkedFiles(state_);
  EXPECT_FALSE(drive_.Exists("A.TXT"));
  EXPECT_EQ(drive_.Read("SUB/A.TXT"), "alpha");
  EXPECT_EQ(state_.panel.marked, 0);
  EXPECT_TRUE(state_.reread);
}

// 300 marked files all go (counters wider than 8 bits), and a user's file of the
// write test's name survives the write test.
TEST_F(FileCommandsTest, DeleteRemovesEveryMarkedFileAndSparesTheTestName) {
  drive_.Write("ABCDEFG.TMP", "the user's own");
  for (int i = 0; i < 300; ++i) drive_.Write("DEL" + std::to_string(i) + ".DAT", "x");
  ReadPanelEntries(state_.panel, "*.DAT", true);
  ASSERT_EQ(state_.panel.marked, 300);
  Press(screen::kBiosEnter);  // "Markierte Datei(en) löschen?": Ja
  DeleteMarkedFiles(state_);
  EXPECT_EQ(state_.panel.marked, 0);
  EXPECT_EQ(state_.panel.markedBytes, 0);
  EXPECT_TRUE(state_.reread);
  EXPECT_THAT(Names(ReadCurrent()), ElementsAre("SUB\\", "A.TXT", "ABCDEFG.TMP", "B.TXT"));
  EXPECT_EQ(drive_.Read("ABCDEFG.TMP"), "the user's own");
}

TEST_F(FileCommandsTest, DeleteAnsweredNoDeletesNothing) {
  ReadAndMark({"A.TXT"});
  Type("N");
  DeleteMarkedFiles(state_);
  EXPECT_TRUE(drive_.Exists("A.TXT"));
  EXPECT_EQ(state_.panel.marked, 1);
}

// A new name typed over the offer is taken in the current directory, at the root
// and below.
TEST_F(FileCommandsTest, RenameAtRootAndInSubdirectory) {
  ReadAndMark({});
  CursorTo("A.TXT");
  Type("NEU.TXT");
  Press(screen::kBiosEnter);
  RenameEntry(state_, false);
  EXPECT_FALSE(drive_.Exists("A.TXT"));
  EXPECT_EQ(drive_.Read("NEU.TXT"), "alpha");

  CursorTo("SUB\\");
  Type("UNTEN");
  Press(screen::kBiosEnter);
  RenameEntry(state_, true);
  EXPECT_EQ(drive_.Read("UNTEN/INNER.TXT"), "inner");
  EXPECT_TRUE(ReadIn().treeStale);

  ASSERT_EQ(dos::ChangeDirectory("C:\\UNTEN"), dos::kOk);
  ReadAndMark({});
  CursorTo("INNER.TXT");
  Type("X.TXT");
  Press(screen::kBiosEnter);
  RenameEntry(state_, false);
  EXPECT_EQ(drive_.Read("UNTEN/X.TXT"), "inner");
}

// The field offers the current directory with the entry's name; a name whose
// full form does not fit the 60 columns is offered alone, never cut.
TEST_F(FileCommandsTest, RenameOffersTheFullNameThatFitsTheField) {
  const std::string deep = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";
  drive_.Write("ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/LANGNAME.TXT", "long");
  struct Case {
    std::string directory, entry, offered;
  };
  for (const Case& c : std::vector<Case>{{"C:\\", "A.TXT", "C:\\A.TXT"},
                                         {"C:\\", "SUB\\", "C:\\SUB"},
                                         {"C:\\SUB", "INNER.TXT", "C:\\SUB\\INNER.TXT"},
                                         {deep, "LANGNAME.TXT", "LANGNAME.TXT"}}) {
    ASSERT_EQ(dos::ChangeDirectory(c.directory), dos::kOk);
    ReadAndMark({});
    CursorTo(c.entry);
    Press(screen::kBiosEscape);
    RenameEntry(state_, c.entry.ends_with('\\'));
    EXPECT_EQ(RowOf(Shown(), 23, 20, 79), PadRight(c.offered, 60)) << c.entry;
  }
  // Edited at its end, the offer renames in the directory it names.
  ASSERT_EQ(dos::ChangeDirectory("C:\\SUB"), dos::kOk);
  ReadAndMark({});
  CursorTo("INNER.TXT");
  Press(screen::kBiosEnd);
  Press(screen::kBiosBackspace, 3);
  Type("DOC");
  Press(screen::kBiosEnter);
  RenameEntry(state_, false);
  EXPECT_EQ(drive_.Read("SUB/INNER.DOC"), "inner");
  ASSERT_EQ(dos::ChangeDirectory(deep), dos::kOk);
  ReadAndMark({});
  CursorTo("LANGNAME.TXT");
  Type("KURZ.TXT");
  Press(screen::kBiosEnter);
  RenameEntry(state_, false);
  EXPECT_EQ(drive_.Read("ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/KURZ.TXT"), "long");
}

TEST_F(FileCommandsTest, RenameRefusesTheWrongKindAndProtectedFiles) {
  ::chmod(Host("B.TXT").c_str(), 0444);
  ReadAndMark({});
  CursorTo("SUB\\");
  RenameEntry(state_, false);  // a directory where a file is wanted: only a beep
  EXPECT_FALSE(state_.reread);
  CursorTo("B.TXT");
  keys->PushWhenWaiting(screen::kBiosEnter);
  RenameEntry(state_, false);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  EXPECT_TRUE(drive_.Exists("B.TXT"));
  EXPECT_FALSE(state_.reread);
}

TEST_F(FileCommandsTest, MakeAndRemoveDirectory) {
  ReadAndMark({});
  Type("NEU");
  Press(screen::kBiosEnter);
  ReadIn().treeStale = false;
  MakeDirectoryCommand(state_);
  EXPECT_TRUE(drive_.Exists("NEU"));
  EXPECT_TRUE(ReadIn().treeStale);

  state_.reread = false;
  Type("C");                  // "... von:"
  Press(screen::kBiosHome);
  Press(screen::kBiosDown);    // NEU, the first directory of the walk
  Press(screen::kBiosEnter);
  RemoveDirectoryCommand(state_);
  EXPECT_FALSE(drive_.Exists("NEU"));
  EXPECT_TRUE(state_.reread);
}

// A drive without its diskette gives its message and no tree: nothing to remove
// and no crash.
TEST_F(FileCommandsTest, RemoveDirectoryOnAnUnreadyDriveEndsQuietly) {
  dos::MountDrive(0, dos::MakeDirectoryDrive(Host("missing")));
  ScanDrives();
  Type("A");
  keys->PushWhenWaiting(screen::kBiosEnter);  // "Laufwerk nicht bereit!"
  RemoveDirectoryCommand(state_);
  EXPECT_FALSE(state_.reread);
  EXPECT_TRUE(drive_.Exists("SUB"));
}

TEST_F(FileCommandsTest, ChangeDirectoryRetriesOnlyWithoutTheTrailingBackslash) {
  drive_.MakeDirectory("SUBX");
  EXPECT_TRUE(ChangeDirectory(state_, "SUB\\"));
  EXPECT_EQ(CurrentDirectory(), "C:\\SUB");
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::kOk);
  // "SUBY" is no directory; cutting its last character would land in SUB.
  keys->PushWhenWaiting(screen::kBiosEnter);
  EXPECT_FALSE(ChangeDirectory(state_, "SUBY"));
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  keys->PushWhenWaiting(screen::kBiosEnter);
  EXPECT_FALSE(ChangeDirectory(state_, "A.TXT"));  // a file: the missing path's text
  EXPECT_EQ(CurrentDirectory(), "C:\\");
}

TEST_F(FileCommandsTest, ChangeDriveReadsAgainOnlyForAnotherDrive) {
  drive_.MakeDirectory("other");
  dos::MountDrive(3, dos::MakeDirectoryDrive(Host("other")));
  ScanDrives();
  state_.currentDrive = kDriveC;
  Type("C");
  EXPECT_FALSE(ChangeDrive(state_));
  Type("D");
  EXPECT_TRUE(ChangeDrive(state_));
  EXPECT_EQ(CurrentDirectory(), "D:\\");
}

// With one diskette drive B: names A: only while B: has no place of its own.
TEST_F(FileCommandsTest, TargetOnAMappedBStaysOnB) {
  drive_.MakeDirectory("bee");
  dos::MountDrive(1, dos::MakeDirectoryDrive(Host("bee")));
  ScanDrives();
  ReadIn().FloppyDriveCount = 1;
  Press(screen::kBiosEnter);
  const std::optional<std::string> target = ChooseTargetPath('B');
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(*target, "B:\\");
}

TEST_F(FileCommandsTest, NewMaskIsCompletedOrReset) {
  const struct {
    const char* typed;
    const char* mask;
  } cases[] = {{"*.TXT", "*.TXT"}, {"README", "README.*"}, {"A:\\X", "*.*"}};
  for (const auto& c : cases) {
    state_.panelMask = "*.*";
    Type(c.typed);
    Press(screen::kBiosEnter);
    NewMask(state_);
    EXPECT_EQ(state_.panelMask, c.mask) << c.typed;
  }
}

// F2 of a file-name dialog opens the file manager in select mode on the caller's
// mask; Enter on a file gives its full path back into the dialog.
TEST_F(FileCommandsTest, FileNameDialogPicksThroughTheSelectMode) {
  drive_.Write("KAT.DSD", "");
  Hooks().filePicker = [](const std::string& panelMask) { return FileManager(true, panelMask); };
  Press(F(2));
  Press(screen::kBiosDown);   // SUB\ first, then the one file that matches
  Press(screen::kBiosEnter);  // chosen in the picker
  Press(screen::kBiosEnter);  // taken in the dialog
  const std::string chosen = FileNameDialog(60, "Dateiname:", "", "*.DSD");
  Hooks().filePicker = nullptr;
  EXPECT_EQ(chosen, "C:\\KAT.DSD");
}

}  // namespace
}  // namespace karto::testing
