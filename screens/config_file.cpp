/*
 * Converts a ConfigRecord to a byte record of fixed size and back, and picks the path of the
 * configuration file. Encoder and decoder share the offsets below; strings have a leading length
 * byte, numbers take one byte. EncodeConfig only cuts long strings, while DecodeConfig also
 * replaces numbers that are out of range.
 */
#include "screens/config_file.h"

#include <algorithm>
#include <system_error>

namespace karto {
namespace {

// Byte 0 holds the version. A string field takes its maximum plus one byte for the length: the
// swap path has the 68 bytes from 51 to 118. Changing a maximum therefore shifts the offsets after
// it.
constexpr std::size_t kFieldNamesAt = 1;
constexpr std::size_t kPaletteAt = 49;
constexpr std::size_t kSoundAt = 50;
constexpr std::size_t kSwapPathAt = 51;
constexpr std::size_t kArchiveModeAt = 119;
constexpr std::size_t kLabelFormatAt = 120;
constexpr std::size_t kPrintQualityAt = 121;

void PutString(std::string& out, std::size_t at, std::size_t max, std::string_view text) {
  // With max 5, "ABCDEFG" is stored as the byte 5 and "ABCDE". The replacement below swaps equal
  // lengths, so the record never grows.
  text = text.substr(0, max);
  out[at] = static_cast<char>(text.size());
  out.replace(at + 1, text.size(), text);
}

// A length byte beyond the field would reach into the next fields: cut to the field.
std::string GetString(std::string_view in, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(in[at]), max);
  return std::string(in.substr(at + 1, length));
}

// Where char is signed, a byte of 200 would otherwise read as -56 and upset the range checks.
uint8_t Byte(std::string_view in, std::size_t at) { return static_cast<uint8_t>(in[at]); }

}  // namespace

std::string EncodeConfig(const ConfigRecord& record) {
  std::string out(kConfigRecordSize, '\0');
  out[0] = static_cast<char>(record.version);
  for (std::size_t i = 0; i < record.FieldNames.size(); ++i)
    PutString(out, kFieldNamesAt + i * (kFieldNameMax + 1), kFieldNameMax, record.FieldNames[i]);
  out[kPaletteAt] = static_cast<char>(record.paletteNumber);
  out[kSoundAt] = static_cast<char>(record.sound);
  PutString(out, kSwapPathAt, kSwapPathMax, record.swapPath);
  out[kArchiveModeAt] = static_cast<char>(record.archiveMode);
  out[kLabelFormatAt] = static_cast<char>(record.labelFormat);
  out[kPrintQualityAt] = static_cast<char>(record.printQuality);
  return out;
}

std::optional<ConfigRecord> DecodeConfig(std::string_view bytes) {
  // The size test comes first, as it covers every fixed offset read below; surplus bytes are
  // ignored.
  if (bytes.size() < kConfigRecordSize || Byte(bytes, 0) != kConfigVersion) return std::nullopt;
  ConfigRecord record;
  for (std::size_t i = 0; i < record.FieldNames.size(); ++i)
    record.FieldNames[i] = GetString(bytes, kFieldNamesAt + i * (kFieldNameMax + 1), kFieldNameMax);
  record.paletteNumber = Byte(bytes, kPaletteAt);
  // Both 0 and 5 become 4.
  if (record.paletteNumber < 1 || record.paletteNumber > 4) record.paletteNumber = 4;
  record.sound = Byte(bytes, kSoundAt) != 0 ? 1 : 0;
  record.swapPath = GetString(bytes, kSwapPathAt, kSwapPathMax);
  record.archiveMode = Byte(bytes, kArchiveModeAt);
  if (record.archiveMode > ArchiveAsk) record.archiveMode = ArchiveAsk;
  record.labelFormat = Byte(bytes, kLabelFormatAt);
  // Both 0 and 9 become 1.
  if (record.labelFormat == 0 || record.labelFormat > 8) record.labelFormat = 1;
  record.printQuality = Byte(bytes, kPrintQualityAt);
  if (record.printQuality != 2) record.printQuality = 1;
  return record;
}

std::string ChooseConfigFileName(const std::filesystem::path& programDirectory,
                                 const std::filesystem::path& currentDirectory,
                                 std::string_view programName) {
  const std::string name = std::string(programName) + ".CFG";
  const std::filesystem::path besideProgram = programDirectory / name;
  std::error_code error;
  // With an error_code, a lookup that fails does not throw but counts as not found.
  if (std::filesystem::exists(besideProgram, error)) return besideProgram.string();
  const std::filesystem::path inCurrent = currentDirectory / name;
  if (std::filesystem::exists(inCurrent, error))
    return std::filesystem::absolute(inCurrent, error).string();
  // Neither file exists, so the place beside the program is the answer.
  return besideProgram.string();
}

}  // namespace karto
