// A model test of the file card: random keys (Down, Up, PgDn, PgUp, Home, End and
// type-ahead) over small catalogues, ordered by diskette name and by file name.
// After every key the card shows the file and diskette of a model that walks a
// plain sorted array; a step past an end shows its message and the card, and the
// position the next step starts from, stay where they were.
#include <algorithm>
#include <random>

#include "browse/file_card.h"
#include "catalogue/keys.h"
#include "tests/browse/browse_fixture.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

const std::string kEndOfEntries("Keine weiteren Datensätze gefunden!"_cp);
const std::string kNoKey("Schlüssel nicht gefunden!"_cp);

struct Entry {
  std::string key;  // the index key
  int32_t number;   // the file record
  std::string disk;
  std::string shownName;  // as the card shows it at (20, 8)
};

// The card over the index's entries in (key, record number) order.
struct CardModel {
  std::vector<Entry> entries;
  std::size_t at = 0;
  std::string buffer;

  std::size_t Last() const { return entries.size() - 1; }
  // Each returns the message of a failed step, or empty.
  std::string Down() {
    if (at == Last()) return kEndOfEntries;
    ++at;
    return {};
  }
  std::string Up() {
    if (at == 0) return kEndOfEntries;
    --at;
    return {};
  }
  std::string PageDown() {  // the first entry of the next key value
    for (std::size_t i = at; i < entries.size(); ++i)
      if (entries[i].key > entries[at].key) return at = i, std::string();
    return kNoKey;
  }
  std::string PageUp() {  // the last entry of the previous key value
    for (std::size_t i = at; i-- > 0;)
      if (entries[i].key < entries[at].key) return at = i, std::string();
    return kNoKey;
  }
  void TypeAhead(char ch) {
    if (ch == 8) {
      if (!buffer.empty()) buffer.pop_back();
    } else {
      if (buffer.size() >= 5) return;
      buffer += ch;
    }
    if (buffer.empty()) return void(at = 0);
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.key >= buffer; });
    if (found != entries.end() && found->key.starts_with(buffer))
      at = static_cast<std::size_t>(found - entries.begin());
    else
      buffer.pop_back();
  }
};

// What one key wait shows: a message over the card, or the card alone.
struct Expected {
  std::string message;
  std::string disk, name;
};

class FileCardModelTest : public BrowseTest {
 protected:
  // A catalogue of one to three diskettes with none to five files each; the names
  // come from a small set, so that equal keys meet within and across diskettes.
  CardModel FillCatalogue(std::mt19937& random, int index, const std::string& base) {
    Catalogue().currentDiskName.clear();
    CloseCatalogue();
    CreateCatalogue(base);
    const char* names[] = {"A", "AB", "B", "BA", "C"};
    const char* extensions[] = {"TXT", ""};
    CardModel model;
    const int disks = 1 + static_cast<int>(random() % 3);
    for (int d = 1; d <= disks; ++d) AddDisk(Disk("D" + std::to_string(d)));
    while (model.entries.empty()) {
      for (int d = 1; d <= disks; ++d) {
        const std::string disk = "D" + std::to_string(d);
        for (int f = static_cast<int>(random() % 6); f > 0; --f) {
          const FileRecord file = File(disk, names[random() % 5], extensions[random() % 2]);
          const int32_t number = AddFile(file);
          model.entries.push_back({FileKey(file, index), number, disk,
                                   PadRight(file.fileName, 8) + "." + PadRight(file.extension, 3)});
        }
      }
    }
    std::sort(model.entries.begin(), model.entries.end(), [](const Entry& a, const Entry& b) {
      return a.key != b.key ? a.key < b.key : a.number < b.number;
    });
    return model;
  }

  // Random keys for the card, and what each key wait after the first card shows.
  void Script(CardModel model, std::mt19937& random, int keyCount, std::vector<Expected>& waits) {
    const screen::BiosKey moves[] = {screen::kBiosDown, screen::kBiosUp,   screen::kBiosPgDn,
                                     screen::kBiosPgUp, screen::kBiosHome, screen::kBiosEnd};
    const char typed[] = {'a', 'B', 'c', 'D', '1', '2', 8};
    const auto card = [&] {
      const Entry& e = model.entries[model.at];
      return Expected{"", e.disk, e.shownName};
    };
    waits.push_back(card());
    for (int k = 0; k < keyCount; ++k) {
      std::string message;
      if (random() % 3 != 0) {
        const std::size_t m = random() % std::size(moves);
        screen_->Key(moves[m]);
        model.buffer.clear();
        switch (m) {
          case 0: message = model.Down(); break;
          case 1: message = model.Up(); break;
          case 2: message = model.PageDown(); break;
          case 3: message = model.PageUp(); break;
          case 4: model.at = 0; break;
          default: model.at = model.Last(); break;
        }
      } else {
        const char ch = typed[random() % std::size(typed)];
        screen_->Key(screen::MakeKey(ch == 8 ? 0x0E : 0, static_cast<uint8_t>(ch)));
        model.TypeAhead(ch >= 'a' ? static_cast<char>(ch - 32) : ch);
      }
      if (!message.empty()) {
        Expected shown = card();
        shown.message = message;
        waits.push_back(shown);
        screen_->Key(testing::kSpace);  // the message takes a key of its own
      }
      waits.push_back(card());
    }
  }
};

TEST_F(FileCardModelTest, StepsAndTypeAheadFollowASortedArray) {
  const struct {
    char hotKey;
    int index;
  } orders[] = {{'D', kFileDiskNameIndex}, {'N', kFileNameIndex}};
  int catalogue = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 random(seed);
    const auto& order = orders[seed % 2];
    const CardModel model = FillCatalogue(random, order.index, "M" + std::to_string(++catalogue));
    screen_->waits.clear();
    screen_->Type(std::string(1, order.hotKey));
    std::vector<Expected> expected;
    Script(model, random, 40, expected);
    screen_->Key(screen::kBiosEscape);
    ShowFileCards(FileCardMode::kBrowse);

    const std::string context = "seed " + std::to_string(seed);
    ASSERT_EQ(screen_->waits.size(), 1 + expected.size()) << context;  // the order menu first
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const std::size_t wait = k + 1;
      const Expected& e = expected[k];
      const std::string where = context + ", wait " + std::to_string(wait) + ":\n" + screen_->waits[wait].screen;
      const std::string row25 = screen_->waits[wait].Row(25);
      ASSERT_NE(row25.find(e.message.empty() ? std::string("F4-Etikett") : e.message), std::string::npos) << where;
      ASSERT_EQ(At(wait, 20, 6, 11), PadRight(e.disk, 11)) << where;
      ASSERT_EQ(At(wait, 20, 8, 12), e.name) << where;
    }
  }
}

}  // namespace
}  // namespace karto
