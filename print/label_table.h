// The label file: storing the current label by name, browsing the stored labels
// with their marks, and printing or deleting the marked ones. The table is opened
// on first need (the user names it) and stays open until the label screen closes.
#pragma once

#include <cstdint>

#include "catalogue/records.h"
#include "engine/record_file.h"

namespace karto {

// The label table, selected for the engine: every label operation starts here.
RecordFile* SelectedLabelTable();

// F2 on the label screen: asks for the name (an existing one only with "Ja" to the
// overwrite question) and stores currentLabel.
void SaveLabel();
// F3 on the label screen: browse all or the marked labels; Enter keeps the label
// shown as currentLabel, ESC brings the one before back.
void BrowseLabels();

// Shows nothing: a failed read returns false with its code in dbError, for the view
// that asked to show.
bool ReadLabel(int32_t recordNumber, LabelRecord& label);
bool LabelIsMarked(const LabelRecord& label, int32_t recordNumber);
void ToggleLabelMark(const LabelRecord& label, int32_t recordNumber);
// Removes the mark first (a failure puts it back), then the name key and record.
bool DeleteLabel(const LabelRecord& label, int32_t recordNumber);
// After "Ja": every marked label printed once (one print job) or deleted; the count
// is reported.
void ProcessMarkedLabels(bool erase);
void UnmarkAllLabels();

}  // namespace karto
