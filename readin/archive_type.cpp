/*
 * Recognises an archive by its leading bytes: DetectArchiveType reads them from the file and
 * ClassifyArchive compares them with the known marks.
 */
#include "readin/archive_type.h"

#include "catalogue/error_texts.h"
#include "readin/byte_source.h"
#include "screens/error_display.h"

namespace karto {

bool ClassifyArchive(const uint8_t* bytes, std::size_t count, std::string& extension) {
  // Past the end this yields -1, which no byte can equal, so short files need no length checks and
  // an empty one is no archive.
  const auto at = [&](std::size_t i) -> int { return i < count ? bytes[i] : -1; };
  switch (at(0)) {
    case 0x1A:
      extension = ".ARC";
      return true;
    case 'P':
      extension = ".ZIP";
      return true;
    case 0x60:
      if (at(1) == 0xEA) extension = ".ARJ";
      return true;
    case 'Z':
      if (at(1) == 'O' && at(2) == 'O') extension = ".ZOO";
      return true;
    default:
      if (at(2) == '-' && at(3) == 'l' && at(4) == 'h') {
        extension = ".LZH";
        return true;
      }
      return false;
  }
}

bool DetectArchiveType(std::string_view path, std::string& extension) {
  DosFileByteSource source;
  if (const uint16_t error = source.Open(path)) {
    ShowErrorText(error);
    return false;
  }
  uint8_t probe[kArchiveProbeSize];
  uint32_t got = 0;
  // A failed read counts as an empty file, giving false without a message.
  if (source.ReadAt(0, probe, sizeof probe, got) != 0) got = 0;
  return ClassifyArchive(probe, got, extension);
}

}  // namespace karto
