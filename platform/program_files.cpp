/*
 * Works out the host directories for the program's files from the environment, the running
 * executable's path and the build tree, then searches them. WritableFilesDirectory and
 * ProgramDirectory feed OwnDirectories, which ReadDirectories and then HelpDirectories extend;
 * FindHostFile walks such a list and takes the first match, so list order is precedence. Nothing
 * is cached, and building a list may create the user's configuration directory.
 */
#include "platform/program_files.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/dos_names.h"

namespace dos {

namespace {
namespace fs = std::filesystem;

std::string Executable() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.string();
}

// An empty HOME counts as unset; the password entry of the real user comes next, then "/".
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "/";
}

void AddOnce(std::vector<std::string>& list, const std::string& directory) {
  if (!directory.empty() && std::find(list.begin(), list.end(), directory) == list.end()) list.push_back(directory);
}

// Compares whole path components, so /a/build holds /a/build/x and itself but not /a/build2.
bool IsWithin(const fs::path& directory, const fs::path& path) {
  const auto [end, unused] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
  return end == directory.end();
}

std::string UserConfigurationDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, otherwise the result would move with the current
  // directory.
  const fs::path base = config && *config == '/' ? fs::path(config) : fs::path(HomeDirectory()) / ".config";
  return (base / "karto").string();
}
}  // namespace

bool RunsFromItsBuildTree() {
#ifdef KARTO_BUILD_TREE
  const std::string exe = Executable();
  std::error_code error;
  // Links are resolved here because /proc/self/exe already gives a resolved path.
  const fs::path tree = fs::weakly_canonical(KARTO_BUILD_TREE, error);
  return !exe.empty() && !error && IsWithin(tree, fs::path(exe).parent_path());
#else
  return false;
#endif
}

std::string ProgramDirectory() {
  if (const char* home = std::getenv("KARTO_HOME"); home && *home) return home;
  const std::string exe = Executable();
  return exe.empty() ? fs::current_path().string() : fs::path(exe).parent_path().string();
}

std::string ProgramName() {
  const std::string exe = Executable();
  const std::string stem = exe.empty() ? "karto" : fs::path(exe).stem().string();
  return UpperCase(stem.empty() ? "karto" : stem);
}

std::string WritableFilesDirectory() {
  const char* home = std::getenv("KARTO_HOME");
  const bool ownsItsDirectory = (home && *home) || RunsFromItsBuildTree();
  const std::string program = ProgramDirectory();
  // Root passes the access check nearly everywhere, so ownership must be tested as well to keep an
  // installed copy out of its program directory.
  if (ownsItsDirectory && ::access(program.c_str(), W_OK) == 0) return program;
  const std::string own = UserConfigurationDirectory();
  std::error_code ignored;
  // A failed creation is not reported; the path is returned all the same.
  fs::create_directories(own, ignored);
  return own;
}

std::vector<std::string> OwnDirectories() {
  std::vector<std::string> list;
  AddOnce(list, WritableFilesDirectory());
  AddOnce(list, ProgramDirectory());
  return list;
}

std::vector<std::string> ReadDirectories() {
  std::vector<std::string> list = OwnDirectories();
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (!error) AddOnce(list, current.string());
  return list;
}

std::vector<std::string> HelpDirectories() {
  std::vector<std::string> list = ReadDirectories();
  const std::string exe = Executable();
  // For /usr/bin/karto, two parents up is /usr, giving /usr/share/karto.
  if (!exe.empty()) AddOnce(list, (fs::path(exe).parent_path().parent_path() / "share" / "karto").string());
  return list;
}

std::string FindHostFile(const std::vector<std::string>& directories, const std::string& fileName) {
  for (const std::string& directory : directories) {
    std::error_code error;
    // A directory that cannot be opened sets the error, which ends this loop and moves on to the
    // next one.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (::strcasecmp(name.c_str(), fileName.c_str()) == 0 && it->is_regular_file(error)) return it->path().string();
    }
  }
  return {};
}

}  // namespace dos
