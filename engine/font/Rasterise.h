// Draws glyph images and solid lines into a bitmap, clipped to it, counting ink and edge cuts.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/font/FontTypes.h"
#include "engine/TextFacts.h"
#include "engine/font/Blend.h"
#include "engine/font/RasterFlags.h"

namespace tess::font {

// Collects the ink box and the losses of one text while it is drawn.
struct FactsSink {
  TextFacts* facts;
  std::int64_t width;  // the bitmap's size
  std::int64_t height;

  // Adds one row of coverage: values cov[0 .. count-1] for columns x .. x+count-1 of row y,
  // whose first and last non-zero values stand at first and last.
  void AddRow(const unsigned char* cov, std::int64_t x, std::int64_t y, std::int64_t count,
              std::int64_t first, std::int64_t last) {
    InkBox& ink = facts->ink;
    if (ink.Empty()) {
      ink = {x + first, y, x + last + 1, y + 1};
    } else {
      // Rows arrive top to bottom within a band, so only the sides and the bottom move often.
      if (x + first < ink.left) ink.left = x + first;
      if (x + last + 1 > ink.right) ink.right = x + last + 1;
      if (y < ink.top) ink.top = y;
      if (y + 1 > ink.bottom) ink.bottom = y + 1;
    }
    auto lit = [&](std::int64_t from, std::int64_t to) {
      std::int64_t n = 0;
      for (std::int64_t i = std::max(from, first); i < std::min(to, last + 1); ++i)
        n += cov[i] != 0;
      return n;
    };
    const std::int64_t leftEnd = std::clamp<std::int64_t>(-x, 0, count);
    const std::int64_t rightStart = std::clamp<std::int64_t>(width - x, 0, count);
    if (first < leftEnd) facts->lost[kEdgeLeft].pixels += lit(0, leftEnd);
    if (last >= rightStart) facts->lost[kEdgeRight].pixels += lit(rightStart, count);
    if (y < 0 || y >= height) facts->lost[y < 0 ? kEdgeTop : kEdgeBottom].pixels += lit(0, count);
  }

  // Adds a solid rectangle of columns [left, right) and rows [top, bottom).
  void AddRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    if (right <= left || bottom <= top) return;
    facts->ink.Add({left, top, right, bottom});
    const std::int64_t w = right - left;
    const std::int64_t h = bottom - top;
    facts->lost[kEdgeTop].pixels +=
        std::max<std::int64_t>(0, std::min<std::int64_t>(bottom, 0) - top) * w;
    facts->lost[kEdgeBottom].pixels +=
        std::max<std::int64_t>(0, bottom - std::max(top, height)) * w;
    facts->lost[kEdgeLeft].pixels +=
        std::max<std::int64_t>(0, std::min<std::int64_t>(right, 0) - left) * h;
    facts->lost[kEdgeRight].pixels += std::max<std::int64_t>(0, right - std::max(left, width)) * h;
  }
};

// Crops a coverage window (`columns` x `rows`, its top-left at (x0, y0) with y downwards from
// the baseline) to its inked pixels and stores it in `image`, y turned upwards; leaves `image`
// without ink when none is.
void CropInto(const unsigned char* window, std::int64_t columns, std::int64_t rows,
              std::int64_t x0, std::int64_t y0, GlyphImage& image);

// The grey level (0..255) of a premultiplied BGRA pixel: its opacity less its luminance,
// (255 - round(0.299 r + 0.587 g + 0.114 b)) * a / 255 rounded down, the mapping LVGL's font
// converter (lv_font_conv --use-color-info) uses, so that a dark opaque pixel is full ink and
// a light or transparent one little. The luminance is summed in doubles in the converter's
// order, so that its ties round as the converter's do (0.587 * 36 + 0.114 * 12 falls just
// short of 22.5).
inline unsigned char ColourGrey(unsigned b, unsigned g, unsigned r, unsigned a) {
  const double sum = 0.299 * r + 0.587 * g + 0.114 * b;
  const unsigned luminance = std::min(255u, static_cast<unsigned>(sum + 0.5));
  return static_cast<unsigned char>((255 - luminance) * a / 255);
}

