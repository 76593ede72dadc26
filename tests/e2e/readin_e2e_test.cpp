// The real karto in tmux reads the demo diskette into a new catalogue, answering
// the archive question each way: members read (at once or after viewing them) or
// archives kept as plain files; the progress window, the status line and the
// stored catalogue follow, and the diskette stays as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>
#include <utility>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;

// What the demo diskette holds, as mtools lists it (hidden files included).
struct DiskContents {
  int files = 0;
  std::set<std::string> archives;  // names like "QUELLEN.ZIP"
};

DiskContents ListImage(const fs::path& image) {
  DiskContents contents;
  const std::string listing = tmux_support::Run("MTOOLS_SKIP_CHECK=1 mdir -/ -a -b -i " +
                                                tmux_support::Quote(image.string()) + " ::");
  for (const std::string& line : tmux_support::Lines(listing)) {
    if (!line.starts_with("::/") || line.ends_with("/")) continue;
    ++contents.files;
    const std::string name = line.substr(line.rfind('/') + 1);
    const std::string extension = name.substr(name.find('.') + 1);
    if (extension == "ZIP" || extension == "ARJ" || extension == "ARC" || extension == "LZH")
      contents.archives.insert(name);
  }
  return contents;
}

// The members the demo image's build script packs into each archive.
int MembersOf(const std::string& archive) {
  const std::pair<const char*, int> members[] = {
      {"QUELLEN.ZIP", 2}, {"TEXTE.ARJ", 2}, {"BRIEFE.ARC", 2}, {"LISTE.LZH", 1}};
  for (const auto& [name, count] : members)
    if (archive == name) return count;
  ADD_FAILURE() << "unknown archive " << archive;
  return 0;
}

// The text without its blanks: the progress window pads names to "NAME    .EXT".
std::string Unpadded(const std::string& text) {
  std::string compact;
  for (char c : text)
    if (c != ' ') compact += c;
  return compact;
}

class ReadInTest : public DemoDisketteTest {
 protected:
  // "Diskette", "Einlesen" from A:, the diskette data accepted as they stand.
  void StartReadIn() {
    TmuxSession& s = *session_;
    s.Keys("I");
    ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
    s.Keys("E");
    ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
    s.Keys("A");
    ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
    s.Keys("F2");
  }
};

// How every archive question of a read-in is answered: the key for "Archiv
// auslesen?" and, after "Inhalt auflisten", the key for the view of the members.
struct Answer {
  const char* question;
  const char* view;  // nullptr: no view follows
  bool membersRead;
};

// Answers every archive question of the read-in running in `s` until the status
// line counts the diskette; the names asked about, as "NAME.EXT".
std::set<std::string> AnswerArchiveQuestions(const TmuxSession& s, const Answer& answer) {
  std::set<std::string> asked;
  int lastCount = 0;
  for (;;) {
    // A capture can catch the terminal half redrawn: a question counts once two
    // captures in a row agree and the question's key line, drawn last, is there.
    std::vector<std::string> rows, previous;
    std::string current;
    const bool seen = tmux_support::Poll(60, [&] {
      previous = std::exchange(rows, s.Rows());
      if (rows.size() < 26) return false;
      if (rows[24].find("Disketten:     1") != std::string::npos) return true;
      if (rows != previous || rows[25].find("-Auswahl  ESC-Abbruch") == std::string::npos)
        return false;
      bool open = false;
      for (const std::string& row : rows)
        open = open || row.find("Archiv auslesen?") != std::string::npos;
      current = Unpadded(rows[17].substr(22, 40));
      return open && !current.empty() && !asked.contains(current);
    });
    EXPECT_TRUE(seen) << s.Dump();
    if (!seen || rows[24].find("Disketten:     1") != std::string::npos) return asked;
    // The progress window names the archive; its file counter has gone up since
    // the question before.
    EXPECT_NE(rows[13].find("Beim Einlesen von Laufwerk  A"), std::string::npos) << s.Dump();
    EXPECT_EQ(Unpadded(rows[16].substr(22, 47)), "A:\\ARCHIVE") << s.Dump();
    const int count = std::atoi(rows[15].substr(22, 10).c_str());
    EXPECT_GT(count, lastCount) << s.Dump();
    lastCount = count;
    asked.insert(current);
    s.Keys(answer.question);
    if (answer.view == nullptr) continue;
    const std::string heading = "Dateien : " + std::to_string(MembersOf(current));
    EXPECT_TRUE(s.WaitFor("ARCHIV-ANZEIGE")) << s.Dump();
    EXPECT_TRUE(s.WaitFor(heading)) << current << "\n" << s.Dump();
    s.Keys(answer.view);
  }
}

