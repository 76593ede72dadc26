/*
 * Lets the user rename the four user fields in a small window. The form edits copies of the
 * captions, and the configuration is written only after F2, caption by caption.
 */
#include "browse/field_names.h"

#include <array>

#include "screens/help_contexts.h"
#include "screens/config_record.h"
#include "browse/field_form.h"
#include "platform/cp437.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {
constexpr int kCaptionColumn = 41;
constexpr std::array<int, 4> kCaptionRows = {11, 12, 13, 15};
}  // namespace

void EditFieldNames() {
  OpenWindow(20, 8, 60, 17, Attr(attrDesktop), true, true);
  ShowTitle("EINGABE");
  // The window's inside runs from column 21 to 59, which makes the 39 columns the text is centred
  // in.
  WriteAt(21, 9, Attr(attrInfo), CenterText("Feldbezeichner ändern:"_cp, 39));
  std::array<FormField, 4> fields;
  for (int k = 0; k < 4; ++k) {
    WriteCharsAt(25, kCaptionRows[k], std::to_string(k + 1) + ". Bezeichner :");
    // These rows are used for both label and input field, so the two stay aligned when a row
    // changes.
    fields[k] = {kCaptionColumn, kCaptionRows[k], static_cast<int>(kFieldNameMax),
                 Settings().configRecord.FieldNames[k]};
  }
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  if (EditFormFields(fields, Attr(attrInput), kHelpFieldNames)) {
    // An empty caption would leave a field without a name on every screen.
    for (int k = 0; k < 4; ++k)
      if (!fields[k].text.empty()) Settings().configRecord.FieldNames[k] = fields[k].text;
  }
  CloseWindow();
}

}  // namespace karto
