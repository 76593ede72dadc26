// The pick list of descriptions: the ring of ten, the case-blind duplicates and
// the choosing window with its keys.
#include "browse/pick_list.h"

#include <string>
#include <vector>

#include "screens/help_contexts.h"
#include "tests/browse/browse_fixture.h"
#include "ui/messages.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

class PickListTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    InitPickList();
  }
  void TearDown() override {
    ReleasePickList();
    BrowseTest::TearDown();
  }

  // The entries the choosing window shows, top to bottom (opened and left with ESC).
  std::vector<std::string> ShownEntries() {
    screen_->waits.clear();
    screen_->Key(screen::kBiosEscape);
    std::string text = "unchanged";
    EXPECT_FALSE(PickFromList(text));
    EXPECT_EQ(text, "unchanged");
    std::vector<std::string> entries;
    for (int row = 11; row <= 20; ++row) {
      const std::string shown = Trim(At(0, 16, row, 60));
      const auto first = static_cast<unsigned char>(shown.empty() ? ' ' : shown[0]);
      if (first >= 0xB0 && first <= 0xDF) break;  // the bottom line of the frame
      entries.push_back(shown);
    }
    return entries;
  }
};

TEST_F(PickListTest, TheEleventhDescriptionTakesThePlaceOfTheFirst) {
  EXPECT_FALSE(PickListHasEntries());
  std::vector<std::string> expected;
  for (int i = 1; i <= 10; ++i) {
    AddToPickList("Beschreibung " + std::to_string(i));
    expected.push_back("Beschreibung " + std::to_string(i));
  }
  EXPECT_TRUE(PickListHasEntries());
  EXPECT_EQ(ShownEntries(), expected);

  AddToPickList("Beschreibung 11");
  expected[0] = "Beschreibung 11";
  EXPECT_EQ(ShownEntries(), expected);
  // The ring goes on with the next oldest, and wraps after the tenth slot.
  for (int i = 12; i <= 21; ++i) {
    AddToPickList("Beschreibung " + std::to_string(i));
    expected[static_cast<std::size_t>((i - 11) % 10)] = "Beschreibung " + std::to_string(i);
  }
  EXPECT_EQ(ShownEntries(), expected);
}

TEST_F(PickListTest, StoresADescriptionOnceWhateverItsCaseAndNeverAnEmptyOne) {
  const struct {
    const char* first;
    const char* again;
  } cases[] = {
      {"Brief an Müller", "BRIEF AN MÜLLER"},
      {"Spiele für Kinder", "spiele FÜR kinder"},
      {"Ärger mit Öl", "äRGER MIT öL"},
      {"Grafik", "Grafik"},
  };
  for (const auto& c : cases) {
    InitPickList();
    AddToPickList(cp437::FromUtf8(c.first));
    AddToPickList(cp437::FromUtf8(c.again));
    AddToPickList("");
    EXPECT_EQ(ShownEntries(), std::vector<std::string>{cp437::FromUtf8(c.first)}) << c.again;
  }
  // Texts that differ in more than case are both kept.
  InitPickList();
  AddToPickList("Text");
  AddToPickList("Texte");
  EXPECT_EQ(ShownEntries(), (std::vector<std::string>{"Text", "Texte"}));
}

TEST_F(PickListTest, AnEmptyListSaysSoInTheErrorColourAndKeepsTheText) {
  AddToPickList("");
  EXPECT_FALSE(PickListHasEntries());
  screen_->Key(testing::kSpace);
  std::string text = "Alte Beschreibung";
  EXPECT_FALSE(PickFromList(text));
  EXPECT_EQ(text, "Alte Beschreibung");
  ASSERT_EQ(screen_->waits.size(), 1u);
  EXPECT_NE(screen_->waits[0].Row(25).find("Pickliste ist leer!"), std::string::npos);
  EXPECT_EQ(screen_->waits[0].row25Attr, Attr(attrError));
}

TEST_F(PickListTest, TheChoosingWindowsKeysTakeAnEntryOrLeaveTheTextAlone) {
  for (const char* entry : {"Anleitung", "bilder vom Urlaub", "Briefe", "Chronik"})
    AddToPickList(entry);
  const struct {
    std::vector<screen::BiosKey> keys;
    bool chosen;
    const char* text;
  } cases[] = {
      {{screen::kBiosEnter}, true, "Anleitung"},
      {{screen::kBiosDown, screen::kBiosDown, screen::kBiosEnter}, true, "Briefe"},
      {{screen::kBiosUp, screen::kBiosEnter}, true, "Chronik"},  // wraps to the last
      {{screen::kBiosEnd, screen::kBiosEnter}, true, "Chronik"},
      {{screen::kBiosEnd, screen::kBiosHome, screen::kBiosEnter}, true, "Anleitung"},
      {{screen::MakeKey(0, 'c')}, true, "Chronik"},
      // The hot key is the first character, upper-cased: "b" finds the lower-case
      // entry first, a second "b" the next entry beginning with it.
      {{screen::MakeKey(0, 'b')}, true, "bilder vom Urlaub"},
      {{screen::kBiosDown, screen::MakeKey(0, 'B')}, true, "bilder vom Urlaub"},
      {{screen::kBiosDown, screen::kBiosDown, screen::MakeKey(0, 'B')}, true, "Briefe"},
      {{screen::kBiosDown, screen::kBiosEscape}, false, "vorher"},
  };
  for (const auto& c : cases) {
    screen_->waits.clear();
    ShowTitle("ANZEIGEN");
    ShowKeyLine("Tasten der Liste", kKeyLineRow, Toolkit().menuNormalAttrs);
    Toolkit().helpContext = kHelpFileList;
    for (screen::BiosKey key : c.keys) screen_->Key(key);
    std::string text = "vorher";
    EXPECT_EQ(PickFromList(text), c.chosen);
    EXPECT_EQ(text, c.text);
    ASSERT_FALSE(screen_->waits.empty());
    EXPECT_NE(screen_->waits[0].Row(1).find("PICKLISTE"), std::string::npos);
    // Key line, title and help context of the list are back, the window is gone.
    EXPECT_NE(screen::HeadlessPresenter::RowText(kKeyLineRow).find("Tasten der Liste"),
              std::string::npos);
    EXPECT_NE(screen::HeadlessPresenter::RowText(1).find("ANZEIGEN"), std::string::npos);
    EXPECT_EQ(Toolkit().helpContext, kHelpFileList);
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(screen_->KeysLeft(), 0u);
  }
}

}  // namespace
}  // namespace karto
