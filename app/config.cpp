/*
 * Moves the configuration between its file and the settings in memory. Loading fixes the file name
 * in App(), fills configRecord and then sets the run-time copies for sound, swap directory and
 * archive mode from it. Saving writes only configRecord, so a change made to a copy alone is not
 * kept.
 */
#include "app/config.h"

#include <fstream>
#include <system_error>

#include "app/app_state.h"
#include "platform/program_files.h"
#include "screens/config_record.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "ui/toolkit_state.h"

namespace karto {

bool LoadConfigFrom(const std::string& fileName, bool colourScreen) {
  App().configFileName = fileName;
  std::string bytes(kConfigRecordSize, '\0');
  std::ifstream in(fileName, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the record makes the read fail, so DecodeConfig gets a full record or an
  // empty string, not a partly filled one.
  bytes.resize(in ? kConfigRecordSize : 0);
  const std::optional<ConfigRecord> record = DecodeConfig(bytes);
  if (!record) {
    Settings().configRecord = DefaultConfig(colourScreen);
    Toolkit().soundOn = true;
    Settings().ArchiveMode = ArchiveAsk;
    return false;
  }
  Settings().configRecord = *record;
  Toolkit().soundOn = Settings().configRecord.sound != 0;
  // If the directory is gone, swapDirectory keeps its value while swapPath stays in the record.
  if (!Settings().configRecord.swapPath.empty() && DirectoryExists(Settings().configRecord.swapPath))
    Settings().swapDirectory = Settings().configRecord.swapPath;
  Settings().ArchiveMode = Settings().configRecord.archiveMode;
  return true;
}

bool LoadConfig(bool colourScreen) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return LoadConfigFrom(
      ChooseConfigFileName(dos::WritableFilesDirectory(), current, dos::ProgramName()),
      colourScreen);
}

bool SaveConfig() {
  if (App().configFileName.empty()) return false;
  std::ofstream out(App().configFileName, std::ios::binary | std::ios::trunc);
  const std::string bytes = EncodeConfig(Settings().configRecord);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so the result also covers errors that appear only then.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace karto
