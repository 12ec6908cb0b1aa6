// Draws glyph images and solid lines into a bitmap, clipped to it, counting ink and edge cuts.
#include "engine/font/Rasterise.h"

#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_RENDER_H
#include FT_LCD_FILTER_H

#include <algorithm>
#include <cstdlib>

#include "engine/font/FixedPoint.h"

namespace tess::font {

namespace {

// Largest coverage buffer, in pixels, that one glyph is rasterised into at a time.
constexpr std::int64_t kBandPixels = std::int64_t{1} << 20;
// Largest glyph, in pixels of its control box, that is rasterised whole (a 4096 x 4096
// glyph); a larger one is rasterised only where it meets the bitmap.
constexpr std::int64_t kWholeGlyphPixels = std::int64_t{1} << 24;
// The largest box KeepInk rasterises whole to see whether any pixel is lit; a glyph that size
// has strokes of several pixels.
constexpr std::int64_t kProbePixels = std::int64_t{1} << 16;

// Rows of a band of a window `columns` wide: as many as kBandPixels hold, 1 to `rows`.
std::int64_t BandRows(std::int64_t columns, std::int64_t rows) {
  return std::clamp<std::int64_t>(kBandPixels / columns, 1, rows);
}

// Fills `out` with the coverage (0..255) of row `j` of a glyph the face holds as a bitmap,
// counted from the top whatever the pitch's sign. Grey pixels pass through `curve`; with
// `oneBit` they become 0 or 255 (half coverage and up lit), as one-bit outlines are. False for
// a pixel mode that holds no coverage.
bool CoverageRow(const FT_Bitmap& glyph, std::int64_t j, const CoverageCurve& curve, bool oneBit,
                 unsigned char* out) {
  // A negative pitch means the rows are stored bottom row first.
  const std::int64_t stored = glyph.pitch >= 0 ? j : std::int64_t{glyph.rows} - 1 - j;
  const unsigned char* src = glyph.buffer + stored * std::abs(glyph.pitch);
  for (std::int64_t i = 0; i < std::int64_t{glyph.width}; ++i) {
    unsigned coverage = 0;
    switch (glyph.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        coverage = (src[i >> 3] >> (7 - (i & 7)) & 1) ? 255 : 0;
        break;
      case FT_PIXEL_MODE_GRAY:
        coverage = glyph.num_grays > 1 ? src[i] * 255u / (glyph.num_grays - 1u) : src[i];
        break;
      case FT_PIXEL_MODE_BGRA:
        coverage = src[i * 4 + 3];
        break;
      default:
        return false;
    }
    coverage = curve(static_cast<unsigned char>(std::min(coverage, 255u)));
    if (oneBit) coverage = coverage >= 128 ? 255 : 0;
    out[i] = static_cast<unsigned char>(coverage);
  }
  return true;
}

// Blends a glyph the face holds as a bitmap (embedded strikes), its top-left at (x, y), and
// adds all of its lit pixels to `sink`; its coverage as CoverageRow gives it.
void BlendBitmap(const FT_Bitmap& glyph, std::int64_t x, std::int64_t y, const Paint& t,
                 FactsSink& sink, const CoverageCurve& curve, bool oneBit) {
  std::vector<unsigned char> row(glyph.width);
  for (std::int64_t j = 0; j < std::int64_t{glyph.rows}; ++j) {
    if (!CoverageRow(glyph, j, curve, oneBit, row.data())) return;
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t i = 0; i < std::int64_t{glyph.width}; ++i) {
      if (row[static_cast<std::size_t>(i)] == 0) continue;
      if (first < 0) first = i;
      last = i;
      BlendRun(t, x + i, y + j, 1, row[static_cast<std::size_t>(i)]);
    }
    if (first >= 0) sink.AddRow(row.data(), x, y + j, glyph.width, first, last);
  }
}

}  // namespace

Rasteriser::Rasteriser(FT_Library library) : library_(library) {
  // Outlines are rendered through FT_Outline_Render, which uses the current renderer: make
  // that the anti-aliasing one.
  if (FT_Module smooth = FT_Get_Module(library_, "smooth"))
    FT_Set_Renderer(library_, reinterpret_cast<FT_Renderer>(smooth), 0, nullptr);
  // LCD rendering (subpixel glyphs) with FreeType's default filter; a FreeType built without
  // the filter renders LCD glyphs its own way, which is left as it is.
  FT_Library_SetLcdFilter(library_, FT_LCD_FILTER_DEFAULT);
}

