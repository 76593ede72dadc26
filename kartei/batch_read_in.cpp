#include "kartei/batch_read_in.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "catalogue/catalogue_state.h"
#include "catalogue/day_number.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "kartei/command_line.h"
#include "kartei/progress_line.h"
#include "kartei/read_ahead.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "platform/packed_image.h"
#include "platform/screen.h"
#include "readin/disk_naming.h"
#include "readin/drives.h"
#include "readin/read_in.h"
#include "readin/read_in_state.h"
#include "screens/config_record.h"
#include "ui/file_names.h"
#include "ui/text.h"

namespace karto {
namespace {

namespace fs = std::filesystem;
using namespace cp437_literals;

// The screen in memory: a message waits for a key, which is given at once, and
// what the message said is kept as the reason of the image's failure.
class BatchPresenter : public screen::HeadlessPresenter {
 public:
  screen::BiosKey WaitKey() override {
    message_ = Trim(RowText(25).substr(0, 68));
    return screen::kBiosEnter;
  }
  std::string TakeMessage() { return std::exchange(message_, std::string()); }

 private:
  std::string message_;
};

// An image the drives read, or a zip that may hold some; a hidden file such as
// ".img" has no extension.
bool IsImageName(const fs::path& path) {
  if (!path.has_extension()) return false;
  std::string extension = path.extension().string();
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return extension == ".zip" || dos::HasImageExtension(path.filename().string());
}

// One diskette to read: an image file, or one image of a zip holding several.
struct ImageSource {
  std::string hostPath;
  std::string member;  // empty: the file itself
  std::string Shown() const { return member.empty() ? hostPath : hostPath + ":" + member; }
};

std::vector<ImageSource> Sources(const std::vector<std::string>& images) {
  std::vector<ImageSource> sources;
  for (const std::string& image : images) {
    std::vector<std::string> members;
    if (dos::ListZipImages(image, members) == dos::kOk && members.size() > 1) {
      for (const std::string& member : members) sources.push_back({image, member});
      continue;
    }
    sources.push_back({image, ""});
  }
  return sources;
}

// The first letter of A..J the drive map leaves free, for the images.
std::optional<uint8_t> FreeDrive() {
  for (uint8_t drive = 0; drive < 10; ++drive)
    if (dos::MountedDrive(drive) == nullptr) return drive;
  return std::nullopt;
}

bool FindDisk(const std::string& name, DiskRecord& disk) {
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, name);
  return dbOk && ReadDiskRecord(number, disk);
}

// The image's file name as a diskette name: without extension, in capitals, at
// most 11 characters.
std::string NameOfFile(const ImageSource& source) {
  const fs::path file = source.member.empty() ? fs::path(source.hostPath) : fs::path(source.member);
  return TruncateText(cp437::UpperCase(cp437::FromUtf8(file.stem().string())), kDiskNameMax);
}

enum class Outcome { kRead, kSkipped, kFailed };

// Images read ahead of the writer, each held in memory until it is stored.
constexpr std::size_t kImagesAhead = 4;
// How often the diskettes stored are flushed to the disk: a crash of the system
// (not of kartei) loses at most the diskettes of the last second.
constexpr std::chrono::seconds kFlushPace{1};

// Reading ahead waits on the disk and decodes packed images; a few threads
// keep the writer supplied without taking the machine.
int DefaultReaders() {
  const unsigned processors = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(processors / 2, 1u, 4u));
}

class BatchRun {
 public:
  BatchRun(const BatchReadInOptions& options, BatchPresenter& screen) : options_(options), screen_(screen) {}

  // Reads the image whose drive `place` is, mounted on `drive` for the read-in.
  Outcome ReadOne(const ImageSource& source, std::unique_ptr<dos::Drive> place, uint8_t drive,
                  std::string& reason) {
    dos::MountDrive(drive, std::move(place));
    ScanDrives();  // the read-in walks only the drives it knows
    const Outcome outcome = ReadMounted(source, drive, reason);
    dos::MountDrive(drive, nullptr);
    ScanDrives();
    return outcome;
  }

  long long files() const { return files_; }

