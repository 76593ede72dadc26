// The pick list of the description edit: the last ten distinct descriptions of
// the run, one of which the user can take instead of typing it again.
#pragma once

#include <string>

namespace karto {

// Empties the list (at start-up).
void InitPickList();
// Remembers a description; an empty one, or one equal to an entry apart from upper
// and lower case, is not stored. When the list is full the oldest entry gives way.
void AddToPickList(const std::string& text);
// Lets the user choose an entry in a pop-up menu ("PICKLISTE"): true with text
// taking the entry; false on ESC, or after "Pickliste ist leer!" for an empty list,
// with text unchanged.
bool PickFromList(std::string& text);
// Frees the entries (at shut-down).
void ReleasePickList();
// The file list names the pick list in its key line only while this holds.
bool PickListHasEntries();

}  // namespace karto