void Rasteriser::Configure(const RasterOptions& options) {
  const bool oneBit = OneBit(options);
  if (oneBit != oneBit_) {
    // One-bit outlines come from FreeType's monochrome renderer ("raster"), grey ones from the
    // anti-aliasing one ("smooth").
    if (FT_Module module = FT_Get_Module(library_, oneBit ? "raster" : "smooth"))
      FT_Set_Renderer(library_, reinterpret_cast<FT_Renderer>(module), 0, nullptr);
    oneBit_ = oneBit;
  }
  if (options.gamma != gamma_) {
    curve_ = CoverageCurve(options.gamma);
    gamma_ = options.gamma;
  }
}

std::int64_t Rasteriser::DrawGlyph(const Paint& paint, FactsSink& sink, FT_GlyphSlot slot,
                                   std::int64_t penX, std::int64_t baseline) {
  const std::int64_t advance = RoundDiv(slot->advance.x, 64);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    DrawOutline(paint, sink, slot->outline, penX, baseline);
  } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
    BlendBitmap(slot->bitmap, penX + slot->bitmap_left, baseline - slot->bitmap_top, paint, sink,
                curve_, oneBit_);
  }
  return advance;
}

// Rasterises rows top .. bottom-1 and columns x0 .. x0+columns-1 (bitmap coordinates) of
// an outline whose origin stands at (penX, baseline), in bands of at most bandRows rows,
// and calls row(y, coverage) for each row. `moved` is how far the outline has been moved
// from where it was loaded (26.6 units); calls on one outline share it, so that each moves
// it only by the difference.
template <typename Row>
void Rasteriser::Raster(FT_Outline& outline, FT_Vector& moved, std::int64_t penX,
                        std::int64_t baseline, std::int64_t x0, std::int64_t columns,
                        std::int64_t top, std::int64_t bottom, std::int64_t bandRows, Row row) {
  if (columns <= 0 || top >= bottom) return;
  if (coverage_.size() < static_cast<std::size_t>(bandRows * columns))
    coverage_.resize(static_cast<std::size_t>(bandRows * columns));
  // Raster column 0 is bitmap column x0. The raster counts rows upwards from the bottom of
  // its target, so a band ending at bitmap row `end` needs the baseline at raster row
  // end - baseline. Every shift is bounded by the glyph's own extent.
  const FT_Pos dx = static_cast<FT_Pos>((penX - x0) * 64);
  for (std::int64_t from = top; from < bottom; from += bandRows) {
    const std::int64_t end = std::min(from + bandRows, bottom);
    const FT_Pos dy = static_cast<FT_Pos>((end - baseline) * 64);
    FT_Outline_Translate(&outline, dx - moved.x, dy - moved.y);
    moved = {dx, dy};
    const std::size_t bytes = static_cast<std::size_t>((end - from) * columns);
    std::fill_n(coverage_.data(), bytes, static_cast<unsigned char>(0));
    FT_Bitmap target{};
    target.rows = static_cast<unsigned>(end - from);
    target.width = static_cast<unsigned>(columns);
    FT_Raster_Params params{};
    params.target = &target;
    const std::int64_t pitch = (columns + 7) / 8;
    if (oneBit_) {
      bits_.assign(static_cast<std::size_t>((end - from) * pitch), 0);
      target.pitch = static_cast<int>(pitch);
      target.buffer = bits_.data();
      target.num_grays = 2;
      target.pixel_mode = FT_PIXEL_MODE_MONO;
      params.flags = FT_RASTER_FLAG_DEFAULT;
    } else {
      target.pitch = static_cast<int>(columns);
      target.buffer = coverage_.data();
      target.num_grays = 256;
      target.pixel_mode = FT_PIXEL_MODE_GRAY;
      params.flags = FT_RASTER_FLAG_AA;
    }
    if (FT_Outline_Render(library_, &outline, &params) != 0) break;
    if (oneBit_) {
      for (std::int64_t r = 0; r < end - from; ++r)
        CoverageRow(target, r, curve_, true, coverage_.data() + r * columns);
    } else if (!curve_.identity) {
      for (std::size_t i = 0; i < bytes; ++i) coverage_[i] = curve_(coverage_[i]);
    }
    for (std::int64_t y = from; y < end; ++y) row(y, coverage_.data() + (y - from) * columns);
  }
}

