// The diskette-data form: the four user fields of the diskette being read in.
#include <array>

#include "readin/read_in.h"
#include "readin/read_in_state.h"
#include "screens/config_record.h"
#include "screens/help_contexts.h"
#include "screens/masks.h"
#include "ui/help_hook.h"
#include "ui/line_editor.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {


namespace {
constexpr int kFieldColumn = 20;
constexpr int kFieldWidth = 25;
constexpr int kTopRow = 13;
// Configuration slot of the field on rows 13..16.
constexpr std::array<int, 4> kSlotOfRow = {4, 1, 2, 3};
}  // namespace

bool EditDiskData(DiskRecord& record) { return EditDiskData(record, ReadIn().rememberedUserFields); }

bool EditDiskData(DiskRecord& record, const std::array<std::string, 4>& startValues) {
  MaskDiskData(Settings().configRecord.FieldNames);
  std::array<std::string, 4> values;  // by row
  for (int line = 0; line < 4; ++line) {
    values[line] = startValues[kSlotOfRow[line] - 1];
    WriteAt(kFieldColumn, kTopRow + line, Attr(attrInput), PadRight(values[line], kFieldWidth));
  }
  // Each field its own options: the first key typed into a field replaces that
  // field's remembered text, whatever was typed into the others before.
  std::array<EditOptions, 4> options;
  options.fill({.preselectField = true, .fieldNavigation = true});
  int line = 0;
  for (;;) {
    Toolkit().helpContext = kHelpDiskData;
    int result = kEditEnter;
    EditLine(kFieldColumn, kTopRow + line, kFieldWidth, Attr(attrField), values[line], result,
             kInputAny, options[line]);
    if (result == kEditEnter) values[line] = Trim(values[line]);
    WriteAt(kFieldColumn, kTopRow + line, Attr(attrInput), PadRight(values[line], kFieldWidth));
    switch (result) {
      case kEditEnter:
      case kEditEnterEmpty:
      case kEditDown: line = (line + 1) % 4; break;
      case kEditUp: line = (line + 3) % 4; break;
      case kEditPgUp: line = 1; break;
      case kEditPgDn: line = 0; break;
      case kEditF2:
        for (int i = 0; i < 4; ++i) {
          const int slot = kSlotOfRow[i];
          record.UserField(slot) = values[i];
          ReadIn().rememberedUserFields[slot - 1] = values[i];
        }
        CloseWindow();
        return true;
      case kEditEscape:
        CloseWindow();
        return false;
      default: break;
    }
  }
}

}  // namespace karto
