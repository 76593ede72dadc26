// The configuration file as outside input: any bytes a user or another program may
// leave in KARTO.CFG.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<karto::ConfigRecord> record = karto::DecodeConfig(bytes);
  if (!record) return 0;
  // Whatever was read is usable and keeps its meaning when written again.
  if (record->paletteNumber < 1 || record->paletteNumber > 4 || record->labelFormat < 1 ||
      record->labelFormat > 8 || record->archiveMode > karto::ArchiveAsk ||
      record->swapPath.size() > 67)
    std::abort();
  for (const std::string& name : record->FieldNames)
    if (name.size() > 11) std::abort();
  const std::string stored = karto::EncodeConfig(*record);
  if (stored.size() != 122 || karto::EncodeConfig(*karto::DecodeConfig(stored)) != stored)
    std::abort();
  return 0;
}