void Rasteriser::KeepInk(FT_Outline& outline) {
  if (!oneBit_ || (outline.flags & FT_OUTLINE_INCLUDE_STUBS) != 0) return;
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  const std::int64_t x0 = FloorPixels(box.xMin);
  const std::int64_t y0 = FloorPixels(box.yMin);
  const std::int64_t columns = CeilPixels(box.xMax) - x0;
  const std::int64_t rows = CeilPixels(box.yMax) - y0;
  // An empty outline has nothing to keep; a large one cannot vanish.
  if (outline.n_points == 0 || columns <= 0 || rows <= 0 || columns * rows > kProbePixels)
    return;
  const std::int64_t pitch = (columns + 7) / 8;
  probe_.assign(static_cast<std::size_t>(rows * pitch), 0);
  FT_Bitmap target{};
  target.rows = static_cast<unsigned>(rows);
  target.width = static_cast<unsigned>(columns);
  target.pitch = static_cast<int>(pitch);
  target.buffer = probe_.data();
  target.num_grays = 2;
  target.pixel_mode = FT_PIXEL_MODE_MONO;
  FT_Raster_Params params{};
  params.target = &target;
  params.flags = FT_RASTER_FLAG_DEFAULT;
  // Whole pixels moved: the raster is the same as where the glyph is drawn.
  FT_Outline_Translate(&outline, static_cast<FT_Pos>(-x0 * 64), static_cast<FT_Pos>(-y0 * 64));
  const bool rendered = FT_Outline_Render(library_, &outline, &params) == 0;
  FT_Outline_Translate(&outline, static_cast<FT_Pos>(x0 * 64), static_cast<FT_Pos>(y0 * 64));
  if (!rendered) return;
  if (std::any_of(probe_.begin(), probe_.end(), [](unsigned char b) { return b != 0; })) return;
  outline.flags &= ~FT_OUTLINE_IGNORE_DROPOUTS;
  outline.flags |= FT_OUTLINE_INCLUDE_STUBS;
}

// Rasterises an outline (origin at (penX, baseline)), blends the part inside the bitmap
// and adds every lit pixel to `sink`, those outside included, so that what the edges cut
// off is counted exactly. The part inside the bitmap is rasterised into a window clipped
// to it (so its coverage does not depend on how much of the glyph lies outside); the parts
// beyond an edge only when the glyph reaches there, and only to be counted. Tall windows
// are done in bands so that the buffer stays small. A glyph larger than kWholeGlyphPixels
// is rasterised only where it meets the bitmap, and its ink outside is taken from its
// control box (an upper bound).
void Rasteriser::DrawOutline(const Paint& paint, FactsSink& sink, FT_Outline& outline,
                             std::int64_t penX, std::int64_t baseline) {
  WorkBitmap& bmp = *paint.bitmap;
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  const std::int64_t gx0 = penX + FloorPixels(box.xMin);
  const std::int64_t gx1 = penX + CeilPixels(box.xMax);
  const std::int64_t gy0 = baseline - CeilPixels(box.yMax);
  const std::int64_t gy1 = baseline - FloorPixels(box.yMin);
  if (gx0 >= gx1 || gy0 >= gy1) return;
  KeepInk(outline);
  const bool whole = (gx1 - gx0) * (gy1 - gy0) <= kWholeGlyphPixels;
  if (!whole) sink.AddRect(gx0, gy0, gx1, gy1);
  // The part of the glyph's box inside the bitmap.
  const std::int64_t x0 = std::max<std::int64_t>(gx0, 0);
  const std::int64_t x1 = std::min<std::int64_t>(gx1, bmp.Width());
  const std::int64_t y0 = std::max<std::int64_t>(gy0, 0);
  const std::int64_t y1 = std::min<std::int64_t>(gy1, bmp.Height());
  FT_Vector moved{0, 0};  // the outline is the glyph slot's, loaded anew for every glyph

  // Counts the lit pixels of one row of a window whose first column is `left`.
  auto counter = [&](std::int64_t left, std::int64_t columns) {
    return [&sink, left, columns](std::int64_t y, const unsigned char* cov) {
      std::int64_t first = 0;
      while (first < columns && cov[first] == 0) ++first;
      if (first == columns) return;
      std::int64_t last = columns - 1;
      while (cov[last] == 0) --last;
      sink.AddRow(cov, left, y, columns, first, last);
    };
  };
  if (x0 < x1 && y0 < y1) {
    const std::int64_t columns = x1 - x0;
    auto count = counter(x0, columns);
    Raster(outline, moved, penX, baseline, x0, columns, y0, y1, BandRows(columns, y1 - y0),
           [&](std::int64_t y, const unsigned char* cov) {
             if (whole) count(y, cov);
             BlendCoverageRow(bmp.Row(static_cast<int>(y)) + x0, cov,
                              static_cast<std::size_t>(columns), paint);
           });
  }
  if (!whole) return;
  // Above and below the bitmap across the glyph's width; beside it, in the bitmap's rows.
  const std::int64_t width = gx1 - gx0;
  if (gy0 < y0) {
    const std::int64_t end = std::min(y0, gy1);
    Raster(outline, moved, penX, baseline, gx0, width, gy0, end, BandRows(width, end - gy0),
           counter(gx0, width));
  }
  if (gy1 > y1) {
    const std::int64_t from = std::max(y1, gy0);
    Raster(outline, moved, penX, baseline, gx0, width, from, gy1, BandRows(width, gy1 - from),
           counter(gx0, width));
  }
  if (y0 < y1 && gx0 < x0) {
    const std::int64_t columns = std::min(x0, gx1) - gx0;
    Raster(outline, moved, penX, baseline, gx0, columns, y0, y1, BandRows(columns, y1 - y0),
           counter(gx0, columns));
  }
  if (y0 < y1 && gx1 > x1) {
    const std::int64_t from = std::max(x1, gx0);
    Raster(outline, moved, penX, baseline, from, gx1 - from, y0, y1, BandRows(gx1 - from, y1 - y0),
           counter(from, gx1 - from));
  }
}

