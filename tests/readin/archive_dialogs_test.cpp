// The archive setting, the archive question during a read-in and the archive view.
#include "platform/cp437.h"
#include "readin/archive_dialogs.h"
#include "readin/delete_diskette.h"
#include "readin/read_in.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/config_record.h"
#include "tests/readin/read_in_fixture.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

// Each test queues its keys on screen_ before it calls the dialog, then checks the screens
// recorded in screen_->waits. The whole key sequence must therefore be planned ahead.
class ArchiveDialogs : public testing::ReadInTest {
 protected:
  void FillList(int members) {
    ReadIn().archiveDisplayList.Clear();
    // Members go in from the highest number down, yet the view is expected to show M01 at the top,
    // so display order is not insertion order.
    for (int n = members; n >= 1; --n) {
      const std::string name = "M" + std::string(n < 10 ? "0" : "") + std::to_string(n);
      ReadIn().archiveDisplayList.Insert({name, "TXT", 1000 * n, testing::DosStamp(1994, 3, 15, 12, 30, 42), "A.ZIP", ""});
    }
  }
  // A diskette holding one ZIP of two members and one plain file.
  void ImageWithZip(const std::string& zipName, const std::string& command) {
    // The label has to stay ARCHIV, because the tests remove the diskette again by that name.
    Format(720, "ARCHIV");
    Put("/PLAIN.TXT", "p");
    testing::ScratchDir work;
    work.Write("ONE.TXT", "1");
    work.Write("TWO.TXT", "22");
    // The command runs beside ONE.TXT and TWO.TXT and must leave a file called zipName there for
    // mcopy to put into the image's root.
    work.Run(command);
    Shell("mcopy -m -i '" + Image() + "' '" + (work / zipName) + "' ::/" + zipName);
    MountImage();
  }
  std::vector<std::string> Catalogued() {
    std::vector<std::string> names;
    // A member reads "ONE.TXT in PACK.ZIP" and a plain file "PLAIN.TXT", so one string comparison
    // also shows whether an archive was opened.
    for (const FileRecord& f : FileRecords())
      names.push_back(f.fileName + "." + f.extension + (f.archiveName.empty() ? "" : " in " + f.archiveName));
    // Deleted diskettes leave free records that are taken again, so the record
    // order is not the order of writing here.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ArchiveDialogs, ParametersChangeOnlyWithEnterAndF2) {
  struct Case {
    std::vector<screen::BiosKey> keys;
    uint8_t result;
  };
  // The bar starts on row 13 although ArchiveAsk is set: Enter at once picks ArchiveAll, one Down
  // first picks ArchiveNone. In the fourth case Up wraps to row 15, Enter picks ArchiveAsk, and
  // the Down after it moves only the bar.
  const Case cases[] = {
      {{screen::kBiosDown, screen::kBiosDown, kF2Key}, ArchiveAsk},          // the bar alone changes nothing
      {{screen::kBiosEnter, screen::kBiosEscape}, ArchiveAsk},                  // ESC keeps the old mode
      {{screen::kBiosDown, screen::kBiosEnter, kF2Key}, ArchiveNone},
      {{screen::kBiosUp, screen::kBiosEnter, screen::kBiosDown, kF2Key}, ArchiveAsk},    // the bar wraps from 13 to 15
      {{screen::kBiosEnter, kF2Key}, ArchiveAll},
  };
  for (const Case& c : cases) {
    // The running mode and the stored one are both reset, since a case ending with F2 changes them
    // for the next.
    Settings().ArchiveMode = ArchiveAsk;
    Settings().configRecord.archiveMode = ArchiveAsk;
    for (auto key : c.keys) screen_->Key(key);
    EXPECT_EQ(ArchiveParameters(), c.result);
    // Only F2 may carry the choice into the config record; after ESC the record must still hold
    // ArchiveAsk.
    const uint8_t stored = c.keys.back() == kF2Key ? c.result : uint8_t{ArchiveAsk};
    EXPECT_EQ(Settings().configRecord.archiveMode, stored);
  }
  // The mark stands at column 13 of the selected mode's row.
  const auto& last = screen_->waits.back();
  // The last case chose ArchiveAll, so row 13 is marked. Offset 11 counts from zero: the three
  // characters fill columns 12 to 14, with the mark in the middle.
  EXPECT_EQ(last.Row(13).substr(11, 3), "(\x07)");
  EXPECT_EQ(last.Row(15).substr(11, 3), "( )");
}

TEST_F(ArchiveDialogs, ViewScrollsOnlyWhenMoreThanFifteen) {
  // The window shows 15 members on rows 6 to 20, so 16 is the smallest list that scrolls, and by
  // one row only.
  FillList(16);
  screen_->Keys({screen::kBiosDown, screen::kBiosDown, screen::kBiosHome, screen::kBiosEnter});
  EXPECT_EQ(ArchiveView("A.ZIP"), 1);
  // One screen is recorded per key, before that key acts: waits[1] shows the effect of the first
  // Down, waits[3] that of Home.
  ASSERT_EQ(screen_->waits.size(), 4u);
  EXPECT_NE(screen_->waits[0].Row(6).find("M01     .TXT     1.000  15.03.94 12:30"), std::string::npos)
      << screen_->waits[0].screen;
  EXPECT_NE(screen_->waits[0].Row(4).find("Archivdatei : A.ZIP"), std::string::npos);
  EXPECT_NE(screen_->waits[0].Row(4).find("Dateien : 16"), std::string::npos);
  EXPECT_NE(screen_->waits[1].Row(20).find("M16"), std::string::npos) << screen_->waits[1].screen;
  EXPECT_NE(screen_->waits[2].Row(20).find("M16"), std::string::npos);  // no further
  EXPECT_NE(screen_->waits[3].Row(6).find("M01"), std::string::npos);   // Home
  // The view empties the list on return, so it must be refilled before the next call; the last
  // call below relies on it being empty.
  EXPECT_TRUE(ReadIn().archiveDisplayList.Empty());

  FillList(15);
  screen_->Keys({screen::kBiosDown, screen::kBiosEscape});
  EXPECT_EQ(ArchiveView("A.ZIP"), 0);
  EXPECT_NE(screen_->waits.back().Row(6).find("M01"), std::string::npos);
  EXPECT_EQ(ArchiveView("A.ZIP"), 0);  // empty list: no window, no key
}

TEST_F(ArchiveDialogs, ArchiveQuestionDecidesWhatIsCatalogued) {
  struct Case {
    std::vector<screen::BiosKey> keys;  // after the drive and before the form's F2
    std::vector<std::string> expected;
  };
  // Both lists are in sorted order to match Catalogued(). Once members are read, the ZIP itself
  // has no entry of its own.
  const std::vector<std::string> members = {"ONE.TXT in PACK.ZIP", "PLAIN.TXT", "TWO.TXT in PACK.ZIP"};
  const std::vector<std::string> plain = {"PACK.ZIP", "PLAIN.TXT"};
  // After L the archive view decides: Enter, for which ArchiveView returns 1, reads the members,
  // and ESC, which returns 0, leaves the ZIP a plain file.
  const Case cases[] = {
      {{Letter('J')}, members},
      {{Letter('N')}, plain},
      {{Letter('L'), screen::kBiosEnter}, members},  // listed first, then read
      {{Letter('L'), screen::kBiosEscape}, plain},      // listed, not read
      {{Letter('A')}, {}},               // the read-in stops, nothing stays
  };
  Settings().ArchiveMode = ArchiveAsk;
  for (const Case& c : cases) {
    ImageWithZip("PACK.ZIP", "zip -X PACK.ZIP ONE.TXT TWO.TXT");
    screen_->Keys({Letter('A'), kF2Key});
    for (auto key : c.keys) screen_->Key(key);
    ReadInDiskette();
    EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
    EXPECT_EQ(Catalogued(), c.expected) << screen_->History();
    // The next case formats a diskette with the same label and expects only its own files. After A
    // nothing was catalogued, so there is nothing to delete.
    if (!c.expected.empty()) {
      ASSERT_TRUE(DeleteDiskette("ARCHIV", false));
    }
  }
}

TEST_F(ArchiveDialogs, ArchivesThatCannotBeReadArePlainFiles) {
  struct Case {
    const char* name;
    const char* command;
    bool message;
  };
  // EMPTY.ZIP is a bare end record: 4 signature bytes and eighteen "0" digits turned into zero
  // bytes, 22 in all. Having no members is no error, while the wrong signature of FAKE.ZIP brings
  // the message.
  const Case cases[] = {
      {"EMPTY.ZIP", "printf 'PK\\005\\006%018d' 0 | tr 0 '\\000' > EMPTY.ZIP", false},
      {"FAKE.ZIP", "printf 'ZOX not a zip' > FAKE.ZIP", true},
      // Cut inside the main header: no member at all, so no member list either.
      {"CUT.ARJ", "arj a -y -2d FULL.ARJ ONE.TXT TWO.TXT && head -c 30 FULL.ARJ > CUT.ARJ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageWithZip(c.name, c.command);
    screen_->waits.clear();
    screen_->Keys({Letter('A'), kF2Key});
    // Enter is queued only where the message waits for it; otherwise it would be left over and
    // fail the KeysLeft check.
    if (c.message) screen_->Key(screen::kBiosEnter);
    ReadInDiskette();
    EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
    EXPECT_EQ(screen_->Showed("Kann Archivdatei nicht lesen!"), c.message);
    EXPECT_EQ(Catalogued(), (std::vector<std::string>{std::string(c.name), "PLAIN.TXT"}));
    ASSERT_TRUE(DeleteDiskette("ARCHIV", false));
  }
}

// No answer is queued after F2, because this mode must not ask about the archive.
TEST_F(ArchiveDialogs, WithArchiveNoneEveryArchiveIsOneFile) {
  Settings().ArchiveMode = ArchiveNone;
  ImageWithZip("PACK.ZIP", "zip -X PACK.ZIP ONE.TXT TWO.TXT");
  screen_->Keys({Letter('A'), kF2Key});
  ReadInDiskette();
  EXPECT_EQ(Catalogued(), (std::vector<std::string>{"PACK.ZIP", "PLAIN.TXT"}));
  // The ZIP counts as one file beside PLAIN.TXT; counting its two members instead would give 3.
  EXPECT_EQ(DiskRecords().at(0).fileCount, 2);
}

}  // namespace
}  // namespace karto
