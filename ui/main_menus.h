// The main menu: the menu bar of row 1 and its pull-downs.
//
// The pull-downs here only show their entries and return the result code of
// RunMenu; the main program carries out the commands. Each opens on the entry
// chosen last (the Farbpalette on the current palette, Ende on "Weiter mit KARTO")
// and leaves its window open for the command; the main loop closes it.
#pragma once

namespace karto {

// Fills the shared menuBar with Datei, Diskette, Drucken, Sonstiges and Ende and
// highlights Datei; the file manager builds its own bar in the same record, so
// this is called again when it returns.
void BuildMenuBar();

// Öffnen, Anlegen, Extra. The arrows close it.
int PullDownDatei();
// Dateimanager, Katalog wiederaufbauen, Etikettdatei wiederaufbauen.
int PullDownExtra();
// Einlesen needs an open catalogue; the other five need a diskette in it.
int PullDownDiskette(bool catalogueOpen, bool hasDiskettes);
// The two file lists need a diskette in an open catalogue; "Etikett beschriften"
// is always there.
int PullDownDrucken(bool hasDiskettes);
// The sound entry reads "Ton ausschalten" while sound is on.
int PullDownSonstiges(bool soundIsOn);
// Palette 1..3, Mono (4); opens on currentPalette.
int PullDownFarbpalette(int currentPalette);
// KARTO verlassen, Weiter mit KARTO.
int PullDownEnde();

}  // namespace karto
