/*
 * Finds the four faces through fontconfig and looks up each byte's glyph index once, so that
 * drawing needs only a table. Load matches a face, wraps it in a temporary scaled font for the
 * lookups and keeps just the face, which the destructor releases. ReleaseFontCaches may run only
 * when no cairo object is in use any more.
 */
#include "render/print_fonts.h"

#include <cairo-ft.h>

#include "platform/cp437.h"
#include "render/font_files.h"
#include "render/page_writer.h"

namespace render {
namespace {

// The cairo face of the print font in this weight and slant, or null.
cairo_font_face_t* MatchFace(bool bold, bool italic) {
  FcPattern* match = MatchPrintFont(bold, italic);
  if (match == nullptr) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);  // keeps its own reference
  // cairo makes the bold that fontconfig asks for, but not the slant.
  FcMatrix* slant = nullptr;
  // The pattern holds a matrix only where the slant has to be imitated.
  if (FcPatternGetMatrix(match, FC_MATRIX, 0, &slant) == FcResultMatch)
    cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_OBLIQUE);
  FcPatternDestroy(match);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    face = nullptr;
  }
  return face;
}

// At size 1, so that extents come out per unit of font size. Metric hinting must be off, or an
// advance of 0.6 would be rounded to a whole unit.
cairo_scaled_font_t* UnitFont(cairo_font_face_t* face) {
  cairo_matrix_t unit;
  cairo_matrix_init_identity(&unit);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &unit, &unit, options);
  cairo_font_options_destroy(options);
  return font;
}

}  // namespace

void ReleaseFontCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

PrintFonts::~PrintFonts() {
  for (Face& f : faces_)
    if (f.face != nullptr) cairo_font_face_destroy(f.face);
}

bool PrintFonts::Load(std::string* error) {
  for (int i = 0; i < 4; ++i) {
    Face& f = faces_[i];
    // Bit 0 of the face number is bold and bit 1 italic, so face 3 is both.
    f.face = MatchFace(i & 1, i & 2);
    if (f.face == nullptr) {
      if (error) *error = kPrintFontMissing;
      return false;
    }
    cairo_scaled_font_t* font = UnitFont(f.face);
    for (int byte = 0; byte < 256; ++byte) {
      const std::string utf8 = cp437::GlyphToUtf8(static_cast<unsigned char>(byte));
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      // A byte whose text does not become exactly one glyph keeps index 0.
      if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           &glyphs, &count, nullptr, nullptr, nullptr) ==
              CAIRO_STATUS_SUCCESS &&
          count == 1)
        f.glyphs[byte] = glyphs[0].index;
      cairo_glyph_free(glyphs);
    }
    if (i == 0) {
      cairo_glyph_t m{f.glyphs['M'], 0, 0};
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(font, &m, 1, &extents);
      // Without a usable advance the default of 0.6 stays, as callers divide by this value.
      if (extents.x_advance > 0) advancePerEm_ = extents.x_advance;
    }
    cairo_scaled_font_destroy(font);
  }
  return true;
}

}  // namespace render
