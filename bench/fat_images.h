// The FAT images the read-in benches read: a tree of small files on the host,
// copied onto a fresh image in one mcopy.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct ImageLayout {
  const char* image;
  int kilobytes;
  const char* mkfsOptions;
  int topDirectories;   // below the root
  int subDirectories;   // below each top directory
  int filesPerDirectory;
};
// 1 + 10 + 100 directories, 9 files each: 999 files.
inline constexpr ImageLayout kNestedDiskette = {"NESTED.IMG", 2880, "", 10, 10, 9};
// 1 + 249 directories, 40 files each: 10,000 files.
inline constexpr ImageLayout kFat16Image = {"FAT16.IMG", 65536, "-F 16", 249, 0, 40};

int32_t FileCount(const ImageLayout& layout);
// Makes directory/layout.image (mkfs.fat and mtools); false when that failed.
bool MakeImage(const std::string& directory, const ImageLayout& layout);

// The copy benches' work: kCopiedFiles files of 100 to 3,099 bytes made in
// `folder`, to be copied onto `image`, a fresh 32 MB FAT16 image with an empty
// FILES directory (made again over an earlier one).
inline constexpr int kCopiedFiles = 1000;
bool MakeCopySources(const std::string& folder);
bool MakeCopyTarget(const std::string& image);

}  // namespace bench
