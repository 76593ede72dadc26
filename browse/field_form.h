// The in-place forms of the cards and the field-name dialog: several one-line
// fields edited in turn, F2 accepting all of them, ESC none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace karto {

struct FormField {
  int column = 0, row = 0, width = 0;
  std::string text;
};

// Edits the fields from the first: Enter and Down go to the next one (after the
// last back to the first), Up to the previous one, PgUp to the first and PgDn to the
// last; a field left with Enter loses its blanks on both sides. A field not being
// edited is drawn in restAttr. Returns true on F2 with the texts edited, false on
// ESC (the texts are then undefined; the caller keeps its own copy).
bool EditFormFields(std::span<FormField> fields, uint8_t restAttr, uint8_t context);

}  // namespace karto
