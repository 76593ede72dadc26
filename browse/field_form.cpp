/*
 * Edits a group of one-line fields as one form, writing straight into the caller's texts. The
 * fields are painted at rest first; then EditLine runs on one field at a time, and its result key
 * picks the next field or ends the form.
 */
#include "browse/field_form.h"

#include <vector>

#include "ui/help_hook.h"
#include "ui/line_editor.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

bool EditFormFields(std::span<FormField> fields, uint8_t restAttr, uint8_t context) {
  // Without a field the modulo steps below would divide by zero.
  if (fields.empty()) return false;
  const int count = static_cast<int>(fields.size());
  // One set of options for each field, so that what one edit changes in them
  // cannot reach another field.
  std::vector<EditOptions> options(fields.size(), EditOptions{.fieldNavigation = true});
  for (const FormField& field : fields)
    WriteAt(field.column, field.row, restAttr, PadRight(field.text, field.width));
  int at = 0;
  for (;;) {
    FormField& field = fields[static_cast<std::size_t>(at)];
    Toolkit().helpContext = context;
    int result = kEditEnter;
    EditLine(field.column, field.row, field.width, Attr(attrField), field.text, result, kInputAny,
             options[static_cast<std::size_t>(at)]);
    // Only Enter trims; the arrow and page keys keep the blanks.
    if (result == kEditEnter) field.text = Trim(field.text);
    WriteAt(field.column, field.row, restAttr, PadRight(field.text, field.width));
    switch (result) {
      case kEditEnter:
      case kEditEnterEmpty:
      case kEditDown: at = (at + 1) % count; break;
      // Adding count keeps the value from going negative: from field 0 of 5, (0 + 5 - 1) % 5 gives
      // 4.
      case kEditUp: at = (at + count - 1) % count; break;
      case kEditPgUp: at = 0; break;
      case kEditPgDn: at = count - 1; break;
      case kEditF2: return true;
      case kEditEscape: return false;
      default: break;
    }
  }
}

}  // namespace karto
