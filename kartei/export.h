// The catalogue, or one diskette of it, written out for other tools: as CSV the
// files (or with `disks` the diskettes), one row each under a header row; as JSON
// one document holding every diskette with its files.
#pragma once

#include <array>
#include <string>

#include "kartei/catalogue_reader.h"
#include "kartei/output.h"

namespace karto {

enum class ExportFormat { kCsv, kJson };

struct ExportOptions {
  ExportFormat format = ExportFormat::kCsv;
  bool disks = false;    // CSV: the diskettes instead of the files
  std::string diskName;  // CP437; empty: the whole catalogue
  std::array<std::string, 4> fieldNames;  // the user fields' captions, CP437
};

// False with the reason in failure (UTF-8): a catalogue failure, or a diskette
// of that name that the catalogue does not hold.
bool ExportCatalogue(CatalogueReader& catalogue, const ExportOptions& options, Output& out,
                     std::string& failure);

}  // namespace karto