TEST_F(ReadInTest, TheArchiveQuestionDecidesWhetherMembersAreCatalogued) {
  const DiskContents disk = ListImage(image_);
  const std::string original = ReadFile(image_);
  ASSERT_GT(disk.files, 0);
  ASSERT_FALSE(disk.archives.empty()) << "the demo image was built without archives";
  int members = 0;
  for (const std::string& archive : disk.archives) members += MembersOf(archive);
  const int withMembers = disk.files - static_cast<int>(disk.archives.size()) + members;
  ASSERT_NE(withMembers, disk.files);

  const Answer answers[] = {
      {"J", nullptr, true},    // "Ja"
      {"N", nullptr, false},   // "Nein"
      {"L", "Enter", true},    // "Inhalt auflisten", "Auslesen"
      {"L", "Escape", false},  // "Inhalt auflisten", "Nicht auslesen"
  };
  int run = 0;
  for (const Answer& answer : answers) {
    const std::string name = "KAT" + std::to_string(++run);
    SCOPED_TRACE(name);
    const int catalogued = answer.membersRead ? withMembers : disk.files;
    TmuxSession& s = StartDesktop();
    CreateCatalogue("C:\\KAT\\" + name);
    ASSERT_TRUE(s.WaitForRow(24, StatusRow(name, 0, 0))) << s.Dump();

    StartReadIn();
    EXPECT_EQ(AnswerArchiveQuestions(s, answer), disk.archives);
    ASSERT_TRUE(s.WaitForRow(24, StatusRow(name, 1, catalogued))) << s.Dump();
    AnswerLabelQuestion("N");
    // Back in the Diskette pull-down.
    ASSERT_TRUE(s.WaitForRow(4, std::string(8, '\xB1') + "\xB3 Dateien zeigen")) << s.Dump();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
    ASSERT_EQ(Quit(), 0);

    // What was stored: the same counts after opening it again, and sound files.
    TmuxSession& again = StartDesktop();
    OpenCatalogue("C:\\KAT\\" + name);
    EXPECT_TRUE(again.WaitForRow(24, StatusRow(name, 1, catalogued))) << again.Dump();
    ASSERT_EQ(Quit(), 0);
    for (const char* extension : {".DSD", ".DFD"}) {
      const CheckResult check = CheckStructure(root_ / "c" / "KAT" / (name + extension));
      EXPECT_EQ(check.status, 0) << extension << "\n" << check.output;
    }
    EXPECT_TRUE(ReadFile(image_) == original) << "the read-in changed the diskette";
  }
}

