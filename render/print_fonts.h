// The four faces of the print font (regular, bold, oblique, bold oblique) as cairo
// font faces for the PNG writer, with the glyph of every code page 437 byte looked up once, so that a
// page is drawn with cairo_show_glyphs and no text shaping per character.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>

#include "render/font_files.h"

namespace render {

class PrintFonts {
 public:
  PrintFonts() = default;
  PrintFonts(const PrintFonts&) = delete;
  PrintFonts& operator=(const PrintFonts&) = delete;
  ~PrintFonts();

  // False with a reason when fontconfig finds no DejaVu Sans Mono face.
  bool Load(std::string* error);

  struct Face {
    cairo_font_face_t* face = nullptr;
    std::array<unsigned long, 256> glyphs{};  // 0: the face has no glyph for the byte
  };
  const Face& Select(bool bold, bool italic) const { return faces_[FaceIndex(bold, italic)]; }

  // The horizontal advance of a glyph per unit of font size (all glyphs share it).
  double advancePerEm() const { return advancePerEm_; }

 private:
  std::array<Face, 4> faces_{};
  double advancePerEm_ = 0.6;
};

}  // namespace render
