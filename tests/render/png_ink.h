// Reading rendered pages back: a PNG loaded with cairo's own reader, and where its
// ink (dark pixels) lies inside a box.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace render::testing {

struct Ink {
  long count = 0;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;  // inclusive, pixels
  double slant = 0;  // mean x of the top third minus mean x of the bottom third
  int width() const { return count ? right - left + 1 : 0; }
  int height() const { return count ? bottom - top + 1 : 0; }
};

class PngImage {
 public:
  explicit PngImage(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
  ~PngImage() { cairo_surface_destroy(surface_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

  bool Dark(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    return ((pixel >> 8) & 0xFF) < 128;  // the green channel
  }

  Ink InkIn(int x0, int y0, int x1, int y1) const {  // [x0, x1) x [y0, y1)
    cairo_surface_flush(surface_);
    Ink ink;
    for (int y = y0; y < y1 && y < height(); ++y)
      for (int x = x0; x < x1 && x < width(); ++x) {
        if (x < 0 || y < 0 || !Dark(x, y)) continue;
        ++ink.count;
        if (x < ink.left) ink.left = x;
        if (x > ink.right) ink.right = x;
        if (y < ink.top) ink.top = y;
        if (y > ink.bottom) ink.bottom = y;
      }
    if (ink.count == 0) return ink;
    const int third = ink.height() / 3;
    double topSum = 0, bottomSum = 0;
    long topCount = 0, bottomCount = 0;
    for (int y = ink.top; y <= ink.bottom; ++y)
      for (int x = ink.left; x <= ink.right; ++x) {
        if (!Dark(x, y)) continue;
        if (y < ink.top + third) topSum += x, ++topCount;
        if (y > ink.bottom - third) bottomSum += x, ++bottomCount;
      }
    if (topCount && bottomCount) ink.slant = topSum / topCount - bottomSum / bottomCount;
    return ink;
  }
  Ink AllInk() const { return InkIn(0, 0, width(), height()); }

 private:
  cairo_surface_t* surface_;
};

}  // namespace render::testing
