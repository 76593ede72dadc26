/*
 * Draws a page model with cairo, either as one PDF with a page per sheet or as one PNG per sheet.
 * Both writers load the fonts first and pass the sheets in turn to DrawPage, which cuts each line
 * into runs of equal look for DrawRun. Drawing is done in points throughout, so the PNG writer
 * only sets a scale on its context. Drawing errors are not checked call by call: cairo keeps the
 * first one in the context, and the writers read it after drawing.
 */
#include "render/page_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <vector>

#include "render/print_fonts.h"

namespace render {
namespace {

// Printer units to points (1/72 inch).
constexpr double kPointsPerX = 72.0 / 120;
// One vertical unit is a third of a point, so a line at y = 216 starts 72 points below the sheet's
// top.
constexpr double kPointsPerY = 72.0 / 216;
constexpr double kCellPoints = kCellHeight * kPointsPerY;  // 12 pt
constexpr double kPrintLineInches = 8;

// Vertical size and baseline (from the cell's top) of a character, in points.
// Super- and subscript glyphs are narrower as well, within the same advance.
struct Placement {
  double size;
  double baseline;
  // Scales only the glyph's shape; the distance to the next character comes from the x positions.
  double narrowing = 1;
};
// The first matching effect wins, so superscript hides subscript, and either hides double height.
// In the 12 pt cell normal text has size 10.2 and baseline 9, superscript 6.12 and 5.4, double
// height 20.4 and 18.
Placement PlaceVertically(uint16_t effects) {
  const double size = kCellPoints * 0.85;
  const double baseline = kCellPoints * 0.75;
  if (effects & kSuperscript) return {size * 0.6, baseline * 0.6, 0.7};
  if (effects & kSubscript) return {size * 0.6, kCellPoints * 0.92, 0.7};
  if (effects & kDoubleHeight) return {size * 2, baseline * 2};
  return {size, baseline};
}

// Compares just what DrawRun sets once per run, the font matrix and the face; glyph and position
// may differ within a run.
bool SameLook(const PrintedChar& a, const PrintedChar& b) {
  return a.width == b.width && a.effects == b.effects;
}

// The range must not be empty, because the first character supplies the width and effects for the
// whole run.
void DrawRun(cairo_t* cr, const PrintFonts& fonts, double left, double top,
             const PrintedChar* begin, const PrintedChar* end) {
  const uint16_t effects = begin->effects;
  const PrintFonts::Face& face = fonts.Select(effects & kBold, effects & kItalic);
  const Placement place = PlaceVertically(effects);
  const double widthPoints = begin->width * kPointsPerX;
  cairo_matrix_t matrix;
  // Dividing by the advance per em gives the horizontal size at which a glyph fills its character
  // width: 12 units are 7.2 pt, and 7.2 / 0.6 is a size of 12. The vertical size is independent of
  // it.
  cairo_matrix_init_scale(&matrix, widthPoints * place.narrowing / fonts.advancePerEm(), place.size);
  cairo_set_font_face(cr, face.face);
  cairo_set_font_matrix(cr, &matrix);

  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(end - begin);
  const double baseline = top + place.baseline;
  // Each glyph is placed from its own x, so gaps left by tabs or head movements within a run are
  // kept.
  for (const PrintedChar* c = begin; c != end; ++c)
    glyphs.push_back(cairo_glyph_t{face.glyphs[c->glyph], left + c->x * kPointsPerX, baseline});
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  if (effects & kDoubleStrike) {
    for (cairo_glyph_t& g : glyphs) g.y += kPointsPerY;
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  if (effects & kUnderline) {
    // Measured from the normal baseline, not from place.baseline, so the rule stays level under
    // super- and subscripts: 9 + 1.2 = 10.2 pt below the top, or 19.2 pt for double height.
    const double rule = top + kCellPoints * 0.75 * ((effects & kDoubleHeight) ? 2 : 1) + 1.2;
    for (const PrintedChar* c = begin; c != end; ++c)
      cairo_rectangle(cr, left + c->x * kPointsPerX, rule, widthPoints, 0.6);
    cairo_fill(cr);
  }
}

// The sheet is painted white first because a new RGB24 image starts out black.
void DrawPage(cairo_t* cr, const Page& page, const PrintFonts& fonts, Paper paper) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double left = FirstColumnInches(paper) * 72;
  for (const PrintedLine& line : page.lines) {
    const double top = line.y * kPointsPerY;
    const PrintedChar* const end = line.chars.data() + line.chars.size();
    // An empty line draws nothing, since the start already equals the end.
    for (const PrintedChar* run = line.chars.data(); run != end;) {
      const PrintedChar* next = run + 1;
      while (next != end && SameLook(*run, *next)) ++next;
      DrawRun(cr, fonts, left, top, run, next);
      run = next;
    }
  }
}

double PageWidthPoints(Paper paper) { return PaperWidthInches(paper) * 72; }
double PageHeightPoints(Paper paper) { return (paper == Paper::kA4 ? 297 / 25.4 : 11.0) * 72; }

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

std::string CairoReason(const std::string& path, cairo_status_t status) {
  return path + ": " + cairo_status_to_string(status);
}

}  // namespace

// Letter gives (8.5 - 8) / 2 = 0.25 inch; paper narrower than the print line gives 0, not a
// negative offset.
double FirstColumnInches(Paper paper) {
  const double spare = PaperWidthInches(paper) - kPrintLineInches;
  return spare > 0 ? spare / 2 : 0;
}

std::string PngPagePath(const std::string& path, std::size_t pageIndex) {
  if (pageIndex == 0) return path;
  const std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot counts as the start of an extension only inside the file name and not as its first
  // character: index 1 turns "out.d/liste" into "out.d/liste-2" and ".png" into ".png-2".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(pageIndex + 1) + path.substr(dot);
}

bool MissingGlyphs(std::vector<uint8_t>& missing, std::string* error) {
  PrintFonts fonts;
  if (!fonts.Load(error)) return false;
  missing.clear();
  for (int byte = 0; byte < 256; ++byte)
    if (fonts.Select(false, false).glyphs[byte] == 0) missing.push_back(static_cast<uint8_t>(byte));
  return true;
}

bool WritePdf(const PageModel& model, const std::string& path, std::string* error) {
  PrintFonts fonts;
  if (!fonts.Load(error)) return false;
  const Paper paper = model.format.paper;
  cairo_surface_t* surface =
      cairo_pdf_surface_create(path.c_str(), PageWidthPoints(paper), PageHeightPoints(paper));
  // cairo reports a failed creation through the surface's status rather than a null pointer, and
  // such a surface is still destroyed.
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Fail(error, CairoReason(path, status));
  }
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "druckbild (KARTO)");
  cairo_t* cr = cairo_create(surface);
  for (const Page& page : model.pages) {
    DrawPage(cr, page, fonts, paper);
    cairo_show_page(cr);
  }
  status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF, so the surface's status is read only afterwards; an
  // earlier drawing error takes precedence.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::remove(path.c_str());
    return Fail(error, CairoReason(path, status));
  }
  return true;
}

bool WritePng(const PageModel& model, const std::string& path, std::string* error, int dpi) {
  if (dpi < 30 || dpi > 600) return Fail(error, "Auflösung " + std::to_string(dpi) + " dpi außerhalb von 30 bis 600");
  PrintFonts fonts;
  if (!fonts.Load(error)) return false;
  const Paper paper = model.format.paper;
  const double scale = dpi / 72.0;
  // Rounded to the nearest pixel: A4 at 150 dpi becomes 1240 by 1754.
  const int width = static_cast<int>(PageWidthPoints(paper) * scale + 0.5);
  const int height = static_cast<int>(PageHeightPoints(paper) * scale + 0.5);
  for (std::size_t i = 0; i < model.pages.size(); ++i) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    DrawPage(cr, model.pages[i], fonts, paper);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    const std::string pagePath = PngPagePath(path, i);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, pagePath.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      // Only the sheet that failed is removed; images of earlier sheets stay on disk.
      std::remove(pagePath.c_str());
      return Fail(error, CairoReason(pagePath, status));
    }
  }
  return true;
}

}  // namespace render
