// Copying 1,000 small files from a host folder onto a FAT16 image: KARTO's copy
// loop over the DOS services (find, open, create, read, write, time stamp, close,
// as the file manager copies) against one `mcopy -m` of the same files onto a
// fresh image of the same format.
//
// Both sides do the same work with the same durability: neither syncs while it
// copies (closing a file of one handle writes nothing out, and mtools syncs
// nothing), so the first phase stops the clock when the last file is closed; the
// second adds one fdatasync of the image, made the same way for both sides. Both
// images must list the same entries (names, sizes, attributes, time stamps) and
// pass fsck.fat. The sides take turns run by run, so that a change of load on the
// shared machine meets both. KARTO mounts both drives through the drive map's
// mapped drives, as the program does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/mapped_drive.h"

namespace {

constexpr int kFiles = 1000;

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool MakeSources(const std::string& directory) {
  if (!Run("mkdir -p '" + directory + "/src'")) return false;
  for (int n = 0; n < kFiles; ++n) {
    std::ofstream out(directory + "/src/F" + std::to_string(n) + ".DAT", std::ios::binary);
    out << std::string(static_cast<size_t>(100 + (n * 37) % 3000), static_cast<char>('a' + n % 26));
  }
  return Run("touch -d '1995-05-05 12:00:00' '" + directory + "/src/'*");
}

// A fresh image with an empty FILES directory for each round.
bool MakeImage(const std::string& image) {
  return Run("rm -f '" + image + "' && mkfs.fat -C -F 16 '" + image + "' 32768 >/dev/null && MTOOLS_SKIP_CHECK=1 mmd -i '" +
             image + "' ::FILES");
}

// One fdatasync of the image, as both sides get it for the second phase.
bool SyncImage(const std::string& image) {
  const int fd = ::open(image.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

// The two phase times of a side: its copy, and its copy with the image synced.
// The image's listing goes to `listing` for the comparison of both sides' work.
std::vector<double> Finish(const std::string& image, double start, const std::string& listing) {
  const double copied = bench::Seconds() - start;
  if (!SyncImage(image)) return {};
  const double synced = bench::Seconds() - start;
  if (!Run("fsck.fat -n '" + image + "' >/dev/null 2>&1")) return {};
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  if (!Run("(" + mtools + "mdir -a -i '" + image + "' ::FILES | grep DAT; " + mtools + "mattrib -i '" + image +
           "' '::FILES/*') | sort > '" + listing + "'"))
    return {};
  return {copied, synced};
}

bool CopyOne(const std::string& from, const std::string& to) {
  dos::Handle source = dos::kNoHandle, target = dos::kNoHandle;
  if (dos::Open(from, dos::OpenMode::kRead, source) != dos::kOk) return false;
  bool ok = dos::Create(to, 0, target) == dos::kOk;
  static std::vector<char> buffer(65536);
  // A short read is the end of the file, as DOS copy loops take it.
  for (uint32_t got = static_cast<uint32_t>(buffer.size()); ok && got == buffer.size();) {
    uint32_t written = 0;
    ok = dos::Read(source, buffer.data(), static_cast<uint32_t>(buffer.size()), got) == dos::kOk &&
         (got == 0 || (dos::Write(target, buffer.data(), got, written) == dos::kOk && written == got));
  }
  uint16_t time = 0, date = 0;
  ok = ok && dos::GetFileTime(source, time, date) == dos::kOk && dos::SetFileTime(target, time, date) == dos::kOk;
  dos::Close(source);
  if (target != dos::kNoHandle) ok = dos::Close(target) == dos::kOk && ok;
  return ok;
}

std::vector<double> RunKarto(const std::string& sources, const std::string& directory, const std::string& listing) {
  const std::string image = directory + "/karto.img";
  if (!MakeImage(image)) return {};
  dos::MountDrive(2, dos::MakeMappedDrive(sources, false));
  dos::MountDrive(0, dos::MakeMappedDrive(image, false));
  const double start = bench::Seconds();
  dos::FindData found;
  int copied = 0;
  for (uint16_t error = dos::FindFirst("C:\\*.*", 0, found); error == dos::kOk; error = dos::FindNext(found)) {
    if (!CopyOne(dos::JoinPath("C:\\", found.name), dos::JoinPath("A:\\FILES", found.name))) return {};
    ++copied;
  }
  dos::UnmountAllDrives();
  if (copied != kFiles) return {};
  return Finish(image, start, listing);
}

std::vector<double> RunMcopy(const std::string& sources, const std::string& directory, const std::string& listing) {
  const std::string image = directory + "/mcopy.img";
  if (!MakeImage(image)) return {};
  const double start = bench::Seconds();
  if (!Run("cd '" + sources + "' && MTOOLS_SKIP_CHECK=1 mcopy -m -i '" + image + "' * ::FILES/")) return {};
  return Finish(image, start, listing);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main() {
  const std::string directory = bench::MakeTemporaryDirectory("karto-image-copy-bench");
  if (directory.empty() || !MakeSources(directory)) {
    std::printf("image copy: the source files could not be made\n");
    return 1;
  }
  const int runs = bench::RunsFromEnvironment(5);
  const std::string sources = directory + "/src";
  std::printf("image copy: %d files of 100..3,100 bytes onto a fresh 32 MB FAT16 image, median of %d runs\n", kFiles,
              runs);
  const std::string kartoListing = directory + "/karto.lst", mcopyListing = directory + "/mcopy.lst";
  const std::vector<bench::SideResult> results = bench::RunSidesInTurn(
      {[&](const std::string& work) { return RunKarto(sources, work, kartoListing); },
       [&](const std::string& work) { return RunMcopy(sources, work, mcopyListing); }},
      runs);
  const std::string kartoFiles = ReadAll(kartoListing);
  const bool sameWork = !kartoFiles.empty() && kartoFiles == ReadAll(mcopyListing);
  if (!sameWork) std::printf("image copy: the two images do not list the same files\n");
  bench::PrintComparison({"copy 1,000 files onto an image, no sync on either side",
                          "the same, then one fdatasync of the image on either side"},
                         "mcopy -m (MTOOLS_SKIP_CHECK=1)", results[0], results[1], bench::Cache::kWarm);
  bench::RemoveDirectory(directory);
  return results[0].ok && results[1].ok && sameWork ? 0 : 1;
}
