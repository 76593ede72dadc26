// Writes the seed inputs of the converter and rebuild targets, made from small
// real catalogues of both layouts (seed_catalogues.h), and of the printer-code
// target, into DIR/<target>/.
//
//   make_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "fuzz/memory_drive.h"
#include "fuzz/seed_catalogues.h"
#include "platform/dos.h"
#include "print/printer_codes.h"

namespace {

void WriteSeed(const std::filesystem::path& directory, const std::string& name, uint8_t choice,
               const fuzzing::MemoryDrive::Bytes& content) {
  std::filesystem::create_directories(directory);
  std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(choice));
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  auto owned = std::make_unique<fuzzing::MemoryDrive>();
  fuzzing::MemoryDrive& drive = *owned;
  dos::MountDrive(2, std::move(owned));
  dos::SetCurrentDrive(2);
  karto::InitRecordEngine();
  karto::InitPageCache(16);
  fuzzing::WriteOldCatalogue("C:\\ALT", 6, 2);
  fuzzing::WriteCurrentCatalogue("C:\\NEU", 6, 3);

  // The converter's input byte chooses which of ALT's four files the rest replaces.
  const char* const extensions[] = {"DSD", "DSI", "DFD", "DFI"};
  for (uint8_t i = 0; i < 4; ++i) {
    for (const char* base : {"ALT", "NEU"}) {
      const std::string name = std::string(base) + "." + extensions[i];
      if (const auto* bytes = drive.Get(name)) WriteSeed(out / "fuzz_wandler", name, i, *bytes);
    }
  }
  // The rebuild's input byte chooses the table: even the diskettes, odd the files.
  for (const char* base : {"ALT", "NEU"}) {
    for (uint8_t kind = 0; kind < 2; ++kind) {
      const std::string name = std::string(base) + (kind == 0 ? ".DSD" : ".DFD");
      if (const auto* bytes = drive.Get(name)) WriteSeed(out / "fuzz_catalogue_rebuild", name, kind, *bytes);
    }
  }
  karto::CloseAllRecordFiles();
  karto::ReleasePageCache();

  // DRUCK.SEQ with the default codes, and one code as typed in the dialog.
  const std::filesystem::path codes = out / "fuzz_printer_codes";
  std::filesystem::create_directories(codes);
  const std::string file = karto::EncodePrinterCodeFile(karto::DefaultPrinterCodes());
  std::ofstream(codes / "DRUCK.SEQ", std::ios::binary) << file;
  std::ofstream(codes / "typed", std::ios::binary) << karto::FormatCode(karto::DefaultPrinterCodes()[1]);
  return 0;
}
