/*
 * Turns the four print faces into PDF glyph procedures. Load starts FreeType and resolves each
 * face through fontconfig, keeping its requests for artificial bold and slant, a glyph index per
 * code page byte and one advance. GlyphProcedure then loads an outline in font units, applies
 * those requests and lets PathWriter append the path operators. It needs a successful Load first,
 * and although const it overwrites the face's single glyph slot, so calls on the same face must
 * not overlap.
 */
#include "render/pdf_fonts.h"

#include FT_OUTLINE_H

#include <algorithm>

#include "platform/cp437.h"
#include "render/font_files.h"

namespace render {
namespace {

// FreeType's outline walk writing PDF path operators, the quadratic curves of
// TrueType turned into the cubic ones PDF has.
struct PathWriter {
  std::string& out;
  // The current point: FreeType hands a curve callback only control and end points, but Conic also
  // needs the start.
  FT_Vector last{0, 0};

  void Point(long x, long y) {
    out += std::to_string(x);
    out += ' ';
    out += std::to_string(y);
    out += ' ';
  }
  static PathWriter& Of(void* user) { return *static_cast<PathWriter*>(user); }
  static int Move(const FT_Vector* to, void* user) {
    PathWriter& w = Of(user);
    w.Point(to->x, to->y);
    w.out += "m\n";
    w.last = *to;
    // Zero lets FT_Outline_Decompose go on; any other value would end the walk.
    return 0;
  }
  static int Line(const FT_Vector* to, void* user) {
    PathWriter& w = Of(user);
    w.Point(to->x, to->y);
    w.out += "l\n";
    w.last = *to;
    return 0;
  }
  static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    PathWriter& w = Of(user);
    // A cubic's control points lie two thirds of the way from each end to the quadratic's control
    // point. The added 1 or -1 rounds to nearest, as division truncates: from 0 to 100 gives 201 /
    // 3 = 67, from 100 to 0 gives 100 - 67 = 33.
    const auto twoThirds = [](long from, long c) { return from + (2 * (c - from) + (c > from ? 1 : -1)) / 3; };
    w.Point(twoThirds(w.last.x, control->x), twoThirds(w.last.y, control->y));
    w.Point(twoThirds(to->x, control->x), twoThirds(to->y, control->y));
    w.Point(to->x, to->y);
    w.out += "c\n";
    w.last = *to;
    return 0;
  }
  static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    PathWriter& w = Of(user);
    w.Point(c1->x, c1->y);
    w.Point(c2->x, c2->y);
    w.Point(to->x, to->y);
    w.out += "c\n";
    w.last = *to;
    return 0;
  }
};

}  // namespace

// Faces go before the library, which would otherwise free them itself and leave these pointers
// dangling. The null checks cover a Load that stopped partway.
PdfFonts::~PdfFonts() {
  for (Face& f : faces_)
    if (f.face != nullptr) FT_Done_Face(f.face);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool PdfFonts::Load(std::string& error) {
  if (FT_Init_FreeType(&library_) != 0) {
    error = "Schriftbibliothek nicht verfügbar";
    return false;
  }
  // The index follows FaceIndex: bit 0 is bold, bit 1 italic.
  for (int i = 0; i < 4; ++i)
    if (!LoadFace(i, error)) return false;
  advancePerEm_ = static_cast<double>(faces_[0].advance) / faces_[0].face->units_per_EM;
  return true;
}

bool PdfFonts::LoadFace(int index, std::string& error) {
  FcPattern* match = MatchPrintFont(index & 1, index & 2);
  FcChar8* file = nullptr;
  int faceIndex = 0;
  Face& f = faces_[index];
  if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    if (match != nullptr) FcPatternDestroy(match);
    error = kPrintFontMissing;
    return false;
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
  FcBool embolden = FcFalse;
  f.embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch) {
    // FreeType matrices are 16.16 fixed point, so a shear of 0.2 becomes 13107.
    f.slant = FT_Matrix{static_cast<FT_Fixed>(matrix->xx * 0x10000), static_cast<FT_Fixed>(matrix->xy * 0x10000),
                        static_cast<FT_Fixed>(matrix->yx * 0x10000), static_cast<FT_Fixed>(matrix->yy * 0x10000)};
    f.slanted = true;
  }
  // The file name belongs to the pattern, so it is copied before the pattern is destroyed.
  const std::string path = reinterpret_cast<const char*>(file);
  FcPatternDestroy(match);
  if (FT_New_Face(library_, path.c_str(), faceIndex, &f.face) != 0 || !FT_IS_SCALABLE(f.face)) {
    error = path + ": Schrift nicht lesbar";
    return false;
  }
  // Index 0 means the face has no such glyph; GlyphProcedure then draws nothing but keeps the
  // advance.
  for (int byte = 0; byte < 256; ++byte) f.glyphs[byte] = FT_Get_Char_Index(f.face, cp437::kUnicode[byte]);
  // One advance stands for the whole face, which relies on a monospaced font. Without scaling it
  // is in font units.
  if (FT_Load_Glyph(f.face, f.glyphs['M'], FT_LOAD_NO_SCALE) != 0) {
    error = path + ": Schrift nicht lesbar";
    return false;
  }
  f.advance = f.face->glyph->advance.x;
  return true;
}

std::string PdfFonts::GlyphProcedure(int face, uint8_t byte, std::array<long, 4>& bbox) const {
  const Face& f = faces_[face];
  const std::string advance = std::to_string(f.advance) + " 0 ";
  std::string path;
  FT_BBox box{0, 0, 0, 0};
  const FT_UInt glyph = f.glyphs[byte];
  const bool blank = byte == 0 || byte == 0x20 || byte == 0xFF;  // the PC shows them empty
  if (!blank && glyph != 0 && FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
      f.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline& outline = f.face->glyph->outline;
    if (f.slanted) FT_Outline_Transform(&outline, &f.slant);
    if (f.embolden) {
      // With 2048 units per em the strength is 85 units.
      const FT_Pos strength = f.face->units_per_EM / 24;
      FT_Outline_EmboldenXY(&outline, strength, strength);
    }
    static constexpr FT_Outline_Funcs kFuncs = {PathWriter::Move, PathWriter::Line, PathWriter::Conic,
                                                PathWriter::Cubic, 0, 0};
    PathWriter writer{path};
    FT_Outline_Decompose(&outline, &kFuncs, &writer);
    // Measured after slanting and emboldening, so the box fits the shape drawn. It encloses the
    // control points too and may exceed the visible outline.
    FT_Outline_Get_CBox(&outline, &box);
    // A single fill after all contours lets inner ones cut holes, as in "O".
    if (!path.empty()) path += "f\n";
  }
  // Only drawn glyphs widen the caller's box; a blank's zero box would pull it to the origin.
  if (!path.empty()) {
    bbox[0] = std::min<long>(bbox[0], box.xMin);
    bbox[1] = std::min<long>(bbox[1], box.yMin);
    bbox[2] = std::max<long>(bbox[2], box.xMax);
    bbox[3] = std::max<long>(bbox[3], box.yMax);
  }
  // The d1 operator takes the advance and the box and must precede the path. With an advance of
  // 1233, a blank yields "1233 0 0 0 0 0 d1" alone.
  return advance + std::to_string(box.xMin) + " " + std::to_string(box.yMin) + " " + std::to_string(box.xMax) + " " +
         std::to_string(box.yMax) + " d1\n" + path;
}

}  // namespace render
