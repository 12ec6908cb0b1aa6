// Colour glyphs as grey levels: colour bitmaps (CBDT, sbix strikes) scaled to the size asked
// and COLR layers as FreeType blends them, each pixel's level made from its colour.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/font/FixedPoint.h"
#include "engine/font/Rasterise.h"

namespace tess::font {

namespace {

// One source pixel's share of a scaled pixel.
struct Tap {
  std::int64_t from = 0;  // index of the source pixel
  double weight = 0;
};

// The pixels [first, first + count) of a line scaled by `scale` from a source line whose
// `length` pixels start at `start` (both in pixels from the origin, increasing), and for each
// the source pixels it overlaps weighted by the overlap (area averaging: weights of a pixel
// the source covers whole sum to 1).
struct ScaledLine {
  std::int64_t first = 0;
  std::int64_t count = 0;
  std::vector<std::vector<Tap>> taps;

  ScaledLine(std::int64_t start, std::int64_t length, double scale) {
    first = static_cast<std::int64_t>(std::floor(start * scale));
    count = static_cast<std::int64_t>(std::ceil((start + length) * scale)) - first;
    taps.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t d = 0; d < count; ++d) {
      // The scaled pixel covers [lo, hi) of the source line.
      const double lo = (first + d) / scale - start;
      const double hi = (first + d + 1) / scale - start;
      const std::int64_t i0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(lo)));
      const std::int64_t i1 = std::min(length, static_cast<std::int64_t>(std::ceil(hi)));
      for (std::int64_t i = i0; i < i1; ++i) {
        const double overlap = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
        if (overlap > 0) taps[static_cast<std::size_t>(d)].push_back({i, overlap * scale});
      }
    }
  }
};

// Row `j` (from the top) of a bitmap, whatever its pitch's sign.
const unsigned char* RowOf(const FT_Bitmap& bitmap, std::int64_t j) {
  const std::int64_t stored = bitmap.pitch >= 0 ? j : std::int64_t{bitmap.rows} - 1 - j;
  return bitmap.buffer + stored * std::abs(bitmap.pitch);
}

}  // namespace

bool Rasteriser::Colour(FT_GlyphSlot slot, double scale, GlyphImage& image) {
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // COLR layers: FreeType blends them into a BGRA bitmap when the glyph has any.
    FT_UInt layer = 0, colour = 0;
    FT_LayerIterator layers{};
    if (!FT_Get_Color_Glyph_Layer(slot->face, slot->glyph_index, &layer, &colour, &layers))
      return false;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    scale = 1;  // the layers are outlines, drawn at the size loaded
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
    return false;
  const FT_Bitmap& glyph = slot->bitmap;
  const std::int64_t w = glyph.width;
  const std::int64_t h = glyph.rows;
  image.advance16 = static_cast<int>(std::lround(slot->advance.x * scale / 4));
  if (w <= 0 || h <= 0) return true;
  if (!(scale > 0)) scale = 1;
  // Columns from the left; rows counted downwards from the baseline, so that both increase.
  const ScaledLine across(slot->bitmap_left, w, scale);
  const ScaledLine down(-std::int64_t{slot->bitmap_top}, h, scale);
  const std::size_t columns = static_cast<std::size_t>(across.count);
  const std::size_t rows = static_cast<std::size_t>(down.count);
  // Premultiplied channels average as they are: first each source row across, then down.
  std::vector<double> wide(static_cast<std::size_t>(h) * columns * 4, 0.0);
  for (std::int64_t j = 0; j < h; ++j) {
    const unsigned char* src = RowOf(glyph, j);
    double* out = wide.data() + static_cast<std::size_t>(j) * columns * 4;
    for (std::size_t d = 0; d < columns; ++d)
      for (const Tap& t : across.taps[d])
        for (int c = 0; c < 4; ++c) out[d * 4 + c] += t.weight * src[t.from * 4 + c];
  }
  window_.assign(columns * rows, 0);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t d = 0; d < columns; ++d) {
      double bgra[4] = {0, 0, 0, 0};
      for (const Tap& t : down.taps[r])
        for (int c = 0; c < 4; ++c)
          bgra[c] += t.weight * wide[(static_cast<std::size_t>(t.from) * columns + d) * 4 + c];
      unsigned v[4];
      for (int c = 0; c < 4; ++c)
        v[c] = static_cast<unsigned>(std::clamp(std::lround(bgra[c]), 0L, 255L));
      window_[r * columns + d] = ColourGrey(v[0], v[1], v[2], v[3]);
    }
  CropInto(window_.data(), across.count, down.count, across.first, down.first, image);
  return true;
}

}  // namespace tess::font
