/*
 * Makes the FAT images and source files for the benchmarks by running mkfs.fat and mtools through
 * the shell. MakeImage writes a tree on the host, formats an image beside it and copies the tree
 * in, while MakeCopySources and MakeCopyTarget prepare the two ends of a copy. FileCount must stay
 * in step with the tree MakeImage writes.
 */
#include "bench/fat_images.h"

#include <fstream>

#include "bench/bench_report.h"

namespace bench {

namespace {

void WriteFiles(const std::string& directory, int count) {
  for (int n = 0; n < count; ++n)
    std::ofstream(directory + "/F" + std::to_string(n) + ".TXT") << std::string(100 + n, 'x');
}

}  // namespace

int32_t FileCount(const ImageLayout& layout) {
  // Counts the root, each top directory and its subdirectories: 2 top directories with 3
  // subdirectories each and 10 files per directory give (1 + 2 × 4) × 10 = 90.
  return (1 + layout.topDirectories * (1 + layout.subDirectories)) * layout.filesPerDirectory;
}

bool MakeImage(const std::string& directory, const ImageLayout& layout) {
  const std::string tree = directory + "/tree-" + layout.image;
  if (!RunCommand("mkdir -p '" + tree + "'")) return false;
  WriteFiles(tree, layout.filesPerDirectory);
  for (int t = 0; t < layout.topDirectories; ++t) {
    const std::string top = tree + "/D" + std::to_string(t);
    RunCommand("mkdir -p '" + top + "'");
    WriteFiles(top, layout.filesPerDirectory);
    for (int s = 0; s < layout.subDirectories; ++s) {
      const std::string sub = top + "/S" + std::to_string(s);
      RunCommand("mkdir -p '" + sub + "'");
      WriteFiles(sub, layout.filesPerDirectory);
    }
  }
  const std::string image = directory + "/" + layout.image;
  return RunCommand("mkfs.fat -C -n BENCH " + std::string(layout.mkfsOptions) + " '" + image + "' " +
                    std::to_string(layout.kilobytes) + " >/dev/null") &&
         RunCommand("cd '" + tree + "' && MTOOLS_SKIP_CHECK=1 mcopy -s -m -i '" + image + "' * ::/");
}

bool MakeCopySources(const std::string& folder) {
  if (!RunCommand("mkdir -p '" + folder + "'")) return false;
  for (int n = 0; n < kCopiedFiles; ++n)
    std::ofstream(folder + "/F" + std::to_string(n) + ".DAT", std::ios::binary)
        << std::string(static_cast<size_t>(100 + (n * 37) % 3000), static_cast<char>('a' + n % 26));
  return true;
}

bool MakeCopyTarget(const std::string& image) {
  // mkfs.fat -C refuses to overwrite an existing file, so the image of an earlier run has to go
  // first.
  return RunCommand("rm -f '" + image + "' && mkfs.fat -C -F 16 '" + image +
                    "' 32768 >/dev/null && MTOOLS_SKIP_CHECK=1 mmd -i '" + image + "' ::FILES");
}

}  // namespace bench
