/*
 * Runs a DOS program or the command shell in KARTO's terminal and puts the screen back afterwards.
 * Both entry points cover the screen with a plain window, hand over to RunProgram, report a failed
 * start, then close the window. After that the drives are scanned again and the tree is marked
 * stale, whether or not the child started.
 */
#include "launch/launch.h"

#include "launch/swap.h"
#include "platform/child_program.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/screen.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "screens/help_contexts.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr uint8_t kPlainScreen = 0x07;

// Asks for the parameters; false on ESC. Only F2 confirms: Enter beeps and the
// field stays open.
bool AskParameters(std::string& parameters) {
  // This window stays open whichever way the function returns; the caller closes it.
  OpenWindow(1, 22, 80, 24, Attr(attrInput), false, true);
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  WriteAt(12, 23, Attr(attrInput), "Parameter :");
  for (;;) {
    Toolkit().helpContext = kHelpLaunchParameters;
    int result = kEditEnter;
    EditLine(26, 23, 35, Attr(attrField), parameters, result, kInputUpper);
    if (result == kEditF2) return true;
    if (result == kEditEscape) {
      parameters.clear();
      return false;
    }
    Beep(555, 22, Toolkit().soundOn);
  }
}

}  // namespace

bool RunProgram(std::string_view program, std::string_view parameters, std::string_view hint, bool waitForKey) {
  dos::ChildProgram child;
  // The child is planned before the terminal is suspended, so a refused program returns with the
  // screen untouched. With an empty program the parameters are ignored.
  if (program.empty()) child = dos::PlanShell();
  else if (dos::PlanProgram(program, parameters, child) != dos::kOk) return false;
  screen::Presenter& terminal = screen::CurrentPresenter();
  terminal.Suspend();
  terminal.ConsoleClear();
  if (!hint.empty()) terminal.ConsoleWrite(hint);
  const bool started = ExecWithSwap(child, SwapFileName()) == 0;
  // A failed start skips the key wait, having no output to read, but must still reach Resume, or
  // KARTO would stay without its terminal.
  if (started && waitForKey) {
    terminal.ConsoleWrite("\r\nBeliebige Taste...\r\n");
    terminal.ConsoleWaitKey();
  }
  terminal.Resume();
  return started;
}

void LaunchProgram(const std::string& fileName) {
  std::string path;
  // Without a full path the name goes on as given, and RunProgram decides whether it can be
  // started.
  if (dos::FullPath(fileName, path) != dos::kOk) path = fileName;
  std::string parameters;
  if (!AskParameters(parameters)) {
    CloseAllWindows();
    return;
  }
  CloseAllWindows();
  OpenWindow(1, 1, 80, 25, kPlainScreen, false, false);
  if (!RunProgram(path, parameters, "", true))
    ShowMessage("FEHLER beim Aufruf von: " + FormatShortName(path, false), Attr(attrError));
  FlushKeyboard();
  CloseWindow();
  ScanDrives();
  ReadIn().treeStale = true;
}

void OsShell(const std::string& programName) {
  OpenWindow(1, 1, 80, 25, kPlainScreen, false, false);
  // The ü must be a single CP437 byte (0x81) here, since programName is CP437 like KARTO's other
  // texts.
  const std::string hint = std::string("Mit EXIT zurück zu "_cp) + programName + " ...\r\n";
  if (!RunProgram("", "", hint, false))
    ShowMessage("FEHLER bei OS-Shell!", Attr(attrError));
  CloseWindow();
  ScanDrives();
  ReadIn().treeStale = true;
}

}  // namespace karto
