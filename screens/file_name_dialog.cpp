/*
 * Asks for a file name on an input line and turns the entry into a full DOS path. The dialog loop
 * keeps one string through all its rounds, so a rejected or picked name appears again for further
 * editing. An accepted entry is first cut to 8.3 parts, then checked, and expanded to a full path
 * after the window is closed.
 */
#include "screens/file_name_dialog.h"

#include "platform/cp437.h"
#include "platform/dos.h"
#include "screens/help_contexts.h"
#include "screens/program_hooks.h"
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

constexpr std::size_t kNamePartMax = 8;
constexpr std::size_t kExtensionWithDotMax = 4;

// Blanks go first, then the text is split at its first dot: "my file.text" becomes "myfile.tex".
// Without a dot the first eight characters remain, and ".." passes unchanged because its dot is at
// position 0.
std::string ShortPart(std::string_view part) {
  std::string compact;
  for (char c : part)
    if (c != ' ') compact += c;
  const std::size_t dot = compact.find('.');
  const std::string name = compact.substr(0, dot).substr(0, kNamePartMax);
  const std::string extension =
      dot == std::string::npos ? std::string() : compact.substr(dot, kExtensionWithDotMax);
  return name + extension;
}

}  // namespace

std::string NormalizeNameParts(std::string_view name) {
  std::string result;
  std::size_t start = 0;
  // Runs one step past the end, so that the last part, which no separator follows, is shortened
  // too: "C:\KAT\ARCHIVES1.DSD" gives "C:\KAT\ARCHIVES.DSD".
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != ':' && name[i] != '\\') continue;
    result += ShortPart(name.substr(start, i - start));
    if (i < name.size()) result += name[i];
    start = i + 1;
  }
  return result;
}

std::string FullDosName(std::string_view name) {
  std::string full;
  return dos::FullPath(name, full) == dos::kOk ? full : std::string(name);
}

std::string FileNameDialog(int width, std::string_view prompt, std::string_view initialName,
                           const std::string& panelMask) {
  OpenWindow(1, 22, 80, 24, Attr(attrInput), false, true);
  WriteAt(3, 23, Attr(attrInput), prompt);
  ShowTitle("DATEINAME");
  const std::string keyLine = MarkedText("~F2~-Verzeichnis  ~\x11\xD9~-OK!  ~ESC~-Abbruch");
  Toolkit().helpContext = kHelpFileName;

  std::string name(initialName);
  for (;;) {
    ShowKeyLine(keyLine, kKeyLineRow, Toolkit().menuNormalAttrs);
    EditOptions options{.preselectField = true, .allowWildcards = false};
    int result = kEditEnter;
    EditLine(13, 23, width, Attr(attrField), name, result, kInputPath, options);
    if (result == kEditEscape) {
      name.clear();
      break;
    }
    if (result == kEditEnterEmpty) {
      Beep(1000, 15, Toolkit().soundOn);
      continue;
    }
    if (result == kEditF2) {
      // A picked name is not accepted at once: the next round puts it into the field to be
      // confirmed or changed.
      if (Hooks().filePicker) name = Hooks().filePicker(panelMask);
      continue;
    }
    if (result != kEditEnter) continue;
    name = NormalizeNameParts(name);
    // With one diskette drive B: is that drive, unless the map gives B: a place of
    // its own: then "B:" would silently lead somewhere else. Taken before the name
    // is tried, since an unmapped B: is no drive to try it on.
    if (Hooks().floppyDriveCount && Hooks().floppyDriveCount() == 1 && name.size() >= 2 &&
        (name[0] == 'B' || name[0] == 'b') && name[1] == ':' && !dos::IsDriveMapped(1))
      name[0] = 'A';
    // Tested again because normalizing can empty a name that consists of blanks.
    if (name.empty()) {
      Beep(1000, 15, Toolkit().soundOn);
      continue;
    }
    if (!NameIsValid(name)) {
      ShowMessage("Ungültiger Dateiname!"_cp, Attr(attrError));
      continue;
    }
    break;
  }

  CloseWindow();
  // An empty name reaches this point only after ESC and goes back as it is, so the caller can tell
  // it from a path.
  return name.empty() ? name : FullDosName(name);
}

}  // namespace karto
