/*
 * Builds a fontconfig query for the print family in the wanted weight and slant, and hands back
 * the match only if it carries exactly that family name.
 */
#include "render/font_files.h"

#include <cstring>

namespace render {

FcPattern* MatchPrintFont(bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kPrintFontFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions beforehand: the configuration's rules first, then
  // defaults for whatever is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::strcmp(reinterpret_cast<const char*>(family), kPrintFontFamily) != 0) {
    FcPatternDestroy(match);
    return nullptr;
  }
  return match;
}

}  // namespace render
