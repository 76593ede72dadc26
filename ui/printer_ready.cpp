/*
 * Compares the printer's BIOS status with one exact ready value; otherwise the port status picks
 * the hint appended to the error message.
 */
#include "ui/printer_ready.h"

#include "platform/printer.h"
#include "ui/messages.h"
#include "ui/palette.h"

namespace karto {

namespace {
constexpr uint8_t kReady = 0x90;  // not busy, selected
}  // namespace

std::string PrinterNotReadyReason(uint8_t portStatus) {
  // The low three bits are ignored: 0x77 is masked to 0x70, then becomes 0x38, "(Kein Papier ?)".
  switch ((portStatus & 0xF8) ^ 0x48) {
    case 0x10:
    case 0x18: return "(OFFLINE ?)";
    case 0xC8: return "(Ausgeschaltet ?)";
    case 0x38: return "(Kein Papier ?)";
    default: return "";
  }
}

bool CheckPrinterReady() {
  if (dos::PrinterBiosStatus() == kReady) return true;
  ShowMessage("Drucker nicht bereit! " + PrinterNotReadyReason(dos::PrinterPortStatus()),
              Attr(attrError));
  return false;
}

}  // namespace karto
