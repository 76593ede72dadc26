/*
 * Filters the catalogue's files by name mask, by text or by both, and writes matches as they are
 * met, as CSV rows or readable lines. With a text, a pass over the diskettes first notes which
 * ones hold it in their user fields; the pass over the files then consults those notes when a
 * file's own description lacks it. Texts are compared as folded CP437 bytes.
 */
#include "kartei/search.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "catalogue/keys.h"
#include "catalogue/type_ahead.h"
#include "platform/cp437.h"
#include "ui/file_names.h"

namespace karto {
namespace {

// "Dateisuche" takes the mask as typed into an upper-case field.
std::string PreparedMask(const std::string& mask) { return NormalizeMask(cp437::UpperCase(mask)); }

// Folds text alone; foldedPart must have been through FoldSearchText already, or small letters in
// it would find nothing.
bool Holds(std::string_view text, const std::string& foldedPart) {
  return FoldSearchText(text).find(foldedPart) != std::string::npos;
}

// One line: diskette, path (with the archive it lies in), size, date and time,
// description.
void PutLine(Output& out, const FileRecord& file) {
  std::string path = file.directory;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += FileNameKey(file);
  if (!file.archiveName.empty()) path += " [" + file.archiveName + "]";
  char size[16];
  std::snprintf(size, sizeof size, "%10d", file.size);
  std::string diskName = file.diskName;
  // Padded or cut while still CP437, where one byte is one screen cell; in UTF-8 an ä counts two
  // bytes and the columns would shift.
  diskName.resize(kDiskNameMax, ' ');
  out.Put(cp437::ToUtf8(diskName + " " + path + " " + size + " " + FormatDateTime(file.timeStamp)));
  if (!file.description.empty()) out.Put("  " + cp437::ToUtf8(file.description));
  out.Put('\n');
}

}  // namespace

std::string FoldSearchText(std::string_view text) {
  std::string folded(text);
  for (char& ch : folded) ch = static_cast<char>(FoldTypeAheadChar(static_cast<uint8_t>(ch)));
  return folded;
}

bool SearchMaskIsValid(const std::string& mask) {
  return MaskSyntaxIsValid(cp437::UpperCase(mask));
}

bool SearchCatalogue(CatalogueReader& catalogue, const SearchOptions& options, Output& out,
                     long long& found, std::string& failure) {
  found = 0;
  std::optional<CompiledMask> mask;
  if (!options.mask.empty()) mask.emplace(PreparedMask(options.mask));
  const std::string text = FoldSearchText(options.text);

  // The diskettes whose user fields hold the text: all their files are found.
  std::unordered_map<std::string, bool> diskHoldsText;
  if (!text.empty() && !catalogue.ForEachDisk([&](const DiskRecord& disk) {
        bool holds = false;
        for (int slot = 1; slot <= 4; ++slot) holds = holds || Holds(disk.UserField(slot), text);
        diskHoldsText[disk.diskName] = holds;
        return true;
      })) {
    failure = catalogue.Failure();
    return false;
  }

  // Written after the diskette pass, so a failure there leaves no lone header in the output.
  if (options.csv) PutCsvHeader(out, FileColumns());
  const bool walked = catalogue.ForEachFile([&](const FileRecord& file) {
    if (mask && !mask->Matches(FileNameKey(file))) return true;
    // A diskette name absent from the map is entered as false, so its files are found by
    // description alone.
    if (!text.empty() && !Holds(file.description, text) && !diskHoldsText[file.diskName])
      return true;
    ++found;
    if (options.csv)
      PutCsvRow(out, FileRow(file));
    else
      PutLine(out, file);
    return true;
  });
  // Rows written before the failure stay in the output, and found still counts them.
  if (!walked) failure = catalogue.Failure();
  return walked;
}

}  // namespace karto
