// The batch's radix sort gives exactly the entry order of a plain sort by
// EntryBefore: keys that differ only behind their eighth byte, prefixes and zero
// bytes, bytes above 0x7F, keys cut to 30 characters, many equal keys, entries
// added in any order.
#include "catalogue/entry_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace karto::testing {
namespace {

// Pairs a kind of key with its generator. The name only labels a failure; the generator draws from
// the random source handed in, so the same seed gives the same keys again.
struct KeySet {
  const char* name;
  std::function<std::string(std::mt19937& random)> key;
};

// Both length bounds are inclusive, so 0 as the shortest also yields empty keys. The alphabet must
// not be empty, because size() - 1 would wrap. Alphabets holding a zero byte come with an explicit
// length, since a plain literal would end at it.
std::string RandomText(std::mt19937& random, const std::string& alphabet, size_t shortest, size_t longest) {
  std::string text(std::uniform_int_distribution<size_t>(shortest, longest)(random), ' ');
  for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
  return text;
}

const std::vector<KeySet>& KeySets() {
  static const std::vector<KeySet> sets = {
      {"four-byte numbers, many equal",
       [](std::mt19937& random) {
         // The product repeats the drawn number in all four bytes and the XOR sets the top bit: 5
         // gives 0x85050505. Only 41 values exist, so 5000 entries hold many equal keys.
         const uint32_t value = std::uniform_int_distribution<uint32_t>(0, 40)(random) * 0x01010101u ^ 0x80000000u;
         return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                            static_cast<char>(value >> 8), static_cast<char>(value)};
       }},
      {"prefixes and zero bytes around the eighth",
       [](std::mt19937& random) { return RandomText(random, std::string("A\0", 2), 0, 12); }},
      {"equal first eight bytes, the rest differs",
       [](std::mt19937& random) { return "SAMEHEAD" + RandomText(random, std::string("\0\x01\xFFZ", 4), 0, 22); }},
      {"bytes above 0x7F, keys longer than 30",
       [](std::mt19937& random) { return RandomText(random, "\x80\xFF\x7F\x8E\x99 ", 0, 40); }},
      {"names of every length",
       [](std::mt19937& random) { return RandomText(random, "ABCXYZ0189.", 1, 30); }},
  };
  return sets;
}

enum class Arrival { kRecordOrder, kReverse, kShuffled };

// Reads the batch in its present order and sorts nothing itself, so Sort must have run before.
std::vector<BuilderEntry> Sorted(const EntryBatch& batch) {
  std::vector<BuilderEntry> entries;
  for (size_t i = 0; i < batch.size(); ++i) entries.push_back(batch.At(i));
  return entries;
}

// Writes the key bytes as numbers, so zero bytes and bytes above 0x7F stay readable: record 7 with
// the bytes 'A' and 0 gives "7:65 0 ". The key's characters start at index 1.
std::string Show(const BuilderEntry& entry) {
  std::string text = std::to_string(entry.recordNumber) + ":";
  for (int i = 1; i <= entry.key.length(); ++i) text += std::to_string(entry.key.bytes[i]) + " ";
  return text;
}

TEST(EntryBatch, SortsAsEntryBeforeForEveryKindOfKeyAndArrival) {
  for (const KeySet& set : KeySets()) {
    for (const Arrival arrival : {Arrival::kRecordOrder, Arrival::kReverse, Arrival::kShuffled}) {
      for (const size_t count : {size_t{1}, size_t{2}, size_t{300}, size_t{5000}}) {
        SCOPED_TRACE(std::string(set.name) + ", arrival " + std::to_string(static_cast<int>(arrival)) + ", " +
                     std::to_string(count) + " entries");
        // The seed depends on the count alone, so all three arrivals get the same keys with the
        // same record numbers and must end in the same order.
        std::mt19937 random(static_cast<uint32_t>(count));
        std::vector<BuilderEntry> expected;
        for (size_t i = 0; i < count; ++i)
          expected.push_back({StoredKey::From(set.key(random)), static_cast<int32_t>(i + 1)});
        if (arrival == Arrival::kReverse) std::reverse(expected.begin(), expected.end());
        if (arrival == Arrival::kShuffled) std::shuffle(expected.begin(), expected.end(), random);

        EntryBatch batch;
        batch.Reserve(count / 2);  // the rest of the room is taken as the entries come
        // The view carries the stored length, because a key may contain zero bytes.
        for (const BuilderEntry& entry : expected) batch.Add(std::string_view(
            reinterpret_cast<const char*>(entry.key.bytes + 1), static_cast<size_t>(entry.key.length())),
            entry.recordNumber);
        batch.Sort();
        // std::sort is not stable, so equal keys have one fixed place only if EntryBefore also
        // decides between their record numbers.
        std::sort(expected.begin(), expected.end(), EntryBefore);

        const std::vector<BuilderEntry> sorted = Sorted(batch);
        ASSERT_EQ(sorted.size(), expected.size());
        for (size_t i = 0; i < sorted.size(); ++i)
          ASSERT_EQ(Show(sorted[i]), Show(expected[i])) << "at " << i;
      }
    }
  }
}

// The first round leaves a long and a short key behind. The second adds its entries out of order,
// so a remnant of either old key would show in the size, the texts or the record number.
TEST(EntryBatch, AClearedBatchSortsTheNextOneAlone) {
  EntryBatch batch;
  batch.Add("LONGER THAN EIGHT", 1);
  batch.Add("B", 2);
  batch.Sort();
  batch.Clear();
  EXPECT_EQ(batch.Bytes(), 0u);
  batch.Add("LONGER THAN EIGHT, TOO", 4);
  batch.Add("A", 3);
  batch.Sort();
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch.At(0).key.text(), "A");
  EXPECT_EQ(batch.At(1).key.text(), "LONGER THAN EIGHT, TOO");
  EXPECT_EQ(batch.At(1).recordNumber, 4);
}

}  // namespace
}  // namespace karto::testing
