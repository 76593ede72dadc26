// The command behind "Dateiliste drucken", "Liste in Datei ausg." and the diskette
// card's F3: choosing the target, the diskette and the style, then the list.
#include "screens/config_record.h"
#include "catalogue/catalogue_state.h"
#include "screens/error_display.h"
#include "catalogue/keys.h"
#include "screens/pick_diskette.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "print/file_list.h"
#include "print/printer_stream.h"
#include "screens/menus.h"
#include "ui/toolkit_state.h"
#include "ui/messages.h"
#include "ui/printer_ready.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

bool ChooseDiskette(const std::optional<std::string>& given, std::string& diskName) {
  if (given) {
    diskName = *given;
    return !diskName.empty();
  }
  OpenWindow(5, 8, 25, 10, Attr(attrNormal), true, true);
  WriteCenteredBetween(5, 25, 9, "Liste für Diskette:"_cp);
  const bool chosen = PickDiskette(5, 7, diskName, false);
  CloseWindow();
  return chosen;
}

// Opens where the list goes, at the moment output starts: an export file chosen
// with "Ja" is emptied only now, so that a cancel before leaves it untouched.
bool OpenOutput(ListTarget target, const TextExportChoice& exportChoice, dos::Handle& handle) {
  if (target != ListTarget::kPrinter) return OpenTextExportFile(exportChoice, handle) == dos::kOk;
  const uint16_t error = dos::Open("LPT1", dos::OpenMode::kWrite, handle);
  if (error) ShowErrorText(error);
  return error == dos::kOk;
}

}  // namespace

void PrintFileList(ListTarget target, const std::optional<std::string>& given) {
  if (!Catalogue().catalogueOpen) return;
  const bool toPrinter = target == ListTarget::kPrinter;
  PrintJob job;
  TextExportChoice exportChoice;
  if (toPrinter) {
    if (!CheckPrinterReady() || !job.Begin()) return;
  } else if (!AskTextExport(exportChoice)) {
    return;
  }
  ShowTitle("DRUCKEN");
  if (IndexEntryCount(Catalogue().FileTable, kFileDiskNameIndex) == 0) {
    ShowErrorText(kKeyNotFound);
    return;
  }
  std::string diskName;
  if (!ChooseDiskette(given, diskName)) return;
  const int style = MenuListContent();
  CloseWindow();
  if (style < kListSizeAndDate || style > kListBoth) return;

  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  OpenWindow(10, 11, 70, 13, Attr(attrNormal), true, true);
  WriteCenteredBetween(10, 70, 12, std::string("Beim Ausgeben der Inhaltsliste für Diskette : "_cp) + diskName);

  dos::Handle handle = dos::kNoHandle;
  if (!OpenOutput(target, exportChoice, handle)) return;
  ListOutput out(handle, toPrinter);
  const bool written = WriteListHeader(out, diskName, Settings().configRecord.FieldNames) &&
                       WriteListBody(out, diskName, style);
  // The end of the job is part of the printing: a spooler command that fails
  // means nothing was printed.
  const bool closed = out.Close() && (!toPrinter || job.Finish());
  if (written && closed) ShowMessage("Drucken beendet ...", Attr(attrAbort));
}

}  // namespace karto
