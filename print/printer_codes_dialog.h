// The dialog "Druckbefehle": the 24 codes one at a time, each editable, saved to
// DRUCK.SEQ with F2.
#pragma once

namespace karto {

void EditPrinterCodes();

}  // namespace karto
