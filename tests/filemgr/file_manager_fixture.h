// The file manager's tests: a headless screen with a key queue, drive C: a fresh
// temporary folder (the current drive, at its root), the drive list scanned and the
// file manager's run-long settings and the menus' remembered choices back at their
// start values.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "screens/file_name_dialog.h"
#include "screens/menu_choices.h"
#include "filemgr/manager_state.h"
#include "platform/dos.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "tests/support/temp_drive.h"
#include "tests/ui/screen_fixture.h"
#include "ui/toolkit_state.h"

namespace karto::testing {

class FileManagerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_FALSE(drive_.path().empty());
    dos::SetCurrentDrive(kDriveC);
    ReadIn() = ReadInState{};
    MenuChoices() = MenuChoiceState{};
    ScanDrives();
    ManagerSettings() = FileManagerSettings{};
    Toolkit().soundOn = false;
  }
  void TearDown() override {
    ScreenTest::TearDown();
    for (uint8_t d = 0; d < 10; ++d)
      if (d != kDriveC) dos::MountDrive(d, nullptr);
    ClearDirectoryList();
    ReadIn().treeStale = true;
  }

  // Runs a shell command; the test fails when it does not succeed.
  static void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }

  // A panel of the current directory as the file manager reads it.
  static PanelList ReadCurrent(std::string_view mask = "*.*", bool markAll = false) {
    PanelList panel;
    ReadPanelEntries(panel, mask, markAll);
    SortPanel(panel, PanelSort::kName);
    return panel;
  }
  static std::vector<std::string> Names(const PanelList& panel) {
    std::vector<std::string> names;
    for (const PanelEntry& entry : panel.entries) names.push_back(entry.name);
    return names;
  }

  // Keys typed as ordinary characters, then one extended key after another.
  void Type(std::string_view text) { keys->PushText(text); }
  void Press(screen::BiosKey key) { keys->Push(key); }
  void Press(screen::BiosKey key, int times) {
    for (int i = 0; i < times; ++i) keys->Push(key);
  }
  static screen::BiosKey F(int n) { return screen::FunctionKey(n); }

  // What the screen showed on row 25 at any key wait so far.
  bool ShownOnKeyLine(std::string_view text) const {
    for (const screen::VideoMemory& video : keys->shown)
      if (RowOf(video, 25).find(text) != std::string::npos) return true;
    return false;
  }

  TempDrive drive_{"karto_filemgr", kDriveC};
  std::string Host(const std::string& relative) const { return drive_ / relative; }
};

}  // namespace karto::testing
