#include "app/program.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/config.h"
#include "app/main_menu.h"
#include "browse/disk_cards.h"
#include "browse/pick_list.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "filemgr/file_manager.h"
#include "launch/launch.h"
#include "platform/cp437.h"
#include "platform/drive_map.h"
#include "platform/end_request.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/terminal_presenter.h"
#include "print/file_list.h"
#include "print/label_screen.h"
#include "print/printer_stream.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/help_contexts.h"
#include "screens/program_hooks.h"
#include "ui/help_hook.h"
#include "ui/help_viewer.h"
#include "ui/keyboard.h"
#include "ui/menu_bar.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {
namespace {

// The host passes UTF-8, while the command-line parser and its messages work in CP437.
std::vector<std::string> Cp437Parameters(const std::vector<std::string>& parameters) {
  std::vector<std::string> converted;
  for (const std::string& parameter : parameters) converted.push_back(cp437::FromUtf8(parameter));
  return converted;
}

// Where a lower layer calls a higher one, or a feature subsystem a sibling: the
// help viewer behind F1, the failures of the catalogue store, and the program hooks.
void ConnectHooks() {
  Toolkit().helpProcedure = ShowHelp;
  failureDisplay = ShowErrorText;
  ProgramHooks& hooks = Hooks();
  hooks.filePicker = [](const std::string& panelMask) { return FileManager(true, panelMask); };
  hooks.diskCardPainter = {DrawDiskCard, WriteDiskCardValues};
  hooks.floppyDriveCount = [] { return ReadIn().FloppyDriveCount; };
  hooks.editLabelForDisk = EditLabelForDisk;
  hooks.printFileList = PrintFileList;
  hooks.launchProgram = LaunchProgram;
}

// The lines of the drive map that could not be understood, once the desktop stands.
void ShowDriveMapProblems(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) ShowError(problem);
}

}  // namespace

void Terminate(const std::vector<std::string>& consoleLines) {
  const AppState::StartScreen& start = App().startScreen;
  FillArea(1, 1, screen::kColumns, screen::kRows, start.attribute, ' ');
  screen::VideoMemory& video = screen::Video();
  video.cursorStart = start.cursorStart;
  video.cursorEnd = start.cursorEnd;
  screen::EndProgram(0, consoleLines);
}

void StartUp(const std::vector<std::string>& parameters) {
  screen::VideoMemory& video = screen::Video();
  App().startScreen = {video.Attr(video.cursorColumn, video.cursorRow), video.cursorStart,
                       video.cursorEnd};
  FillArea(1, 1, screen::kColumns, screen::kRows, App().startScreen.attribute, ' ');
  // Ctrl-Break cannot end the program: the terminal is in raw mode, so Ctrl-C is a key.
  video.cursorStart |= 0x20;
  ResetCatalogueState();
  ReadIn().readInSession = ReadInSession{};

  const CommandLine commandLine = ParseCommandLine(Cp437Parameters(parameters));
  if (commandLine.endProgram) Terminate(commandLine.consoleLines);
  if (commandLine.monochrome) Toolkit().colourScreen = false;
  App().startCatalogue = commandLine.catalogue.value_or("");

  ConnectHooks();
  OpenHelpFile();
  // The index definitions of the three tables are fixed (catalogue/tables.h).

  LoadConfig(Toolkit().colourScreen);
  if (commandLine.swapDirectory) {
    Settings().swapDirectory = *commandLine.swapDirectory;
    Settings().configRecord.swapPath = *commandLine.swapDirectory;
  }
  ApplyPalette();
  LoadPrinterCodes();
  InitPickList();
  BuildMenuBar();
  ScanDrives();

  if (InitPageCache() == 0) {
    ShowErrorText(dbError);
    Terminate();
  }
}

void MainLoop() {
  while (!App().quitRequested) {
    UpdateStatusLine();
    Toolkit().helpContext = kHelpMenuBar;
    switch (RunMenuBar(App().menuBarKey)) {
      case 1:
        MenuFile();
        break;
      case 2:
        MenuDiskette();
        break;
      case 3:
        MenuPrint();
        break;
      case 4:
        MenuOther();
        break;
      case 5:
        App().quitRequested = MenuEnd();
        break;
      default:
        break;
    }
    CloseAllWindows();
  }
}

void ShutDown() {
  // The catalogue is closed while the page cache still exists; the other way round its tables
  // would have lost their pages.
  if (Catalogue().catalogueOpen) CloseCatalogue();
  ReleasePageCache();
  ReleasePickList();
  CloseAllWindows();
  // The last chance to save, as Terminate does not return. A failure does not hold up the end of
  // the program.
  SaveConfig();
  Terminate();
}

int RunKarto(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  std::string terminalError;
  std::unique_ptr<screen::Presenter> terminal = screen::MakeTerminalPresenter(terminalError);
  const bool haveTerminal = terminal != nullptr;
  if (haveTerminal) screen::SetPresenter(std::move(terminal));
  // Closing the terminal or SIGTERM ends KARTO as "KARTO verlassen" does, after the
  // read-in under way (if any) was abandoned as with ESC.
  screen::RequestEndOnSignals();
  screen::SetEndHandler([] {
    AbandonUnfinishedReadIn();
    ShutDown();
  });
  InitScreen();
  InitRecordEngine();
  std::vector<std::string> driveMapProblems;
  dos::LoadDriveMap(driveMapProblems, DriveMapOption(parameters));
  ClearDirectoryList();
  ReadIn().archiveDisplayList.Clear();

  if (!haveTerminal) {
    // The command line's own answers need no screen.
    const CommandLine commandLine = ParseCommandLine(Cp437Parameters(parameters));
    if (commandLine.endProgram) {
      screen::WriteConsoleLines(commandLine.consoleLines);
      return 0;
    }
    std::fprintf(stderr, "karto: %s\n", terminalError.c_str());
    return 1;
  }
  StartUp(parameters);
  DrawDesktop();
  ShowDriveMapProblems(driveMapProblems);
  // Only on request: an ordinary start opens no catalogue.
  if (!App().startCatalogue.empty()) OpenCatalogueNamed(App().startCatalogue);
  MainLoop();
  ShutDown();
}

}  // namespace karto
