/*
 * Adds text lines at the end of a report file beside the data file, with the current file size as
 * the first write position and each line's length moving it on.
 */
#include "catalogue/rebuild_report.h"

#include "engine/dos_file.h"
#include "engine/record_file.h"
#include "engine/status.h"

namespace karto {

bool AppendReportLines(const std::string& dataName, const std::vector<std::string>& lines) {
  const std::string reportName = WithExtension(SplitRecordFileName(dataName).dataBase, "MSG");
  DosFileHandle report;
  DosPrepareHandle(report, reportName);
  const bool exists = DosExists(reportName);
  if (!(exists ? DosOpen(report) : DosCreate(report))) return false;
  uint32_t size = 0;
  bool ok = DosFileSize(report, size);
  for (const std::string& text : lines) {
    const std::string line = text + "\r\n";
    ok = ok && DosWriteAt(report, size, static_cast<uint32_t>(line.size()), line.data());
    size += static_cast<uint32_t>(line.size());
  }
  // Taken before DosClose, so that closing cannot replace the code of a failed write.
  const uint16_t code = dbError;
  DosClose(report);
  return ok || Fail(code);
}

}  // namespace karto
