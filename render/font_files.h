// The print font, DejaVu Sans Mono, as fontconfig finds it: the pattern of the face
// for a weight and slant. Where the family has no face of its own for it, fontconfig
// asks for it to be made from the regular face (emboldened, slanted by a matrix);
// both writers honour that.
#pragma once

#include <fontconfig/fontconfig.h>

namespace render {

inline constexpr const char* kPrintFontFamily = "DejaVu Sans Mono";
inline constexpr const char* kPrintFontMissing =
    "Schrift DejaVu Sans Mono nicht gefunden (Paket fonts-dejavu-core)";

// The faces' numbering, shared by both writers: regular, bold, oblique, bold oblique.
inline int FaceIndex(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }

// The matched pattern (the caller destroys it), or null when the best match is
// another family (fontconfig always answers with something).
FcPattern* MatchPrintFont(bool bold, bool italic);

}  // namespace render
