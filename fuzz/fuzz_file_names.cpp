// The file-name operations of the dialogs over any text a user types or a
// configuration file holds (the swap path goes through DirectoryExists). Drive C: is
// a small directory tree; a file beside it, outside the drive, must never be found.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "ui/file_names.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kDriveC = 2;
constexpr std::string_view kOutsideName = "CANARY.TXT";

fs::path& Root() {
  static fs::path root;
  return root;
}

void RemoveTree() {
  // With the error code, a failed removal is ignored instead of throwing from the exit handler.
  std::error_code error;
  fs::remove_all(Root(), error);
}

bool SetUp() {
  char pattern[] = "/tmp/karto-fuzz-names-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  // mkdtemp has replaced the X's in pattern itself, so it now holds the real directory name.
  Root() = pattern;
  // Registered after the first call of Root(), so at exit the handler runs before that static path
  // is destroyed.
  std::atexit(RemoveTree);
  fs::create_directories(Root() / "drive" / "SUB");
  std::ofstream(Root() / "drive" / "SUB" / "A.TXT") << "a";
  std::ofstream(Root() / "drive" / "B.TXT") << "b";
  // Lies one level above the mounted directory, so only a path that climbs out of the drive can
  // reach it.
  std::ofstream(Root() / std::string(kOutsideName)) << "outside the drive";
  dos::MountDrive(kDriveC, dos::MakeDirectoryDrive((Root() / "drive").string()));
  if (dos::SetCurrentDrive(kDriveC) != dos::kOk) std::abort();
  return true;
}

bool NamesOutside(std::string_view name) { return name.find(kOutsideName) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUp();
  (void)ready;
  if (size < 4) return 0;
  uint32_t packed = 0;
  // The first byte ends up highest: 1, 2, 3, 4 give 0x01020304. The remaining bytes are the text.
  for (int i = 0; i < 4; ++i) packed = packed << 8 | data[i];
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

  if (karto::FormatDateTime(packed).size() != 14) std::abort();
  // The extension's four characters include its dot. Part 0 asks for nothing and must give an
  // empty string.
  if (karto::SplitPath(text, karto::kPathDirectory).size() > 67 ||
      karto::SplitPath(text, karto::kPathName).size() > 8 ||
      karto::SplitPath(text, karto::kPathExtension).size() > 4 ||
      !karto::SplitPath(text, 0).empty())
    std::abort();
  const std::string padded = karto::FormatShortName(text, true);
  // Padded names are either empty or exactly 12 characters: 8 for the name, the dot and 3 for the
  // extension.
  if (!padded.empty() && padded.size() != 12) std::abort();
  if (karto::FormatShortName(text, false).size() > 12) std::abort();

  // FileExists looks at the first 80 characters only.
  if (karto::FileExists(text)) {
    std::string full;
    // A name reported as existing must also resolve to a full path, and that path must not lead to
    // the file outside.
    if (dos::FullPath(text.substr(0, 80), full) != dos::kOk || NamesOutside(full)) std::abort();
  }
  (void)karto::NameIsValid(text);
  (void)karto::DirectoryExists(text);
  dos::FindData found;
  int entries = 0;
  // The text serves as a search mask here. Stopping after 16 entries bounds the search even if
  // FindNext never reported an end.
  for (uint16_t error = dos::FindFirst(text, 0x3F, found); error == dos::kOk && entries < 16;
       error = dos::FindNext(found), ++entries)
    if (NamesOutside(found.name)) std::abort();
  return 0;
}
