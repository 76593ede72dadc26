// Diskette images as outside input: every byte may be damaged. Walks the whole
// tree, reads every file and changes the label, as a read-in with label writing does,
// then writes as the file manager does: makes a directory, creates, grows, cuts,
// renames, moves and deletes files, on whatever the damaged image holds. The image
// never grows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fat_volume.h"

namespace {

// Big enough for a walk of the 250 directories a read-in takes, small enough to stay fast.
constexpr int kMaxDirectories = 250;
constexpr int kMaxDepth = 8;
constexpr uint32_t kMaxFileBytes = 1 << 20;

void ReadFile(dos::FatVolume& volume, const dos::FatVolume::Slot& slot) {
  std::vector<uint32_t> clusters;
  const uint32_t size = std::min(slot.entry.size, kMaxFileBytes);
  volume.Chain(slot.firstCluster, size, clusters);
  const uint32_t clusterBytes = volume.geometry().ClusterBytes();
  std::vector<uint8_t> buffer(clusterBytes);
  for (uint32_t cluster : clusters)
    if (volume.ReadCluster(cluster, 0, buffer.data(), clusterBytes) != dos::kOk) break;
}

void Walk(dos::FatVolume& volume, const std::string& path, int depth, int& directories) {
  std::vector<dos::DirEntry> entries;
  if (++directories > kMaxDirectories || volume.ListDirectory(path, entries) != dos::kOk) return;
  const std::string prefix = path == "\\" ? path : path + "\\";
  for (const dos::DirEntry& entry : entries) {
    if (entry.name.empty() || entry.name == "." || entry.name == ".." || entry.name.find('\\') != std::string::npos)
      continue;
    dos::FatVolume::Slot slot;
    if ((entry.attributes & dos::kVolumeLabel) != 0 || volume.Find(prefix + entry.name, slot) != dos::kOk) continue;
    if ((entry.attributes & dos::kDirectory) != 0) {
      if (depth < kMaxDepth) Walk(volume, prefix + entry.name, depth + 1, directories);
    } else {
      ReadFile(volume, slot);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = std::make_shared<dos::MemoryImage>(std::vector<uint8_t>(data, data + size));
  std::shared_ptr<dos::FatVolume> volume;
  if (dos::FatVolume::Load(image, volume) != dos::kOk) return 0;
  volume->CapacityBytes();
  volume->FreeBytes();
  int directories = 0;
  Walk(*volume, "\\", 0, directories);
  volume->DeleteVolumeLabel();
  volume->CreateVolumeLabel("FUZZ LABEL", 0, 0);
  std::vector<dos::DirEntry> root;
  volume->ListDirectory("\\", root);

  // Writes on the first entries found and on new ones.
  const std::vector<uint8_t> bytes(3000, 0x5A);
  volume->MakeDirectory("\\FUZZDIR", 0, 0);
  std::shared_ptr<dos::FatVolume::OpenEntry> file;
  uint32_t written = 0;
  if (volume->CreateFile("\\FUZZDIR\\NEW.DAT", 0, 0, 0, file) == dos::kOk) {
    volume->WriteFile(*file, 0, bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, written);
    volume->WriteFile(*file, 5000, bytes.data(), 100, 0, 0, written);
    volume->TruncateFile(*file, 700, 0, 0);
    file.reset();
  }
  int touched = 0;
  for (const dos::DirEntry& entry : root) {
    if (touched >= 4 || entry.name.empty() || (entry.attributes & dos::kVolumeLabel) != 0 ||
        entry.name.find('\\') != std::string::npos)
      continue;
    ++touched;
    const std::string path = "\\" + entry.name;
    if ((entry.attributes & dos::kDirectory) != 0) {
      volume->Rename(path, "\\FUZZDIR\\MOVED" + std::to_string(touched));
      continue;
    }
    if (volume->OpenEntryOf(path, file) == dos::kOk) {
      volume->WriteFile(*file, file->slot.entry.size, bytes.data(), 1000, 0, 0, written);
      file.reset();
    }
    volume->SetAttributes(path, 0);
    volume->Rename(path, "\\FUZZDIR\\F" + std::to_string(touched));
    volume->DeleteFile("\\FUZZDIR\\F" + std::to_string(touched));
  }
  volume->DeleteFile("\\FUZZDIR\\NEW.DAT");
  volume->RemoveDirectory("\\FUZZDIR");
  if (image->bytes().size() != size) __builtin_trap();
  return 0;
}
