/*
 * Settles under which name a diskette goes into the catalogue. ChooseDiskName reads the volume
 * label and takes it as it is when no catalogued diskette has it; otherwise a menu leads to a
 * typed name, a generated one or the replacing of the old diskette. A new name may also be written
 * to the diskette. The outcome is passed on through shared state: currentDiskName and, for a
 * replacement, the session's rereading flag.
 */
#include "readin/disk_naming.h"

#include <string_view>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/read_in_state.h"
#include "screens/help_contexts.h"
#include "screens/input_box.h"
#include "screens/menus.h"
#include "ui/ask_choice.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kLastDiskNumber = 9999;
enum NamingChoice : int { kTypeName = 1, kAutomaticName = 2, kReplaceDiskette = 3 };

// Only the status FindExactKey leaves in dbOk counts; the record number it finds is dropped.
bool NameTaken(const std::string& name) {
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, name);
  return dbOk;
}

// Takes 1 to 9999: 42 gives "DISKNR_0042", just the 11 characters of a label. A fifth digit would
// make the count of zeros wrap around.
std::string AutomaticName(int n) {
  std::string digits = std::to_string(n);
  return "DISKNR_" + std::string(4 - digits.size(), '0') + digits;
}

// Asks until the typed name is free; empty after ESC.
std::string TypeName(char letter, const std::string& label) {
  const std::string prompt = std::string("Name für Diskette in "_cp) + letter + " :";
  std::string name = label;
  for (;;) {
    Toolkit().helpContext = kHelpDiskName;
    // The rejected name is the next round's start value, so the user can correct it instead of
    // typing it again.
    name = InputBox(12, 15, 11, prompt, kInputFileName, name, false, false);
    if (name.empty() || !NameTaken(name)) return name;
    Beep(50, 15, Toolkit().soundOn);
    ShowMessage(name + " bereits vorhanden!", Attr(attrError));
  }
}

// Offers to write the new name to the diskette; false when the read-in is to stop.
bool OfferLabel(char letter, const std::string& name) {
  const std::string question = std::string("Name »"_cp) + name + std::string("« auf Diskette schreiben?"_cp);
  // Declining still returns true: the name then stands in the catalogue only.
  if (AskChoice(12, 15, question, kAnswerYes, 2, false) != kAnswerYes) return true;
  if (WriteVolumeLabel(letter, name)) return true;
  return AskChoice(12, 15, "Fehler bei Label-Vergabe! Einlesen abbrechen?", kAnswerYes, 2, true) !=
         kAnswerYes;
}

}  // namespace

std::string ReadVolumeLabel(char driveLetter) {
  dos::FindData found;
  // The label lives in the root, whatever directory the drive is in.
  if (dos::FindFirst(std::string(1, driveLetter) + ":\\*.*", dos::kVolumeLabel, found) != dos::kOk)
    return kNoLabel;
  // DOS reports a label like a file name, with a dot after eight characters: "DISKNR_0.042"
  // becomes "DISKNR_0042" again.
  return TruncateText(RemoveChar('.', found.name), 11);
}

std::string NextDiskNumber() {
  for (int n = 1; n < kLastDiskNumber; ++n) {
    const std::string name = AutomaticName(n);
    if (!NameTaken(name)) return name;
  }
  return AutomaticName(kLastDiskNumber);
}

bool WriteVolumeLabel(char driveLetter, const std::string& name) {
  const auto drive = static_cast<uint8_t>(UpperCaseChar(static_cast<uint8_t>(driveLetter)) - 'A' + 1);
  dos::DeleteVolumeLabel(drive);  // there may have been none
  if (name == " ") return true;
  return dos::CreateVolumeLabel(drive, PadRight(name, 11)) == dos::kOk;
}

bool ChooseDiskName(char driveLetter) {
  // Every refusal puts this name back, since currentDiskName is emptied before the user is asked.
  const std::string kept = Catalogue().currentDiskName;
  Catalogue().currentDiskName.clear();
  std::string label = ReadVolumeLabel(driveLetter);
  const bool noName = label == kNoLabel;
  const bool taken = !noName && NameTaken(label);
  // Keeps the "-?-" marker from being offered as a start value or catalogued as a name.
  if (noName) label.clear();
  std::string name = label;
  if (noName || taken) {
    Beep(80, 15, Toolkit().soundOn);
    const std::string heading =
        noName ? "Disk in " + std::string(1, driveLetter) + ": hat keinen Namen!"
               : "Disk " + label + " bereits vorhanden!";
    const int choice = MenuNameConflict(heading, taken);
    CloseWindow();
    bool toDiskette = true;
    switch (choice) {
      case kTypeName: name = TypeName(driveLetter, label); break;
      case kAutomaticName: name = NextDiskNumber(); break;
      case kReplaceDiskette:
        // The old diskette stays until the new read-in has finished.
        ReadIn().readInSession.rereading = true;
        toDiskette = false;  // the diskette keeps its label
        break;
      default: name.clear(); break;
    }
    // An empty name means ESC or no choice and is tested first, so no label is offered for it.
    if (name.empty() || (toDiskette && !OfferLabel(driveLetter, name))) {
      Catalogue().currentDiskName = kept;
      return false;
    }
  }
  Catalogue().currentDiskName = TruncateText(name, 11);
  return true;
}

}  // namespace karto
