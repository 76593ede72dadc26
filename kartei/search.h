// The search of the companion program: files whose name matches a mask as
// "Dateisuche" matches it, and/or whose description or diskette's user fields
// hold a text (a part of a word, letters folded as the type-ahead folds them).
#pragma once

#include <string>

#include "kartei/catalogue_reader.h"
#include "kartei/output.h"

namespace karto {

struct SearchOptions {
  std::string mask;  // CP437; empty: every name
  std::string text;  // CP437; empty: any text
  bool csv = false;  // rows as the export's file rows instead of lines
};

// The text as the search compares it: a..z, ä ö ü folded to capitals.
std::string FoldSearchText(std::string_view text);

// Whether the mask is one "Dateisuche" takes.
bool SearchMaskIsValid(const std::string& mask);

// Writes every file found; found counts them. False with the reason (UTF-8) when
// the catalogue could not be read.
bool SearchCatalogue(CatalogueReader& catalogue, const SearchOptions& options, Output& out,
                     long long& found, std::string& failure);

}  // namespace karto