 private:
  Outcome ReadMounted(const ImageSource& source, uint8_t drive, std::string& reason) {
    if (IndexEntryCount(Catalogue().DiskTable, kDiskNameIndex) >= kMaxDiskettes) {
      reason = cp437::ToUtf8("Datei enthält bereits "_cp) + std::to_string(kMaxDiskettes) + " Disketten!";
      return Outcome::kFailed;
    }
    const char letter = static_cast<char>('A' + drive);
    const auto number = static_cast<uint8_t>(drive + 1);
    const int32_t capacity = dos::DiskCapacity(number);
    if (capacity < 0) {
      reason = cp437::ToUtf8(ErrorText(dos::kNotReady));
      return Outcome::kFailed;
    }
    ReadIn().readInSession = {};
    DiskRecord disk;
    ClearDiskRecord(disk);
    disk.serialNumber = static_cast<int32_t>(DiskSerialNumber(number));
    disk.capacity = capacity;
    disk.freeBytes = dos::DiskFree(number);
    disk.readDate = ReadDateText(TodayDayNumber());

    // The volume label, else the file's name, else the next automatic name; a
    // catalogued diskette of the same name, serial number and capacity is this one.
    std::string name;
    const std::string label = ReadVolumeLabel(letter);
    for (const std::string& candidate : {label == kNoLabel ? std::string() : label, NameOfFile(source)}) {
      if (candidate.empty()) continue;
      DiskRecord catalogued;
      if (!FindDisk(candidate, catalogued)) {
        name = candidate;
        break;
      }
      if (catalogued.serialNumber == disk.serialNumber && catalogued.capacity == capacity) {
        if (!options_.readAgain) return Outcome::kSkipped;
        ReadIn().readInSession.rereading = true;
        for (int slot = 1; slot <= 4; ++slot) disk.UserField(slot) = catalogued.UserField(slot);
        name = candidate;
        break;
      }
    }
    if (name.empty()) name = NextDiskNumber();
    Catalogue().currentDiskName = name;
    disk.diskName = name;
    for (int slot = 1; slot <= 4; ++slot)
      if (!options_.userFields[slot - 1].empty()) disk.UserField(slot) = options_.userFields[slot - 1];

    screen_.TakeMessage();
    const ReadInResult result = ReadDisketteInto(letter, disk);
    if (!StoreReadIn(result, StoreFlush::kByCaller)) {
      reason = cp437::ToUtf8(screen_.TakeMessage());
      if (reason.empty()) reason = "nicht eingelesen";
      return Outcome::kFailed;
    }
    files_ += result.fileCount;
    return Outcome::kRead;
  }

  const BatchReadInOptions& options_;
  BatchPresenter& screen_;
  long long files_ = 0;
};

// Opens the catalogue for writing, or creates it when asked and missing; false
// with the reason.
bool OpenForWriting(const std::string& dosName, bool create, std::string& reason) {
  CatalogueState& catalogue = Catalogue();
  catalogue.diskDataName = WithExtension(dosName, "DSD");
  catalogue.fileDataName = WithExtension(dosName, "DFD");
  const bool exists = FileExists(catalogue.diskDataName) || FileExists(catalogue.fileDataName);
  if (!exists && create) {
    CreateTableFile(catalogue.DiskTable, dosName, *LayoutOf(kDiskTableKind));
    if (dbOk) CreateTableFile(catalogue.FileTable, dosName, *LayoutOf(kFileTableKind));
  } else {
    OpenTableFile(catalogue.DiskTable, dosName, *LayoutOf(kDiskTableKind));
    if (dbOk) OpenTableFile(catalogue.FileTable, dosName, *LayoutOf(kFileTableKind));
  }
  if (!dbOk) {
    reason = cp437::ToUtf8(ErrorText(dbError));
    return false;
  }
  catalogue.catalogueOpen = true;
  return true;
}

}  // namespace

