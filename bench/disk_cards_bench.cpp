// The diskette card's type-ahead against SQLite: 9,999 diskettes, and on the card
// (sorted by name, driven through a headless screen) a letter that jumps near the
// end of the index, after which the card counts its position anew from the start.
// Each letter is followed by a backspace, which jumps back to the first diskette.
// The time of a letter is the time from reading it to waiting for the next key,
// drawing included. The peer finds the first name with that letter through its
// primary key and counts the names up to it.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "browse/disk_cards.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"
#include "platform/screen.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "ui/palette.h"

namespace {

constexpr int kDiskettes = 9999;
constexpr int kLetterRounds = 41;
constexpr char kLetter = 'Z';
const std::vector<std::string> kPhases = {"type-ahead letter with recount (median)"};

// Names spread over the letters A..Z, so that the letter Z lands near the end.
std::string DisketteName(int i) { return std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i); }

// Notes when the program starts to wait for each key.
class TimingPresenter : public screen::HeadlessPresenter {
 public:
  screen::BiosKey WaitKey() override {
    waits.push_back(bench::Seconds());
    counters.push_back(RowText(5, 40, 59));
    return HeadlessPresenter::WaitKey();
  }
  std::vector<double> waits;
  std::vector<std::string> counters;  // the card's "pos/n" at each wait
};

std::vector<double> RunKarto(const std::string& directory) {
  using namespace karto;
  dos::MountDrive(2, dos::MakeMappedDrive(directory, false));
  dos::SetCurrentDrive(2);
  InitRecordEngine();
  if (InitPageCache() == 0) return {};
  SetPalette(1);
  Settings().configRecord = DefaultConfig(true);
  Catalogue().diskDataName = "C:\\CARDS.DSD";
  Catalogue().fileDataName = "C:\\CARDS.DFD";
  OpenCatalogue(true, false);
  if (!Catalogue().catalogueOpen) return {};
  for (int i = 1; i <= kDiskettes; ++i) {
    DiskRecord disk;
    disk.diskName = DisketteName(i);
    int32_t number = 0;
    if (!AddDiskRecord(disk, number)) return {};
  }
  FlushAllRecordFiles();

  auto owned = std::make_unique<TimingPresenter>();
  TimingPresenter& keys = *owned;
  screen::SetPresenter(std::move(owned));
  keys.PushText("D");  // the name order
  for (int round = 0; round < kLetterRounds; ++round) {
    keys.PushText(std::string(1, kLetter));
    keys.Push(screen::kBiosBackspace);
  }
  keys.Push(screen::kBiosEscape);
  ShowDiskCards();
  // One wait for every key: the order, the letters and backspaces, ESC.
  if (keys.waits.size() != 2 + 2 * kLetterRounds) {
    std::fprintf(stderr, "disk_cards_bench: the card read %zu keys\n", keys.waits.size());
    return {};
  }
  // The card must show the true position of the first name with the letter.
  std::vector<std::string> names;
  for (int i = 1; i <= kDiskettes; ++i) names.push_back(DisketteName(i));
  std::sort(names.begin(), names.end());
  const auto first = std::lower_bound(names.begin(), names.end(), std::string(1, kLetter));
  const std::string counter = std::to_string(first - names.begin() + 1) + "/" + std::to_string(kDiskettes);
  std::vector<double> letters;
  for (int round = 0; round < kLetterRounds; ++round) {
    const std::size_t before = 1 + 2 * static_cast<std::size_t>(round);
    if (keys.counters[before + 1].find(counter) == std::string::npos) {
      std::fprintf(stderr, "disk_cards_bench: the card shows %s, not %s\n", keys.counters[before + 1].c_str(),
                   counter.c_str());
      return {};
    }
    letters.push_back(keys.waits[before + 1] - keys.waits[before]);
  }
  CloseCatalogue();
  ReleasePageCache();
  return {bench::Median(letters)};
}

std::vector<double> RunSqlite(const std::string& directory, const bench::SqliteConfig& config,
                              int64_t pageMemory) {
  sqlite3* db = nullptr;
  const std::string path = directory + "/cards.db";
  const auto fail = [&] {
    sqlite3_close(db);
    return std::vector<double>{};
  };
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || !bench::ApplySqliteConfig(db, config, pageMemory))
    return fail();
  if (sqlite3_exec(db, "CREATE TABLE disks(name TEXT PRIMARY KEY, record BLOB); BEGIN", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return fail();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO disks VALUES(?, zeroblob(227))", -1, &insert, nullptr);
  for (int i = 1; i <= kDiskettes; ++i) {
    const std::string name = DisketteName(i);
    sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) return fail();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();

  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, record FROM disks WHERE name >= ? ORDER BY name LIMIT 1", -1, &find,
                     nullptr);
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM disks WHERE name <= ?", -1, &count, nullptr);
  std::vector<double> letters;
  const std::string prefix(1, kLetter);
  for (int round = 0; round < kLetterRounds; ++round) {
    const double start = bench::Seconds();
    sqlite3_bind_text(find, 1, prefix.data(), 1, SQLITE_TRANSIENT);
    if (sqlite3_step(find) != SQLITE_ROW) return fail();
    const std::string found(reinterpret_cast<const char*>(sqlite3_column_text(find, 0)));
    sqlite3_reset(find);
    sqlite3_bind_text(count, 1, found.data(), static_cast<int>(found.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(count) != SQLITE_ROW || sqlite3_column_int64(count, 0) < 1) return fail();
    sqlite3_reset(count);
    letters.push_back(bench::Seconds() - start);
  }
  sqlite3_finalize(find);
  sqlite3_finalize(count);
  sqlite3_close(db);
  return {bench::Median(letters)};
}

}  // namespace

int main() {
  if (karto::InitPageCache() == 0) return 1;
  const int64_t pageMemory = karto::PageCacheBytes();
  karto::ReleasePageCache();
  const int runs = bench::RunsFromEnvironment(3);
  std::printf("disk cards: %d diskettes, the letter %c and a backspace %d times on the card sorted by name\n",
              kDiskettes, kLetter, kLetterRounds);
  const std::vector<bench::SqliteConfig> peers = bench::SqlitePeers(pageMemory);
  const std::vector<bench::SideResult> results = bench::RunAgainstSqlite(
      RunKarto, peers,
      [&](const std::string& directory, const bench::SqliteConfig& peer) { return RunSqlite(directory, peer, pageMemory); },
      runs);
  const bench::SideResult& karto = results[0];
  bool ok = karto.ok;
  if (ok) std::printf("karto: %.3f ms a letter\n", karto.phaseSeconds[0] * 1000);
  for (std::size_t p = 0; p < peers.size(); ++p) {
    bench::PrintComparison(kPhases, peers[p].label, karto, results[1 + p], bench::Cache::kWarm);
    ok = ok && results[1 + p].ok;
  }
  return ok ? 0 : 1;
}