// Crops a coverage window (`columns` x `rows`, its top-left at (x0, y0) with y downwards from
// the baseline) to its inked pixels and stores it in `image`, y turned upwards.
void CropInto(const unsigned char* window, std::int64_t columns, std::int64_t rows,
              std::int64_t x0, std::int64_t y0, GlyphImage& image) {
  auto row = [&](std::int64_t y) { return window + y * columns; };
  auto inked = [&](std::int64_t y) {
    return std::find_if(row(y), row(y) + columns, [](unsigned char c) { return c != 0; }) !=
           row(y) + columns;
  };
  std::int64_t top = 0;
  while (top < rows && !inked(top)) ++top;
  if (top == rows) return;
  std::int64_t bottom = rows - 1;
  while (!inked(bottom)) --bottom;
  // Each row is searched only beyond the columns already known to hold ink.
  std::int64_t left = columns, right = -1;
  for (std::int64_t y = top; y <= bottom; ++y) {
    const unsigned char* r = row(y);
    for (std::int64_t x = 0; x < left; ++x)
      if (r[x] != 0) {
        left = x;
        break;
      }
    for (std::int64_t x = columns - 1; x > right; --x)
      if (r[x] != 0) {
        right = x;
        break;
      }
  }
  if (right < 0) return;
  image.width = static_cast<int>(right - left + 1);
  image.height = static_cast<int>(bottom - top + 1);
  image.left = static_cast<int>(x0 + left);
  image.top = static_cast<int>(-(y0 + top));
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::int64_t y = 0; y < image.height; ++y)
    std::copy_n(window + (top + y) * columns + left, image.width,
                image.pixels.data() + y * image.width);
}

