/*
 * Holds the one settings object that outlives each file manager opening.
 */
#include "filemgr/manager_state.h"

namespace karto {

FileManagerSettings& ManagerSettings() {
  static FileManagerSettings settings;
  return settings;
}

}  // namespace karto
