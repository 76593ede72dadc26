// The drive map file and DOS names as outside input: any text a user may put in
// KARTO.DRV, any name a program or a host directory may hand the DOS layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_program.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive.h"
#include "platform/drive_map.h"
#include "platform/host_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> problems;
  const dos::DriveMap map = dos::ParseDriveMap(text, "/base", problems);
  bool seen[10] = {};
  for (const dos::DriveMapping& mapping : map.drives) {
    if (mapping.drive >= 10 || seen[mapping.drive] || mapping.place.empty()) std::abort();
    seen[mapping.drive] = true;
  }
  // A runner line that was taken splits into words again.
  std::vector<std::string> words;
  if (map.runner && !dos::SplitRunnerLine(*map.runner, words)) std::abort();

  // Paths resolve without touching the drive, so an absent place serves.
  if (!dos::IsDriveMapped(2)) dos::MountDrive(2, dos::MakeDirectoryDrive("/nonexistent/karto-fuzz"));
  std::string full;
  if (dos::FullPath(text, full) == dos::kOk && (full.size() < 3 || full.compare(1, 2, ":\\") != 0)) std::abort();

  // Every line a host name: each gets one DOS name, and it leads back.
  std::vector<std::string> names;
  for (std::size_t start = 0; start < text.size();) {
    const auto end = std::min(text.find('\n', start), text.size());
    if (end > start) names.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const dos::NameTable table(names);
  for (const std::string& name : names) {
    const std::string& dosName = table.DosName(name);
    if (dosName.empty() || table.HostName(dosName) != name || !dos::IsShortName(dosName)) std::abort();
    (void)dos::MatchesMask(name, dosName);
  }
  return 0;
}
