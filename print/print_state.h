// What the label screen and the printing keep for the whole run.
#pragma once

#include "catalogue/records.h"

namespace karto {

struct LabelState {
  LabelRecord currentLabel;
  bool insertMode = false;  // the label editor's, kept between edits (start: overwrite)
  LabelState() { NewLabelRecord(currentLabel); }
};
LabelState& Labels();

}  // namespace karto
