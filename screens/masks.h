// The screen masks: window frames and fixed labels that the features then fill with
// their values. Captions of the four user fields are passed in by the caller
// (the configuration's FieldNames).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace karto {

using FieldNameSet = std::array<std::string, 4>;

void MaskReadIn(char drive);
void MaskFileCard(const FieldNameSet& fieldNames);
// The diskette card with its data rows beginning at row y + 1.
void MaskDiskCard(int x, int y, const FieldNameSet& fieldNames);
void MaskDiskData(const FieldNameSet& fieldNames);
void MaskLabelName();
// Returns the key line it shows, so that the list can show it again.
std::string MaskFileList(bool withGoTo);
void MaskSearchProgress(std::string_view value, std::string_view label);
// name: the sort order's name as FileSortName or DiskSortName give it.
void MaskSortProgress(std::string_view name);
void MaskArchiveRead(std::string_view name);
void MaskRebuild();
void MaskPrinterCodes();

// Names of the sort orders (at most 20 characters): the file sort 1..4 and the
// diskette sort 0..7; an unknown criterion gives an empty name.
std::string FileSortName(int fileSortCriterion);
std::string DiskSortName(int diskSortCriterion, const FieldNameSet& fieldNames);

}  // namespace karto
