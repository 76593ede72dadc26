// The file manager's menus: "Aufruf" offered for programs only, starting them
// through the launch hook, and the sort menu.
#include <sys/stat.h>

#include "filemgr/manager_menus.h"
#include "screens/program_hooks.h"
#include "tests/filemgr/file_manager_fixture.h"

namespace karto::testing {
namespace {

class ManagerMenusTest : public FileManagerTest {
 protected:
  void TearDown() override {
    Hooks().launchProgram = nullptr;
    FileManagerTest::TearDown();
  }
  FileManagerState state_;
};

TEST_F(ManagerMenusTest, AufrufIsOfferedForProgramsAndStartsThem) {
  drive_.Write("SPIEL.EXE", "MZ");
  drive_.Write("START.BAT", "@echo off");
  drive_.Write("run.sh", "#!/bin/sh\n");
  ::chmod(Host("run.sh").c_str(), 0755);
  drive_.Write("TEXT.TXT", "no program");
  drive_.Write("plain.sh", "#!/bin/sh\n");  // without the execute bit
  drive_.Write("langername.exe", "MZ");      // shown by its alias
  std::string launched;
  Hooks().launchProgram = [&launched](const std::string& name) { launched = name; };
  const struct {
    const char* name;
    bool offered;
  } cases[] = {{"SPIEL.EXE", true}, {"START.BAT", true}, {"RUN.SH", true},
               {"TEXT.TXT", false}, {"PLAIN.SH", false}, {"LANGER~1.EXE", true}};
  for (const auto& c : cases) {
    ReadPanelEntries(state_.panel, "*.*", false);
    state_.panel.cursor = state_.panel.FindName(c.name);
    ASSERT_LT(state_.panel.cursor, state_.panel.entries.size()) << c.name;
    launched.clear();
    Type("A");                   // "Aufruf", when there is one
    Press(screen::kBiosEscape);  // otherwise the menu is left
    RunManagerMenu(state_, 3);
    keys->FlushKeys();
    EXPECT_EQ(launched, c.offered ? std::string("C:\\") + c.name : "") << c.name;
    // The name stands in the menu as it is: a "~" in it is no hot-key mark.
    const std::string entry = RowOf(keys->shown.back(), 6, 27, 50);
    EXPECT_EQ(entry.find(std::string("Aufruf: ") + c.name) != std::string::npos, c.offered) << entry;
  }
}

TEST_F(ManagerMenusTest, SortMenuResortsWithoutReading) {
  drive_.Write("B.TXT", "1");
  drive_.Write("A.DOC", "22");
  ReadPanelEntries(state_.panel, "*.*", false);
  SortPanel(state_.panel, PanelSort::kName);
  ASSERT_EQ(state_.panel.entries[0].name, "A.DOC");
  drive_.Write("C.TXT", "not read");
  Type("G");  // Größe
  SortMenu(state_, "Sortiert:");
  EXPECT_EQ(ManagerSettings().sort, PanelSort::kSize);
  ASSERT_EQ(state_.panel.entries.size(), 2u);
  EXPECT_EQ(state_.panel.entries[0].name, "B.TXT");
  EXPECT_EQ(ManagerSettings().menuItems[3], 3);  // offered first next time
}

}  // namespace
}  // namespace karto::testing
