// The settings KARTO keeps between runs, and their run-time copies.
//
// This header is self-contained (no library needed): the read-in, browsing and
// printing code read and change these fields, while loading and saving them is the
// business of app/config.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/cp437.h"

namespace karto {

// How the read-in treats archive files it meets on a diskette.
enum ArchiveModes : uint8_t {
  ArchiveAll = 0,   // "Alle Archivdateien auslesen"
  ArchiveNone = 1,  // "Archivdateien nicht auslesen"
  ArchiveAsk = 2,   // "Auslesen mit Nachfrage"
};

inline constexpr uint8_t kConfigVersion = 4;
inline constexpr std::size_t kConfigRecordSize = 122;
inline constexpr std::size_t kFieldNameMax = 11;
inline constexpr std::size_t kSwapPathMax = 67;

// The configuration record; strings are CP437.
struct ConfigRecord {
  uint8_t version = kConfigVersion;
  std::array<std::string, 4> FieldNames;  // captions of the four user fields
  uint8_t paletteNumber = 1;              // 1..3, 4 = Mono
  uint8_t sound = 1;                      // 1 = tones on
  std::string swapPath;                   // directory for the swap file
  uint8_t archiveMode = ArchiveAsk;
  uint8_t labelFormat = 1;   // 1..8
  uint8_t printQuality = 1;  // 1 = Draft, 2 = LQ
};

inline ConfigRecord DefaultConfig(bool colour) {
  using namespace cp437_literals;
  ConfigRecord record;
  record.FieldNames = {std::string("Firma"_cp), std::string("Produkt"_cp),
                       std::string("Diskette"_cp), std::string("Box"_cp)};
  record.paletteNumber = colour ? 1 : 4;
  record.swapPath = "C:\\";
  return record;
}

// The settings of the running program.
struct SettingsState {
  ConfigRecord configRecord = DefaultConfig(true);
  // Run-time copies (the ConfigRecord keeps what is saved).
  std::string swapDirectory;         // empty: the current directory
  uint8_t ArchiveMode = ArchiveAsk;  // read-in of archive contents
};

inline SettingsState& Settings() {
  static SettingsState state;
  return state;
}

}  // namespace karto
