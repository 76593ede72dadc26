// The real karto in tmux: the file manager on a copy of the demo diskette. A user
// makes a directory, copies two files into it, renames one and deletes the other;
// the image stays sound for fsck.fat and a new read-in catalogues the change. Then
// the viewer and the search by mask on the same diskette.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/karto_fixture.h"
#include "tests/support/fat_tools.h"

namespace {

using namespace karto_e2e;

// Every file of the image ("::/NEU/NEU.DOC"), as mtools lists them.
std::vector<std::string> ImageFiles(const fs::path& image) {
  std::vector<std::string> files;
  const std::string listing = tmux_support::Run("MTOOLS_SKIP_CHECK=1 mdir -/ -a -b -i " +
                                                tmux_support::Quote(image.string()) + " ::");
  for (const std::string& line : tmux_support::Lines(listing))
    if (line.starts_with("::/") && !line.ends_with("/")) files.push_back(line);
  return files;
}

class FileManagerE2eTest : public DemoDisketteTest {
 protected:
  // "Datei", "Extra", "Dateimanager", then F6 to drive A:.
  void OpenFileManagerOnA() {
    TmuxSession& s = *session_;
    s.Keys("D");
    ASSERT_TRUE(s.WaitFor("Extra")) << s.Dump();
    s.Keys("E");
    ASSERT_TRUE(s.WaitFor("Dateimanager")) << s.Dump();
    s.Keys("D");
    ASSERT_TRUE(s.WaitFor("DATEIMANAGER")) << s.Dump();
    s.Keys("F6");
    ASSERT_TRUE(s.WaitFor("Wechseln nach")) << s.Dump();
    s.Keys("A");
    ASSERT_TRUE(s.WaitFor("LIESMICH.TXT")) << s.Dump();
  }
  // ESC in the panel: back in the "Datei" pull-down, which stays open without a
  // catalogue, and out of it.
  void LeaveFileManager() {
    TmuxSession& s = *session_;
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitFor("Anlegen")) << s.Dump();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  }
  // The key line of the panel, drawn again after every command.
  bool BackInPanel() const { return session_->WaitFor("F2-Zeigen F3/9-Verz."); }
};

TEST_F(FileManagerE2eTest, MakeCopyRenameDeleteOnTheDemoImage) {
  const std::size_t filesBefore = ImageFiles(image_).size();
  TmuxSession& s = StartDesktop();
  OpenFileManagerOnA();

  s.Keys("M-v");  // "Verzeichnisse", "Anlegen"
  ASSERT_TRUE(s.WaitFor("Umbenennen")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(s.WaitFor("Verzeichnisname:")) << s.Dump();
  s.Text("NEU");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("NEU\\")) << s.Dump();

  s.Text("l");  // type-ahead to LIESMICH.TXT, marked
  s.Keys("Enter");
  s.Text("k");  // and KARTO.DOC
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Mark.Dat.  :               2")) << s.Dump();
  s.Keys("IC");  // Ins: copy
  ASSERT_TRUE(s.WaitFor("ZIEL-Laufwerk:")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(s.WaitFor("Auswahl  ESC-Abbruch")) << s.Dump();
  s.Keys("End");  // NEU, the last directory of the walk
  ASSERT_TRUE(s.WaitFor("A:\\NEU ")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Mit Best")) << s.Dump();
  s.Keys("N");
  ASSERT_TRUE(BackInPanel()) << s.Dump();

  s.Keys("Home");  // ARCHIVE\, then NEU\ .
  s.Keys("Down");
  s.Keys("F3");
  ASSERT_TRUE(s.WaitFor("..\\")) << s.Dump();
  ASSERT_TRUE(s.WaitFor("KARTO   .DOC")) << s.Dump();

  s.Text("k");
  s.Keys("M-d");  // "Dateien", "Umbenennen"
  ASSERT_TRUE(s.WaitFor("Verschieben")) << s.Dump();
  s.Keys("U");
  ASSERT_TRUE(s.WaitFor("Neuer Name:")) << s.Dump();
  s.Text("NEU.DOC");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("NEU     .DOC")) << s.Dump();

  s.Text("l");
  s.Keys("Enter");
  s.Keys("DC");  // Del
  ASSERT_TRUE(s.WaitFor("Markierte Datei(en) l")) << s.Dump();
  s.Keys("J");
  ASSERT_TRUE(BackInPanel()) << s.Dump();
  ASSERT_TRUE(tmux_support::Poll(20, [&] { return s.Dump().find("LIESMICH") == std::string::npos; }))
      << s.Dump();
  LeaveFileManager();
  ASSERT_EQ(Quit(), 0);

  EXPECT_EQ(karto::testing::Joined(karto::testing::FsckComplaints(image_.string())), "");
  const std::vector<std::string> files = ImageFiles(image_);
  EXPECT_EQ(files.size(), filesBefore + 1);
  EXPECT_NE(std::find(files.begin(), files.end(), "::/NEU/NEU.DOC"), files.end());
  EXPECT_EQ(std::find(files.begin(), files.end(), "::/NEU/LIESMICH.TXT"), files.end());
  EXPECT_EQ(tmux_support::Run("MTOOLS_SKIP_CHECK=1 mtype -i " + tmux_support::Quote(image_.string()) +
                              " ::/NEU/NEU.DOC"),
            tmux_support::Run("MTOOLS_SKIP_CHECK=1 mtype -i " + tmux_support::Quote(image_.string()) +
                              " ::/KARTO.DOC"));

  // A new read-in, archives kept as plain files, counts every file the image holds.
  TmuxSession& again = StartDesktop();
  CreateCatalogue("C:\\KAT\\NACHHER");
  ASSERT_TRUE(again.WaitForRow(24, StatusRow("NACHHER", 0, 0))) << again.Dump();
  again.Keys("I");
  ASSERT_TRUE(again.WaitFor("Einlesen")) << again.Dump();
  again.Keys("E");
  ASSERT_TRUE(again.WaitFor("von Laufwerk")) << again.Dump();
  again.Keys("A");
  ASSERT_TRUE(again.WaitFor("Diskettendaten:")) << again.Dump();
  again.Keys("F2");
  const std::string counted = StatusRow("NACHHER", 1, static_cast<int>(files.size()));
  ASSERT_TRUE(tmux_support::Poll(60, [&] {
    const std::vector<std::string> rows = again.Rows();
    if (rows.size() > 24 && rows[24] == counted) return true;
    if (again.Dump().find("Archiv auslesen?") != std::string::npos) again.Keys("N");
    return false;
  })) << again.Dump();
}

TEST_F(FileManagerE2eTest, ViewAndFindOnTheDemoImage) {
  TmuxSession& s = StartDesktop();
  OpenFileManagerOnA();

  s.Text("l");
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("Willkommen bei KARTO!")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(BackInPanel()) << s.Dump();

  s.Keys("F7");
  ASSERT_TRUE(s.WaitFor("auf Laufwerk:")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(s.WaitFor("Suchmaske:")) << s.Dump();
  s.Text("*.TXT");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("LIESMICH.TXT")) << s.Dump();  // the root's hit
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("BRIEF1  .TXT")) << s.Dump();   // A:\TEXTE
  ASSERT_TRUE(s.WaitFor("A:\\TEXTE")) << s.Dump();
  s.Keys("F3");  // into A:\TEXTE
  ASSERT_TRUE(s.WaitFor("Verzeichnis: \\TEXTE")) << s.Dump();
  LeaveFileManager();
  ASSERT_EQ(Quit(), 0);
}

}  // namespace
