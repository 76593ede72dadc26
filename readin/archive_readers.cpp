#include "readin/archive_readers.h"

#include <vector>

#include "catalogue/error_texts.h"
#include "readin/archive_dialogs.h"
#include "readin/archive_scan.h"
#include "readin/byte_source.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/error_display.h"
#include "screens/masks.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr uint16_t kOutOfMemory = 1;

using Scanner = ArchiveScan (*)(ByteSource&, const MemberSink&);

// Shows why a scan failed; a ZIP without a central directory is quietly a plain file.
void ReportFailure(const ArchiveScan& scan) {
  switch (scan.failure) {
    case ArchiveFailure::kFormat: ShowMessageCode(kCannotReadArchive); break;
    case ArchiveFailure::kOutOfMemory: ShowErrorText(kOutOfMemory); break;
    case ArchiveFailure::kReadError: ShowErrorText(scan.errorCode); break;
    case ArchiveFailure::kNoDirectory:
    case ArchiveFailure::kNone: break;
  }
}

// One pass over the archive; members collected only when the whole pass succeeds,
// so that a reader failing halfway leaves nothing beside the plain-file entry.
bool ScanPass(Scanner scanner, std::string_view path, std::string_view archiveName,
              std::vector<PendingEntry>& members) {
  DosFileByteSource source;
  if (const uint16_t error = source.Open(path)) {
    ShowErrorText(error);
    return false;
  }
  const ArchiveScan scan = scanner(source, [&](const ArchiveMember& member) {
    PendingEntry entry = MemberEntry(member, archiveName);
    // A folder's entry of an LZH archive keeps its name apart from its header, so
    // it has none here: it is no file, and a record without a name would be found
    // by no search.
    if (entry.fileName.empty() && entry.extension.empty()) return;
    const std::string shown = entry.extension.empty() ? entry.fileName
                                                      : entry.fileName + "." + entry.extension;
    WriteAt(40, 17, Attr(attrHotKey), FormatShortName(shown, true));
    members.push_back(std::move(entry));
  });
  source.Close();
  if (!scan.ok()) {
    ReportFailure(scan);
    return false;
  }
  // An archive that lists nothing would vanish from the catalogue.
  return !members.empty();
}

ArchiveReadResult ReadWith(Scanner scanner, std::string_view path, bool listFirst) {
  const std::string archiveName = FormatShortName(path, false);
  MaskArchiveRead(archiveName);
  ShowTitle("EINLESEN");
  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  std::vector<PendingEntry> members;
  if (listFirst) {
    // No message is needed here, as ScanPass has already shown any failure that has one.
    if (!ScanPass(scanner, path, archiveName, members)) {
      CloseWindow();
      return {};
    }
    for (PendingEntry& member : members) ReadIn().archiveDisplayList.Insert(std::move(member));
    // Moving the entries out leaves the vector at its old length. Without the clear, the second
    // pass would append to the emptied entries, and an archive of 3 members would count 6.
    members.clear();
    // ArchiveView empties archiveDisplayList whichever answer is given, so a refusal leaves no
    // members behind for the next archive.
    if (ArchiveView(archiveName) != 1) {
      CloseWindow();
      return {};
    }
  }
  const bool ok = ScanPass(scanner, path, archiveName, members);
  CloseWindow();
  if (!ok) return {};
  for (PendingEntry& member : members) ReadIn().pendingList.Insert(std::move(member));
  // The count is still right after the loop above, because moving from the elements does not
  // shorten the vector.
  return {true, static_cast<uint16_t>(members.size())};
}

}  // namespace

ArchiveReadResult ReadArcMembers(std::string_view path, bool listFirst) {
  return ReadWith(ScanArcMembers, path, listFirst);
}
ArchiveReadResult ReadZipMembers(std::string_view path, bool listFirst) {
  return ReadWith(ScanZipMembers, path, listFirst);
}
ArchiveReadResult ReadLzhMembers(std::string_view path, bool listFirst) {
  return ReadWith(ScanLzhMembers, path, listFirst);
}
ArchiveReadResult ReadArjMembers(std::string_view path, bool listFirst) {
  return ReadWith(ScanArjMembers, path, listFirst);
}
ArchiveReadResult ReadZooMembers(std::string_view path, bool listFirst) {
  return ReadWith(ScanZooMembers, path, listFirst);
}

// The comparison is exact, so the extension must come in capitals and with its dot; anything else
// returns ok as false without opening the file.
ArchiveReadResult ReadArchiveMembers(std::string_view extension, std::string_view path,
                                     bool listFirst) {
  if (extension == ".ARC" || extension == ".PAK") return ReadArcMembers(path, listFirst);
  if (extension == ".ZIP") return ReadZipMembers(path, listFirst);
  if (extension == ".LZH") return ReadLzhMembers(path, listFirst);
  if (extension == ".ARJ") return ReadArjMembers(path, listFirst);
  if (extension == ".ZOO") return ReadZooMembers(path, listFirst);
  return {};
}

}  // namespace karto