// The demo diskette zipped, as ImageDisk and as TeleDisk: mapped to A: like the
// image itself, it reads in with the same counts, and the packed file stays as it was.
TEST_F(ReadInTest, APackedDisketteReadsInLikeTheImage) {
  const DiskContents disk = ListImage(image_);
  const fs::path raw = image_;
  const struct {
    const char* name;
    const char* command;  // {raw} → {packed}
  } packings[] = {
      {"ZIP", "zip -q -j -X {packed} {raw}"},
      {"IMD", "dsktrans -itype raw -otype imd {raw} {packed}"},
      {"TD0", "dsktrans -itype raw -otype tele {raw} {packed}"},
  };
  for (const auto& packing : packings) {
    SCOPED_TRACE(packing.name);
    image_ = root_ / (std::string("demo.") + packing.name);
    std::string command = packing.command;
    command.replace(command.find("{raw}"), 5, tmux_support::Quote(raw.string()));
    command.replace(command.find("{packed}"), 8, tmux_support::Quote(image_.string()));
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    MapDemoDrives();
    const std::string packed = ReadFile(image_);
    const std::string name = std::string("P") + packing.name;
    TmuxSession& s = StartDesktop();
    CreateCatalogue("C:\\KAT\\" + name);
    ASSERT_TRUE(s.WaitForRow(24, StatusRow(name, 0, 0))) << s.Dump();
    StartReadIn();
    EXPECT_EQ(AnswerArchiveQuestions(s, {"N", nullptr, false}), disk.archives);
    ASSERT_TRUE(s.WaitForRow(24, StatusRow(name, 1, disk.files))) << s.Dump();
    AnswerLabelQuestion("N");
    ASSERT_TRUE(s.WaitForRow(4, std::string(8, '\xB1') + "\xB3 Dateien zeigen")) << s.Dump();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
    ASSERT_EQ(Quit(), 0);
    EXPECT_TRUE(ReadFile(image_) == packed) << "the read-in changed the packed diskette";
  }
}

// A zip of several diskettes is no one diskette: KARTO names what it holds at start.
TEST_F(ReadInTest, AZipOfSeveralDiskettesIsNamedAtStart) {
  fs::copy_file(image_, root_ / "DISK1.IMG");
  fs::copy_file(image_, root_ / "DISK2.IMG");
  const std::string zip = "cd " + tmux_support::Quote(root_.string()) + " && zip -q -X SET.ZIP DISK1.IMG DISK2.IMG";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  MapDemoDrives("B: " + (root_ / "SET.ZIP").string() + "\n");
  TmuxSession& s = Start();
  ASSERT_TRUE(s.WaitFor("B: ZIP mit mehreren Images: DISK1.IMG, DISK2.IMG")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Disketten:     0")) << s.Dump();
  EXPECT_EQ(Quit(), 0);
}

// "Einlesen abbrechen" at the first archive question: nothing of the diskette
// stays in the catalogue, on the screen or on disk.
TEST_F(ReadInTest, StoppingAtTheArchiveQuestionLeavesNothingOfTheDiskette) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\STOP");
  ASSERT_TRUE(s.WaitForRow(24, StatusRow("STOP", 0, 0))) << s.Dump();
  StartReadIn();
  ASSERT_TRUE(s.WaitFor("Archiv auslesen?", 60)) << s.Dump();
  ASSERT_TRUE(s.WaitFor("Beim Einlesen von Laufwerk")) << s.Dump();
  s.Keys("A");
  ASSERT_TRUE(tmux_support::Poll(60, [&] {
    const std::string screen = s.Dump();
    return screen.find("Beim Einlesen") == std::string::npos &&
           screen.find("Dateien zeigen") != std::string::npos;
  })) << s.Dump();
  EXPECT_TRUE(s.WaitForRow(24, StatusRow("STOP", 0, 0))) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  ASSERT_EQ(Quit(), 0);

  TmuxSession& again = StartDesktop();
  OpenCatalogue("C:\\KAT\\STOP");
  EXPECT_TRUE(again.WaitForRow(24, StatusRow("STOP", 0, 0))) << again.Dump();
  ASSERT_EQ(Quit(), 0);
  for (const char* extension : {".DSD", ".DFD"}) {
    const CheckResult check =
        CheckStructure(root_ / "c" / "KAT" / (std::string("STOP") + extension));
    EXPECT_EQ(check.status, 0) << extension << "\n" << check.output;
  }
}

