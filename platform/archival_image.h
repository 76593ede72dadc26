// Archival diskette images — ImageDisk, TeleDisk, CopyQM, LibDsk's block store,
// APRIDISK, CPC .DSK — decoded sector by sector with LibDsk. LibDsk's decoders were
// written for images their users made, not for hostile files, so they run in a
// child process: one that crashes, hangs or answers nonsense makes the diskette
// unreadable (kUnknownMedia), never KARTO.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fat_volume.h"

namespace dos {

// The LibDsk driver of an archival image by its first bytes; nullptr for none.
const char* ArchivalDriver(const uint8_t* head, std::size_t length);

// Every logical sector of the archival image in the open file, or of one held in
// memory (unpacked from a zip). Sectors it lacks read as kSectorNotFound, sectors
// stored with a data error as kCrcError.
uint16_t DecodeArchivalFile(int descriptor, const char* driver, std::shared_ptr<ImageSource>& decoded);
uint16_t DecodeArchivalBytes(const std::vector<uint8_t>& bytes, const char* driver,
                             std::shared_ptr<ImageSource>& decoded);

}  // namespace dos
