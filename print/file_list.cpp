#include "print/file_list.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/day_number.h"
#include "screens/error_display.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/record_window.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "print/printer_codes.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/text.h"

namespace karto {

using namespace cp437_literals;

namespace {
constexpr int kDirectoryWidth = 50;
constexpr int kFileLineMax = 132;
constexpr int kHeaderLineMax = 80;
constexpr int kDescriptionWidth = 60;
// ESC is looked for after the first file line and then after every 32nd: on a
// terminal each look is a system call, which would cost more than the line.
constexpr int kLinesPerAbortCheck = 32;

// Lets a catalogue failure be shown and passed on in one return statement; a failed output call
// returns false without coming here.
bool ShownFailure() {
  ShowErrorText(dbError);
  return false;
}
}  // namespace

std::vector<std::string> ListHeaderLines(const DiskRecord& disk,
                                         const std::array<std::string, 4>& fieldNames) {
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back("  " + std::string("Datei-Liste für Diskette: "_cp) + disk.diskName +
                  "  [Eingelesen von " + std::string(1, disk.sourceDrive) + " am " +
                  FormatDate(DayNumberOfReadDate(disk.readDate), "dd.mm.yy") + "]");
  lines.push_back("  " + std::string(disk.diskName.size() + 27, '-'));
  lines.emplace_back();
  // The ten-digit numbers of a directory drive lose their thousands marks, then the
  // blanks inside the brackets, before the line loses its end.
  const auto counts = [&](bool marked, std::string_view inside) {
    const auto number = [&](int32_t n) { return marked ? FormatThousands(n) : std::to_string(n); };
    return "  [" + std::string(inside) + "Dateien: " + std::to_string(disk.fileCount) +
           std::string(" - Kapazität: "_cp) + number(disk.capacity) + " Bytes, davon frei: " +
           number(disk.freeBytes) + " Bytes" + std::string(inside) + "]";
  };
  lines.push_back(FirstFitting({counts(true, " "), counts(false, " "), counts(false, "")}, kHeaderLineMax));
  lines.emplace_back();
  for (int k = 1; k <= 4; ++k)
    lines.push_back("  " + PadRight(fieldNames[k - 1], 12) + ": " + disk.UserField(k));
  return lines;
}

std::string DirectoryLine(const std::string& directory) {
  return "  " + PadRight(directory, kDirectoryWidth, '-');
}

std::string FileLine(const FileRecord& file, int style) {
  const std::string stamp = FormatDateTime(static_cast<uint32_t>(file.timeStamp));
  std::string line;
  switch (style) {
    case kListDescriptions:
      // The indent of 2 and the columns of 9, 5 and 60 make 76 characters, well inside the limit
      // of 132 applied below.
      line = "  " + PadRight(file.fileName, 9) + PadRight(file.extension, 5) +
             PadRight(file.description, kDescriptionWidth);
      break;
    case kListBoth:
      line = "    " + PadRight(file.fileName, 9) + PadRight(file.extension, 3) +
             FormatThousands(file.size, 10) + "  " + stamp + "  " +
             PadRight(file.description, kDescriptionWidth);
      break;
    default:
      line = "    " + PadRight(file.fileName, 9) + PadRight(file.extension, 4) +
             FormatThousands(file.size, 10) + "   " + stamp;
      break;
  }
  return TruncateText(line, kFileLineMax);
}

bool WriteListHeader(ListOutput& out, const std::string& diskName,
                     const std::array<std::string, 4>& fieldNames) {
  int32_t diskNumber = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, diskNumber, diskName);
  DiskRecord disk;
  if (!dbOk || !ReadDiskRecord(diskNumber, disk)) return ShownFailure();
  // The list's own pitch, line spacing and margin: a label printed before leaves
  // 8 lines per inch and its margin behind.
  if (!out.Code(kCodePica) || !out.Code(kCode6Lpi) || !out.LeftMargin(0)) return false;
  for (const std::string& line : ListHeaderLines(disk, fieldNames))
    if (!out.Line(line)) return false;
  return true;
}

bool WriteListBody(ListOutput& out, const std::string& diskName, int style) {
  RecordFile* const files = Catalogue().FileTable;
  // The list reads its records in runs; nothing changes the catalogue meanwhile.
  RecordWindow window;
  FileRecord file;
  const auto readFile = [&](int32_t fileNumber) {
    const uint8_t* bytes = window.Bytes(files, fileNumber);
    if (bytes != nullptr) file = FileFromBytes(bytes);
    return bytes != nullptr;
  };
  int32_t fileNumber = 0;
  FindExactKey(files, kFileDiskNameIndex, fileNumber, diskName);
  if (!dbOk || !readFile(fileNumber)) return ShownFailure();
  const bool condensed = out.toPrinter() && style == kListBoth;
  if (!out.Line("") || !out.Line(DirectoryLine(file.directory))) return false;
  if (condensed && !out.Code(kCodeCondensedOn)) return false;
  bool directoryChanged = false;
  bool more = true;
  for (int lines = 0; more; ++lines) {
    if (directoryChanged) {
      if (condensed && !out.Code(kCodeCondensedOff)) return false;
      if (!out.Line(DirectoryLine(file.directory))) return false;
      if (condensed && !out.Code(kCodeCondensedOn)) return false;
    }
    if (!out.Line(FileLine(file, style))) return false;
    const std::string previousDirectory = file.directory;
    std::string key;
    NextEntry(files, kFileDiskNameIndex, fileNumber, key);
    // The end of the index ends the list; any other failure is a damaged catalogue.
    if (!dbOk && ErrorClass() != FailureClass::kNothingFound) return ShownFailure();
    if (dbOk && !readFile(fileNumber)) return ShownFailure();
    more = dbOk && file.diskName == diskName;
    directoryChanged = file.directory != previousDirectory;
    if (lines % kLinesPerAbortCheck == 0 && CheckAbort("Drucken")) break;
  }
  if (!out.Line("")) return false;
  return out.Code(kCodeCondensedOff);
}

}  // namespace karto