// Closing the terminal in the middle of a read-in: KARTO abandons it as ESC would,
// closes the catalogue and ends in order. The catalogue opens afterwards without a
// rebuild and holds no part of that diskette.
TEST_F(ReadInTest, HangUpDuringAReadInEndsInOrderAndLeavesNothingOfTheDiskette) {
  TmuxSession& s = StartDesktop();
  CreateCatalogue("C:\\KAT\\HUP");
  ASSERT_TRUE(s.WaitForRow(24, StatusRow("HUP", 0, 0))) << s.Dump();
  fs::remove(ConfigFile());
  StartReadIn();
  ASSERT_TRUE(s.WaitFor("Archiv auslesen?", 60)) << s.Dump();
  const pid_t pid = std::stoi(ReadFile(root_ / "work" / "karto.pid"));
  ASSERT_GT(pid, 1);
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Dump();
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_EQ(ReadFile(root_ / "work" / "stty.after"), ReadFile(root_ / "work" / "stty.before"));
  EXPECT_TRUE(fs::exists(ConfigFile())) << "the configuration is written";
  for (const char* extension : {".DSD", ".DFD"}) {
    const CheckResult check = CheckStructure(root_ / "c" / "KAT" / (std::string("HUP") + extension));
    EXPECT_EQ(check.status, 0) << extension << "\n" << check.output;
  }

  TmuxSession& again = StartDesktop();
  OpenCatalogue("C:\\KAT\\HUP");
  EXPECT_TRUE(again.WaitForRow(24, StatusRow("HUP", 0, 0))) << again.Dump();
  ASSERT_EQ(Quit(), 0);
}

// Creating a catalogue under the name of a filled one asks first: "Nein" keeps
// it as it was, "Ja" makes it new and empty.
TEST_F(ReadInTest, CreatingOverAFilledCatalogueAsksFirst) {
  const DiskContents disk = ListImage(image_);
  TmuxSession& first = StartDesktop();
  CreateCatalogue("C:\\KAT\\VOLL");
  ASSERT_TRUE(first.WaitForRow(24, StatusRow("VOLL", 0, 0))) << first.Dump();
  StartReadIn();
  EXPECT_EQ(AnswerArchiveQuestions(first, {"N", nullptr, false}), disk.archives);
  ASSERT_TRUE(first.WaitForRow(24, StatusRow("VOLL", 1, disk.files))) << first.Dump();
  AnswerLabelQuestion("N");
  first.Keys("Escape");
  ASSERT_TRUE(first.WaitForRow(3, std::string(80, '\xB1'))) << first.Dump();
  ASSERT_EQ(Quit(), 0);

  // Each answer is judged by what a new start finds in the catalogue.
  const struct {
    const char* answer;
    bool pullDownStays;  // no catalogue open afterwards
    int disks, files;
  } cases[] = {{"N", true, 1, disk.files}, {"J", false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TmuxSession& s = StartDesktop();
    CreateCatalogue("C:\\KAT\\VOLL");
    ASSERT_TRUE(s.WaitForDump("Katalog »VOLL« überschreiben?")) << s.Dump();
    s.Keys(c.answer);
    ASSERT_TRUE(tmux_support::Poll(20, [&] {
      return s.Dump().find("überschreiben?") == std::string::npos;
    })) << s.Dump();
    // Without a catalogue open afterwards the Datei pull-down stays for another try.
    if (c.pullDownStays) s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
    ASSERT_EQ(Quit(), 0);
    TmuxSession& again = StartDesktop();
    OpenCatalogue("C:\\KAT\\VOLL");
    EXPECT_TRUE(again.WaitForRow(24, StatusRow("VOLL", c.disks, c.files))) << again.Dump();
    ASSERT_EQ(Quit(), 0);
    for (const char* extension : {".DSD", ".DFD"}) {
      const CheckResult check =
          CheckStructure(root_ / "c" / "KAT" / (std::string("VOLL") + extension));
      EXPECT_EQ(check.status, 0) << extension << "\n" << check.output;
    }
  }
}

}  // namespace