void Rasteriser::Crop(FT_GlyphSlot slot, GlyphImage& image) {
  image.advance16 = static_cast<int>(RoundDiv(slot->advance.x, 4));
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const std::int64_t x0 = FloorPixels(box.xMin);
    const std::int64_t columns = CeilPixels(box.xMax) - x0;
    const std::int64_t y0 = -CeilPixels(box.yMax);
    const std::int64_t rows = -FloorPixels(box.yMin) - y0;
    if (columns <= 0 || rows <= 0) return;
    KeepInk(slot->outline);
    FT_Vector moved{0, 0};
    const std::int64_t bandRows = BandRows(columns, rows);
    if (bandRows == rows) {
      // One band: the coverage buffer holds the whole window.
      Raster(slot->outline, moved, 0, 0, x0, columns, y0, y0 + rows, bandRows,
             [](std::int64_t, const unsigned char*) {});
      CropInto(coverage_.data(), columns, rows, x0, y0, image);
      return;
    }
    window_.assign(static_cast<std::size_t>(columns * rows), 0);
    Raster(slot->outline, moved, 0, 0, x0, columns, y0, y0 + rows, bandRows,
           [&](std::int64_t y, const unsigned char* cov) {
             std::copy_n(cov, columns, window_.data() + (y - y0) * columns);
           });
    CropInto(window_.data(), columns, rows, x0, y0, image);
  } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
    const FT_Bitmap& glyph = slot->bitmap;
    const std::int64_t columns = glyph.width;
    const std::int64_t rows = glyph.rows;
    if (columns <= 0 || rows <= 0) return;
    window_.assign(static_cast<std::size_t>(columns * rows), 0);
    for (std::int64_t j = 0; j < rows; ++j)
      if (!CoverageRow(glyph, j, curve_, oneBit_, window_.data() + j * columns)) return;
    CropInto(window_.data(), columns, rows, slot->bitmap_left, -std::int64_t{slot->bitmap_top},
             image);
  }
}

void Rasteriser::Subpixels(FT_GlyphSlot slot, Subpixel subpixel, GlyphImage& image) {
  image.advance16 = static_cast<int>(RoundDiv(slot->advance.x, 4));
  const bool across = subpixel == Subpixel::kHorizontal;
  std::int64_t columns = 0, rows = 0;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (FT_Render_Glyph(slot, across ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_LCD_V) != 0) return;
    const FT_Bitmap& glyph = slot->bitmap;
    if (glyph.pixel_mode != FT_PIXEL_MODE_LCD && glyph.pixel_mode != FT_PIXEL_MODE_LCD_V) return;
    columns = glyph.width;
    rows = glyph.rows;
    if (columns <= 0 || rows <= 0) return;
    window_.assign(static_cast<std::size_t>(columns * rows), 0);
    for (std::int64_t j = 0; j < rows; ++j) {
      const std::int64_t stored = glyph.pitch >= 0 ? j : rows - 1 - j;
      const unsigned char* src = glyph.buffer + stored * std::abs(glyph.pitch);
      for (std::int64_t i = 0; i < columns; ++i) window_[j * columns + i] = curve_(src[i]);
    }
  } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
    const FT_Bitmap& glyph = slot->bitmap;
    const std::int64_t w = glyph.width;
    const std::int64_t h = glyph.rows;
    if (w <= 0 || h <= 0) return;
    std::vector<unsigned char> row(static_cast<std::size_t>(w));
    columns = across ? 3 * w : w;
    rows = across ? h : 3 * h;
    window_.assign(static_cast<std::size_t>(columns * rows), 0);
    for (std::int64_t j = 0; j < h; ++j) {
      if (!CoverageRow(glyph, j, curve_, oneBit_, row.data())) return;
      for (std::int64_t i = 0; i < w; ++i)
        for (int k = 0; k < 3; ++k) {
          const std::int64_t x = across ? 3 * i + k : i;
          const std::int64_t y = across ? j : 3 * j + k;
          window_[y * columns + x] = row[static_cast<std::size_t>(i)];
        }
    }
  } else {
    return;
  }
  if (std::all_of(window_.begin(), window_.end(), [](unsigned char c) { return c == 0; })) return;
  image.width = static_cast<int>(columns);
  image.height = static_cast<int>(rows);
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.pixels.assign(window_.begin(), window_.end());
}

void Rasteriser::DrawLine(const Paint& paint, FactsSink& sink, std::int64_t left,
                          std::int64_t right, std::int64_t top, int thickness) {
  if (right <= left) return;
  sink.AddRect(left, top, right, top + thickness);
  const std::int64_t height = paint.bitmap->Height();
  for (std::int64_t y = std::max<std::int64_t>(top, 0);
       y < std::min<std::int64_t>(top + thickness, height); ++y)
    BlendRun(paint, left, y, right - left, 255);
}

}  // namespace tess::font
