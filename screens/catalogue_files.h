// Naming, opening, creating and closing the catalogue (diskette and file tables as
// one pair of pairs) and the label file.
#pragma once

#include <string_view>

#include "screens/desktop.h"

namespace karto {

// The file-name dialog for a catalogue; sets diskDataName and fileDataName from
// the answer. False after ESC.
bool AskCatalogueName();
// The same for the label file; sets labelDataName.
bool AskLabelFileName();

// Both data files and both index files of the named catalogue exist; otherwise the
// reason is shown ("Datei nicht gefunden!" or "Indexdatei defekt oder nicht
// gefunden!").
bool CheckCatalogueFiles();

// Opens (create false) or creates the catalogue; with ask the name is asked first,
// otherwise the current names are used. Creating over an existing catalogue asks
// before. A command that ends without a new catalogue leaves the one open before
// open and named as it was.
void OpenCatalogue(bool create, bool ask);
// The catalogue of that DOS name (without extension, as the name dialog takes it),
// opened without the dialog; created when none of its four files exists yet, so
// that a catalogue with a file missing is reported, never made anew over the rest.
// An invalid name shows "Ungültiger Dateiname!" and opens nothing.
void OpenCatalogueNamed(std::string_view name);
void CloseCatalogue();

// Asks for the label file, then opens it (or creates it when it does not exist).
bool OpenLabelTable();
void CloseLabelTable();

// The counts the status line shows.
CatalogueStatus CatalogueStatusNow();
CatalogueStatus LabelStatusNow();

}  // namespace karto
