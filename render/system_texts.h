// Why a file could not be read or written, in German like every other text of the
// renderer (the C library's strerror speaks the locale's language, English here).
#pragma once

#include <string>

namespace render {

// The reason for an errno: "Datei nicht gefunden", "Zugriff verweigert", ...
std::string SystemErrorText(int errnum);

}  // namespace render
