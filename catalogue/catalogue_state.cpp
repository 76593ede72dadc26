#include "catalogue/catalogue_state.h"

namespace karto {

std::string diskDataName;
std::string fileDataName;
std::string labelDataName;
std::string textExportName;
RecordFile* DiskTable = nullptr;
RecordFile* FileTable = nullptr;
RecordFile* LabelTable = nullptr;
bool catalogueOpen = false;
bool labelFileOpen = false;
std::string currentDiskName;

void ResetCatalogueState() {
  diskDataName.clear();
  fileDataName.clear();
  labelDataName.clear();
  textExportName.clear();
  DiskTable = FileTable = LabelTable = nullptr;
  catalogueOpen = labelFileOpen = false;
  currentDiskName.clear();
}

}  // namespace karto
