// Where a file list goes: a handle on LPT1 (with its control codes on the printer
// stream) or a text file. Both get DOS text: code page 437, lines ended by CR LF.
//
// The first failed write is shown with its text and makes every later write fail
// without showing anything, so that a list stops at its first I/O error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace karto {

class ListOutput {
 public:
  // Takes over an open handle; toPrinter sends the codes, a text file gets none.
  ListOutput(dos::Handle handle, bool toPrinter);
  ~ListOutput();  // closes the handle when Close was not called
  ListOutput(const ListOutput&) = delete;
  ListOutput& operator=(const ListOutput&) = delete;

  bool toPrinter() const { return toPrinter_; }
  // The text and CR LF; false after a failure.
  bool Line(std::string_view text);
  // Printer code n (1..24), only for the printer; false after a failure.
  bool Code(int n);
  bool LeftMargin(uint8_t margin);
  // Writes what is buffered and closes; false when that failed (the error shown).
  bool Close();
  bool failed() const { return failed_; }

 private:
  bool Flush();
  bool Check(uint16_t result);

  dos::Handle handle_;
  bool toPrinter_;
  bool failed_ = false;
  std::string buffer_;  // text not written yet; codes go out after it
};

}  // namespace karto
