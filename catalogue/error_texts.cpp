/*
 * Turns numeric failure codes into fixed German messages and hands codes to an installed display.
 * ErrorText is a plain switch that reads no shared state, and ReportFailure depends only on the
 * failureDisplay pointer. Neither calls the other, so a reported code reaches the display as a
 * bare number.
 */
#include "catalogue/error_texts.h"

#include "platform/cp437.h"

namespace karto {

using namespace cp437_literals;

std::string_view ErrorText(uint16_t code) {
  // Codes of different origin share a case when they mean the same to the user: 2 and 9903 both
  // give the missing-file text. A number may stand in one case only, or the switch does not
  // compile.
  switch (code) {
    case 1: case 8: return "Speicherüberlauf!"_cp;
    case 2: case 9903: return "Datei nicht gefunden!"_cp;
    case 3: case 9900: return "Pfad nicht gefunden!"_cp;
    case 4: case 9901: return "Maximalzahl an Dateien offen!"_cp;
    case 5: return "Dateizugriff verweigert!"_cp;
    case 6: case 9904: return "Handle ungültig"_cp;
    case 12: case 10000: case 10030: case 10040: case 10090: case 10100:
      return "Ungültiger Dateimodus!"_cp;
    case 15: return "Ungültige Laufwerksangabe!"_cp;
    case 32: return "Datei wird von einem anderen Programm benutzt!"_cp;
    // DOS's "invalid disk change": an image replaced while KARTO wrote to it.
    case 34: return "Diskette während des Schreibens gewechselt!"_cp;
    case 100: return "Disketten-Lesefehler!"_cp;
    case 101: case 10075: case 10110: return "Disketten-Schreibfehler/Diskette voll!"_cp;
    case 102: return "Datei-Variable nicht zugeordnet!"_cp;
    case 103: return "Datei ist nicht offen!"_cp;
    case 105: return "Datei Schreibfehler!"_cp;
    case 150: return "Diskette ist schreibgeschützt!"_cp;
    case 151: return "Peripheriegerät nicht bekannt!"_cp;
    case 152: return "Laufwerk nicht bereit!"_cp;
    case 153: return "DOS-Funktion nicht definiert!"_cp;
    case 154: return "Prüfsummenfehler beim Lesen von Diskette!"_cp;
    case 155: return "Ungültiger Disk-Parameterblock!"_cp;
    case 156: return "Kopf-Positionierungsfehler!"_cp;
    case 157: return "Unbekanntes Sektorformat!"_cp;
    case 158: return "Diskettensektor nicht gefunden!"_cp;
    case 159: return "Kein Papier im Drucker!"_cp;
    case 160: return "Schreibfehler beim Peripheriezugriff!"_cp;
    case 161: return "Lesefehler beim Peripheriezugriff!"_cp;
    case 162: return "Nicht genau bestimmbarer Hardware-Fehler!"_cp;
    case 10010: return "Indexdatei defekt oder nicht gefunden!"_cp;
    // The engine's own findings in damaged files: an impossible index count in a
    // data header, an impossible page size in an index header.
    case 10060: case 10065: return "Datendatei defekt!"_cp;
    case 10120: case 10150: return "Indexdatei defekt!"_cp;
    case 10125: return "Schlüssel ist zu lang!"_cp;
    case 10200: case 10210: case 10220: case 10240: case 10245: case 10270:
      return "Schlüssel nicht gefunden!"_cp;
    case 10230: return "Schlüssel existiert bereits!"_cp;
    case 10250: case 10260: return "Keine weiteren Datensätze gefunden!"_cp;
    case 10255: case 10265: return "Sequentieller Zugriff nicht erlaubt!"_cp;
    // Zero has no case, so success would read as an unknown error too; ask for a text only after a
    // failure.
    default: return "Unbekannter FEHLER"_cp;
  }
}

void ReportFailure(uint16_t code) {
  // A null pointer is a normal state here, and the code is then dropped; the caller must still
  // pass the failure on itself.
  if (failureDisplay) failureDisplay(code);
}

}  // namespace karto
