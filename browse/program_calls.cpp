/*
 * Both functions ignore their argument and return at once.
 */
#include "browse/program_calls.h"

namespace karto {

void EditLabelOfDisk(const std::string& diskName) { (void)diskName; }
void PrintFileListOfCurrentDisk(int target) { (void)target; }

}  // namespace karto
