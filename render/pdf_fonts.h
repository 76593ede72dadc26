// The print font's four faces (numbered by FaceIndex, font_files.h) for the PDF
// writer: each code page 437 byte's glyph outline read with FreeType, unscaled, and
// written as a PDF path of a Type 3 font whose character codes are the CP437 bytes
// themselves, so that a page's text is its bytes and only the glyphs a document uses
// go into it. The outlines are those the PNG writer draws, with the same synthetic
// bold and slant where the family lacks a face.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <string>

namespace render {

class PdfFonts {
 public:
  PdfFonts() = default;
  PdfFonts(const PdfFonts&) = delete;
  PdfFonts& operator=(const PdfFonts&) = delete;
  ~PdfFonts();

  // False with a reason when the font is not found or cannot be read.
  bool Load(std::string& error);

  // The advance of every glyph per unit of font size (the font is monospaced).
  double advancePerEm() const { return advancePerEm_; }

  // The glyph procedure of `byte` in face `face` ("advance 0 bbox d1", the path, "f"),
  // in glyph units; `bbox` grows to take in the glyph's box.
  std::string GlyphProcedure(int face, uint8_t byte, std::array<long, 4>& bbox) const;
  // Glyph units per unit of font size and each glyph's advance in them.
  long unitsPerEm(int face) const { return faces_[face].face->units_per_EM; }
  long advance(int face) const { return faces_[face].advance; }

 private:
  struct Face {
    FT_Face face = nullptr;
    std::array<FT_UInt, 256> glyphs{};  // 0: the face has none for the byte
    bool embolden = false;
    FT_Matrix slant{0x10000, 0, 0, 0x10000};
    bool slanted = false;
    long advance = 0;
  };
  bool LoadFace(int index, std::string& error);

  FT_Library library_ = nullptr;
  std::array<Face, 4> faces_{};
  double advancePerEm_ = 0.6;
};

}  // namespace render