// Rasterises outlines in bands into a coverage buffer it reuses from glyph to glyph, and
// blends them and the glyphs faces hold as bitmaps. Nothing outside the bitmap is computed,
// read or written for blending, however far off the text is placed.
class Rasteriser {
 public:
  // Makes FreeType's anti-aliasing renderer the one `library` renders outlines with.
  explicit Rasteriser(FT_Library library);

  // Draws what follows with `options`: one-bit or anti-aliased outlines and the gamma curve.
  void Configure(const RasterOptions& options);

  // Draws the glyph loaded in `slot` with its origin at (penX, baseline) in bitmap pixels (y
  // downwards) and adds all of its ink to `sink`; returns its advance in whole pixels.
  std::int64_t DrawGlyph(const Paint& paint, FactsSink& sink, FT_GlyphSlot slot, std::int64_t penX,
                         std::int64_t baseline);
  // Puts the glyph loaded in `slot` into `image` alone, its origin at (0, 0): the advance in
  // 1/16 px, and the coverage of its control box cropped to the pixels with ink.
  void Crop(FT_GlyphSlot slot, GlyphImage& image);
  // Puts the glyph loaded in `slot` into `image` as FreeType's LCD rendering draws it, three
  // samples a pixel across (kHorizontal) or down (kVertical): the advance in 1/16 px, the
  // whole bitmap FreeType renders (width or height in samples, left and top in pixels), or
  // nothing when it holds no ink. A glyph the face holds as a bitmap has each pixel repeated
  // three times. Grey values pass through the gamma curve.
  void Subpixels(FT_GlyphSlot slot, Subpixel subpixel, GlyphImage& image);
  // Puts the glyph loaded in `slot` with FT_LOAD_COLOR into `image` as grey levels made from
  // its colours (ColourGrey), cropped to them, when it is a colour glyph: a colour bitmap (its
  // strike scaled by `scale` with area averaging, its advance and box with it) or COLR layers
  // FreeType blends (drawn at the size loaded). False, `image` untouched, for any other glyph.
  // No gamma curve: the levels come from colours, not coverage.
  bool Colour(FT_GlyphSlot slot, double scale, GlyphImage& image);
  // Fills columns [left, right) of rows top .. top+thickness-1 and adds them to `sink`.
  void DrawLine(const Paint& paint, FactsSink& sink, std::int64_t left, std::int64_t right,
                std::int64_t top, int thickness);

 private:
  template <typename Row>
  void Raster(FT_Outline& outline, FT_Vector& moved, std::int64_t penX, std::int64_t baseline,
              std::int64_t x0, std::int64_t columns, std::int64_t top, std::int64_t bottom,
              std::int64_t bandRows, Row row);
  void DrawOutline(const Paint& paint, FactsSink& sink, FT_Outline& outline, std::int64_t penX,
                   std::int64_t baseline);
  // One-bit only: when the monochrome rasteriser lights no pixel of `outline` (a stroke
  // thinner than a pixel that hinting has narrowed to nothing, such as the dashes of U+2504 in
  // a CFF face at 12 px, where FreeType's dropout control leaves out stubs), includes stubs in
  // its dropout control, so that a visible glyph is never drawn blank. Glyphs with any pixel
  // lit are left as FreeType draws them.
  void KeepInk(FT_Outline& outline);

  FT_Library library_;
  std::vector<unsigned char> coverage_;  // glyph coverage, reused from glyph to glyph
  std::vector<unsigned char> bits_;      // one-bit raster of a band, before it becomes coverage
  std::vector<unsigned char> window_;    // a glyph's whole box before cropping, reused
  std::vector<unsigned char> probe_;     // KeepInk's one-bit raster of a whole glyph
  bool oneBit_ = false;
  double gamma_ = 1.0;
  CoverageCurve curve_;
};

}  // namespace tess::font
