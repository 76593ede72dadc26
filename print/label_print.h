// Printing labels: the printer set for the label (quality, line spacing, pitch and
// the form's margin), then each copy with its top lines, its printed lines with the
// effects switched where the text holds their bytes, and its bottom lines.
#pragma once

#include "catalogue/records.h"
#include "print/label_forms.h"

namespace karto {

// Sends the copies within the print job already begun; the geometry is the label's
// own. After the last copy every effect is off again, so nothing of the label
// (condensed print, bold) carries into what is printed next. False after an I/O
// error (shown) or ESC during the first copy.
bool PrintLabelCopies(int copies, const LabelRecord& label);

// The whole print command for one label: printer check, one job, the copies, the
// end of the job (a failing spooler command reported).
bool PrintLabel(int copies, const LabelRecord& label);

// "Anzahl Etiketten :": 0..99; ESC gives 0, a text that is no number 1.
int AskCopies();

}  // namespace karto
