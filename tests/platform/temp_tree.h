// A temporary host directory for the DOS layer tests, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// Makes a uniquely named directory under /tmp on construction and deletes it with its contents on
// destruction. In between, the helpers take paths relative to that root and read or write whole
// files as raw bytes.
class TempTree {
 public:
  TempTree() {
    // mkdtemp writes the chosen name over the six X, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/karto-plat-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "";
  }
  ~TempTree() {
    // The error_code overloads report failure without throwing, which a destructor must not do.
    std::error_code ignored;
    // Read-only test files must not keep the tree alive.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, under the object still using it.
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path file = path_ + "/" + relative;
    // Creates missing parents first, since ofstream makes files but no directories.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(path_ + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(path_ + "/" + relative); }
  void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(path_ + "/" + relative); }

 private:
  std::string path_;
};
