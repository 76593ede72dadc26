/*
 * Turns an errno value into a short German phrase through one switch, where codes that come to the
 * same thing for a user share a text and a code without a text of its own is shown by its number.
 */
#include "render/system_texts.h"

#include <cerrno>

namespace render {

std::string SystemErrorText(int errnum) {
  switch (errnum) {
    case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
    case ENOTDIR: return "Pfad nicht gefunden";
    case EISDIR: return "ist ein Verzeichnis";
    case EACCES: case EPERM: return "Zugriff verweigert";
    case EROFS: return "Datenträger schreibgeschützt";
    case ENOSPC: case EDQUOT: return "kein Platz mehr auf dem Datenträger";
    case EFBIG: return "Datei zu groß";
    case ENAMETOOLONG: return "Name zu lang";
    case ELOOP: return "zu viele symbolische Verweise";
    case EMFILE: case ENFILE: return "zu viele offene Dateien";
    case ENOMEM: return "zu wenig Speicher";
    case EPIPE: return "Empfänger hat die Verbindung beendet";
    case EIO: return "Ein-/Ausgabefehler";
    // Zero is no error code, so it gets a neutral text, not "Systemfehler 0".
    case 0: return "unbekannter Fehler";
    default: return "Systemfehler " + std::to_string(errnum);
  }
}

}  // namespace render
