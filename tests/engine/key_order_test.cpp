// The key order every index keeps: characters compared as unsigned bytes, a
// prefix first. The comparison takes the characters in words, so keys that agree
// up to every position of a word and its tail are compared here against the
// plain byte-wise order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/page_layout.h"

namespace karto {
namespace {

// The order as the characters give it, one by one.
int ByteOrder(const std::string& a, const std::string& b) {
  const int c = a.compare(0, std::string::npos, b);  // char_traits<char> compares as unsigned char
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// The stored key in a slot of 31 bytes with other bytes after it, as in a page.
StoredKey Stored(const std::string& text, char filler) {
  StoredKey key = StoredKey::From(text);
  std::fill(key.bytes + 1 + key.length(), key.bytes + sizeof key.bytes, static_cast<uint8_t>(filler));
  return key;
}

TEST(KeyOrderTest, MatchesTheByteOrderAtEveryPositionAndLength) {
  // Pairs of characters whose order a signed or a word-wise slip would turn.
  const std::pair<char, char> differences[] = {{'A', 'B'}, {'\x7F', '\x80'}, {'\0', '\xFF'}, {'\x01', '\0'}};
  for (int length = 0; length <= kMaxKeyLength; ++length) {
    const std::string base(static_cast<size_t>(length), 'K');
    for (int at = 0; at < length; ++at) {
      for (const auto& [x, y] : differences) {
        std::string a = base, b = base;
        a[static_cast<size_t>(at)] = x;
        b[static_cast<size_t>(at)] = y;
        // Every later character leans the other way: only the first difference counts.
        for (int later = at + 1; later < length; ++later) {
          a[static_cast<size_t>(later)] = y;
          b[static_cast<size_t>(later)] = x;
        }
        // The bytes behind the shorter key must not count: give them the order against.
        const StoredKey sa = Stored(a, '\xFF'), sb = Stored(b, '\0');
        EXPECT_EQ(ByteOrder(a, b), Sign(CompareKeys(sa.bytes, sb.bytes))) << length << " " << at;
        EXPECT_EQ(ByteOrder(b, a), Sign(CompareKeys(sb.bytes, sa.bytes))) << length << " " << at;
      }
    }
    for (int shorter = 0; shorter <= length; ++shorter) {
      const std::string prefix = base.substr(0, static_cast<size_t>(shorter));
      const StoredKey sp = Stored(prefix, '\xFF'), sl = Stored(base, '\0');
      EXPECT_EQ(ByteOrder(prefix, base), Sign(CompareKeys(sp.bytes, sl.bytes))) << shorter << " " << length;
      EXPECT_EQ(ByteOrder(base, prefix), Sign(CompareKeys(sl.bytes, sp.bytes))) << shorter << " " << length;
    }
  }
}

}  // namespace
}  // namespace karto
