// The state of the read-in for the whole run: the drive table and the drive menu's
// last choice, the directory walk (both shared with the file manager), the entries
// of the read-in under way and the form's remembered values.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/pending_list.h"
#include "readin/read_in_session.h"

namespace karto {

struct ReadInState {
  // Position n - 1 holds the letter of drive n when it is usable, otherwise 0.
  std::array<char, kDriveSlots> ValidDrives{};
  // Number of diskette drives (1..4), taken once at start-up.
  int FloppyDriveCount = 1;
  // The drive menu's last choice, the entry it opens with (when among the first three).
  int lastDriveMenuItem = 1;

  // In walk order, depth first; entry 0 is the root. The drive is the first letter
  // of the paths.
  std::vector<DirectoryEntry> DirectoryList;
  // True: the list must be walked again before it may be reused.
  bool treeStale = true;

  // The entries of the directory being read, not yet written.
  PendingList pendingList;
  // The members an archive reader lists for the archive view before the user
  // decides whether to read them.
  PendingList archiveDisplayList;
  ReadInSession readInSession;

  // The values last accepted in the diskette-data form, by configuration slot
  // (index 0 = slot 1); the defaults of the next diskette.
  std::array<std::string, 4> rememberedUserFields;
};

// The one read-in state of the running program.
ReadInState& ReadIn();

}  // namespace karto