std::vector<std::string> ImagesOf(const std::vector<std::string>& places, bool recursive) {
  std::vector<std::string> images;
  for (const std::string& place : places) {
    std::error_code error;
    if (!fs::is_directory(place, error)) {
      images.push_back(place);
      continue;
    }
    std::vector<std::string> found;
    const auto take = [&](const fs::directory_entry& entry) {
      if (entry.is_regular_file(error) && IsImageName(entry.path())) found.push_back(entry.path().string());
    };
    if (recursive)
      for (const auto& entry : fs::recursive_directory_iterator(place, error)) take(entry);
    else
      for (const auto& entry : fs::directory_iterator(place, error)) take(entry);
    std::sort(found.begin(), found.end());
    images.insert(images.end(), found.begin(), found.end());
  }
  return images;
}

int BatchReadIn(const std::string& catalogueDosName, const BatchReadInOptions& options,
                uint8_t configuredArchiveMode, std::FILE* err) {
  ProgressLine progress(err);
  return BatchReadIn(catalogueDosName, options, configuredArchiveMode, err, progress);
}

int BatchReadIn(const std::string& catalogueDosName, const BatchReadInOptions& options,
                uint8_t configuredArchiveMode, std::FILE* err, ProgressLine& progress) {
  auto owned = std::make_unique<BatchPresenter>();
  BatchPresenter& screen = *owned;
  screen::SetPresenter(std::move(owned));
  // Without anyone to ask, "Auslesen mit Nachfrage" reads every archive.
  const uint8_t mode = options.archiveMode.value_or(configuredArchiveMode);
  Settings().ArchiveMode = mode == ArchiveNone ? ArchiveNone : ArchiveAll;

  std::string reason;
  if (!OpenForWriting(catalogueDosName, options.create, reason)) {
    std::fprintf(err, "kartei: %s\n", reason.c_str());
    return kExitFailed;
  }
  const std::optional<uint8_t> drive = FreeDrive();
  if (!drive) {
    std::fprintf(err, "kartei: kein Laufwerksbuchstabe A: bis J: frei für die Images\n");
    return kExitFailed;
  }
  const std::vector<ImageSource> sources = Sources(ImagesOf(options.places, options.recursive));
  ReadAhead ahead(
      sources.size(),
      [&sources](std::size_t i) {
        return sources[i].member.empty() ? dos::MakeImageDrive(sources[i].hostPath)
                                         : dos::MakeZipMemberDrive(sources[i].hostPath, sources[i].member);
      },
      options.readers.value_or(DefaultReaders()), kImagesAhead);
  BatchRun run(options, screen);
  std::size_t read = 0, skipped = 0, failed = 0;
  auto lastFlush = std::chrono::steady_clock::now();
  bool flushFailed = false;
  for (std::size_t i = 0; i < sources.size() && !flushFailed; ++i) {
    progress.Show(i, sources.size(), run.files(), sources[i].Shown(), i == 0);
    switch (run.ReadOne(sources[i], ahead.Take(i), *drive, reason)) {
      case Outcome::kRead: ++read; break;
      case Outcome::kSkipped: ++skipped; break;
      case Outcome::kFailed:
        ++failed;
        progress.Clear();
        std::fprintf(err, "%s: %s\n", sources[i].Shown().c_str(), reason.c_str());
        break;
    }
    // The diskettes stored since the last flush are in the files already (a kill
    // loses none of them); the flush makes them safe from a crash of the system.
    if (std::chrono::steady_clock::now() - lastFlush >= kFlushPace) {
      FlushAllRecordFiles();
      flushFailed = !dbOk;
      lastFlush = std::chrono::steady_clock::now();
    }
  }
  progress.Clear();
  if (flushFailed) {
    std::fprintf(err, "kartei: %s\n", cp437::ToUtf8(ErrorText(dbError)).c_str());
    return kExitFailed;
  }
  CloseRecordFile(Catalogue().FileTable);
  const bool filesClosed = dbOk;
  CloseRecordFile(Catalogue().DiskTable);
  if (!filesClosed || !dbOk) {
    std::fprintf(err, "kartei: %s\n", cp437::ToUtf8(ErrorText(dbError)).c_str());
    return kExitFailed;
  }
  std::fprintf(err, "%zu eingelesen, %zu übersprungen, %zu fehlerhaft; %lld Dateien\n", read, skipped,
               failed, run.files());
  return failed > 0 ? kExitPartly : kExitOk;
}

}  // namespace karto
