// PNG images of the sheets, drawn with cairo in the print font's cairo faces.
#include <cairo.h>

#include <cstdio>
#include <vector>

#include "render/output_file.h"
#include "render/page_geometry.h"
#include "render/page_writer.h"
#include "render/print_fonts.h"

namespace render {
namespace {

// Draws one run of characters, taking effects and width from its first character for all of them.
// Coordinates are points with y growing downwards.
void DrawRun(cairo_t* cr, const PrintFonts& fonts, double left, double top,
             const PrintedChar* begin, const PrintedChar* end) {
  const uint16_t effects = begin->effects;
  const PrintFonts::Face& face = fonts.Select(effects & kBold, effects & kItalic);
  const Placement place = PlaceVertically(effects);
  const double widthPoints = begin->width * kPointsPerX;
  cairo_matrix_t matrix;
  // Scales width and height apart, so the glyph fills its cell whatever the pitch: a cell of 7.2
  // points, an advance of 0.6 and no narrowing give a horizontal scale of 12.
  cairo_matrix_init_scale(&matrix, widthPoints * place.narrowing / fonts.advancePerEm(), place.size);
  cairo_set_font_face(cr, face.face);
  cairo_set_font_matrix(cr, &matrix);

  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(end - begin);
  const double baseline = top + place.baseline;
  // Every glyph gets its own x from the page model, so gaps and narrowed glyphs need no extra
  // spacing here.
  for (const PrintedChar* c = begin; c != end; ++c)
    glyphs.push_back(cairo_glyph_t{face.glyphs[c->glyph], left + c->x * kPointsPerX, baseline});
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  if (effects & kDoubleStrike) {
    for (cairo_glyph_t& g : glyphs) g.y += kDoubleStrikePoints;
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  if (effects & kUnderline) {
    const double rule = UnderlineTop(top, effects);
    for (const PrintedChar* c = begin; c != end; ++c)
      cairo_rectangle(cr, left + c->x * kPointsPerX, rule, widthPoints, kUnderlinePoints);
    cairo_fill(cr);
  }
}

void DrawPage(cairo_t* cr, const Page& page, const PrintFonts& fonts, Paper paper) {
  // A new image surface is all zeros, which is black in this format, so the sheet is painted white
  // before anything is drawn.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double left = FirstColumnInches(paper) * 72;
  for (const PrintedLine& line : page.lines) {
    const double top = line.y * kPointsPerY;
    ForEachRun(line, [&](const PrintedChar* begin, const PrintedChar* end) {
      DrawRun(cr, fonts, left, top, begin, end);
    });
  }
}

// Receives the PNG data from cairo piece by piece. Returning the write error makes cairo stop and
// report it to AddPage.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<OutputFile*>(closure);
  return file->Write({reinterpret_cast<const char*>(data), length}) ? CAIRO_STATUS_SUCCESS
                                                                    : CAIRO_STATUS_WRITE_ERROR;
}

// Writes each sheet to a file of its own, opened and closed within AddPage, so between pages only
// the fonts and the page count are kept.
class PngWriter : public PageWriter {
 public:
  PngWriter(const std::string& path, Paper paper, int dpi) : path_(path), paper_(paper), scale_(dpi / 72.0) {}

  bool Load(std::string& error) { return fonts_.Load(&error); }

  bool AddPage(const Page& page) override {
    // The scale is pixels per point, and adding 0.5 rounds to the nearest pixel: at 144 dpi it is
    // 2, so 612 points become 1224 pixels.
    const int width = static_cast<int>(PageWidthPoints(paper_) * scale_ + 0.5);
    const int height = static_cast<int>(PageHeightPoints(paper_) * scale_ + 0.5);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale_, scale_);
    DrawPage(cr, page, fonts_, paper_);
    // cairo keeps the first error in the context and ignores later drawing, so this one check also
    // covers a surface that could not be created. It must come before the context is destroyed.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    OutputFile file;
    // Counted even when the page then fails, so that Abandon goes over its path as well.
    const std::string pagePath = PngPagePath(path_, pages_++);
    bool written = drawn && file.Open(pagePath) &&
                   cairo_surface_write_to_png_stream(surface, WriteToFile, &file) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    written = written && file.Close();
    if (written) return true;
    file.Remove();
    return Fail(drawn ? file.error() : pagePath + ": zu wenig Speicher zum Zeichnen");
  }

  // Nothing is left to write, as each page's file was closed in AddPage; only an earlier failure
  // counts.
  bool Finish() override { return error().empty(); }
  void Abandon() override {
    for (std::size_t i = 0; i < pages_; ++i) OutputFile::RemoveFinished(PngPagePath(path_, i));
  }

 private:
  std::string path_;
  Paper paper_;
  double scale_;
  PrintFonts fonts_;
  std::size_t pages_ = 0;
};

}  // namespace

std::unique_ptr<PageWriter> OpenPngWriter(const std::string& path, Paper paper, int dpi, std::string& error) {
  // Both limits are allowed. The test comes before the fonts are loaded and bounds the image size
  // AddPage asks for.
  if (dpi < 30 || dpi > 600) {
    error = "Auflösung " + std::to_string(dpi) + " dpi außerhalb von 30 bis 600";
    return nullptr;
  }
  auto writer = std::make_unique<PngWriter>(path, paper, dpi);
  if (!writer->Load(error)) return nullptr;
  return writer;
}

// The first sheet keeps the path as given; later ones get their number before the extension:
// "out.png" with index 1 is "out-2.png".
std::string PngPagePath(const std::string& path, std::size_t pageIndex) {
  if (pageIndex == 0) return path;
  const std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot counts as the start of an extension only inside the file name and not as its first
  // character. Otherwise the number goes at the end: "a.b/out" gives "a.b/out-2" and ".png" gives
  // ".png-2".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(pageIndex + 1) + path.substr(dot);
}

// Looks only at the regular face and lists the bytes in ascending order. The list is left
// untouched when the fonts cannot be loaded.
bool MissingGlyphs(std::vector<uint8_t>& missing, std::string* error) {
  PrintFonts fonts;
  if (!fonts.Load(error)) return false;
  missing.clear();
  for (int byte = 0; byte < 256; ++byte)
    if (fonts.Select(false, false).glyphs[byte] == 0) missing.push_back(static_cast<uint8_t>(byte));
  return true;
}

}  // namespace render
