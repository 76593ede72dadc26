// "Feldnamen ändern": the captions of the four user fields, kept in the
// configuration and shown wherever the fields appear.
#pragma once

namespace karto {

// The dialog: F2 takes every caption that is not empty, ESC changes nothing.
void EditFieldNames();

}  // namespace karto
