#include "inspect/Sheet.h"

#include <algorithm>
#include <cstdint>

#include "engine/Memory.h"
#include "engine/Parallel.h"
#include "inspect/LabelFont.h"

namespace tess::inspect {

namespace {

constexpr int kCodeDigits = 4;  // digits of a row label
// Tiles each drawing thread gets at least.
constexpr std::size_t kTilesPerThread = 256;

}  // namespace

void FillRect(Picture& p, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h,
              std::uint32_t colour) {
  for (std::int64_t y = std::max<std::int64_t>(0, y0); y < std::min<std::int64_t>(p.height, y0 + h);
       ++y)
    for (std::int64_t x = std::max<std::int64_t>(0, x0);
         x < std::min<std::int64_t>(p.width, x0 + w); ++x)
      p.pixels[static_cast<std::size_t>(y) * p.width + x] = colour;
}

void DrawCodeLabel(Picture& p, int x0, int y0, int scale, std::uint32_t code, int digits) {
  for (int d = 0; d < digits; ++d) {
    const int value = static_cast<int>(code >> (4 * (digits - 1 - d)) & 0xF);
    const int left = x0 + d * (kLabelDigitWidth + 1) * scale;
    for (int y = 0; y < kLabelDigitHeight; ++y)
      for (int x = 0; x < kLabelDigitWidth; ++x)
        if (LabelPixel(value, x, y))
          FillRect(p, left + x * scale, y0 + y * scale, scale, scale, kSheetLabel);
  }
}

namespace {

// a × b + c, stopping at kSheetSizeLimit; a, b, c >= 0.
std::int64_t MulAdd(std::int64_t a, std::int64_t b, std::int64_t c) {
  std::int64_t product = 0, sum = 0;
  if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum) ||
      sum > kSheetSizeLimit)
    return kSheetSizeLimit;
  return sum;
}

}  // namespace

SheetGrid PlanGrid(std::int64_t tileWidth, std::int64_t tileHeight, int labelDigits,
                   std::uint64_t count, std::uint64_t perRow) {
  SheetGrid grid;
  grid.tileWidth = std::clamp<std::int64_t>(tileWidth, 0, kSheetSizeLimit);
  grid.tileHeight = std::clamp<std::int64_t>(tileHeight, 0, kSheetSizeLimit);
  grid.labelDigits = labelDigits;
  // Labels grow with the tiles, from 3 x 5 pixels a digit up to four times that.
  grid.labelScale = static_cast<int>(std::clamp<std::int64_t>(grid.tileHeight / 8, 1, 4));
  grid.rowPitch =
      std::max<std::int64_t>(grid.tileHeight, std::int64_t{kLabelDigitHeight} * grid.labelScale);
  // Two font pixels of margin either side of the digits (three pixels and a gap each).
  grid.labelWidth = (std::int64_t{labelDigits} * (kLabelDigitWidth + 1) - 1 + 4) * grid.labelScale;
  const std::uint64_t limit = static_cast<std::uint64_t>(kSheetSizeLimit);
  perRow = std::max<std::uint64_t>(perRow, 1);
  grid.columns = static_cast<std::int64_t>(std::min({perRow, count, limit}));
  grid.rows = static_cast<std::int64_t>(std::min(count / perRow + (count % perRow != 0), limit));
  grid.width = MulAdd(grid.columns, grid.tileWidth + 1, grid.labelWidth + 1);
  grid.height = MulAdd(grid.rows, grid.rowPitch + 1, 1);
  return grid;
}

Picture DrawGrid(const SheetGrid& grid) {
  Picture p;
  p.width = static_cast<int>(grid.width);
  p.height = static_cast<int>(grid.height);
  const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  // A sheet's picture runs to a hundred megabytes and more (the default GB2312 library's, at
  // zoom 2, is 6187 x 5656 pixels).
  p.pixels.reserve(n);
  AdviseHugePages(p.pixels.data(), n * sizeof(std::uint32_t));
  p.pixels.assign(n, kSheetBackground);
  for (std::int64_t r = 0; r <= grid.rows; ++r)
    FillRect(p, 0, r * (grid.rowPitch + 1), p.width, 1, kSheetGrid);
  for (std::int64_t c = 0; c <= grid.columns; ++c)
    FillRect(p, grid.labelWidth + c * (grid.tileWidth + 1), 0, 1, p.height, kSheetGrid);
  return p;
}

void DrawRowLabel(Picture& p, const SheetGrid& grid, std::int64_t row, std::uint32_t code) {
  const std::int64_t top = grid.TileTop(row);
  DrawCodeLabel(p, 2 * grid.labelScale,
                static_cast<int>(top + (grid.rowPitch - kLabelDigitHeight * grid.labelScale) / 2),
                grid.labelScale, code, grid.labelDigits);
}

SheetPlan PlanSheet(const LibraryShape& shape, const Geometry& geometry, std::uint64_t count,
                    int zoom) {
  // A row of tiles is a row of the code page for the double-byte layouts.
  const std::uint32_t codePageRow = RowLength(shape.kind);
  return PlanGrid(std::int64_t{geometry.imageWidth} * zoom,
                  std::int64_t{geometry.imageHeight} * zoom, kCodeDigits, count,
                  codePageRow != 0 ? codePageRow : 16);
}

namespace {

// Paints a record's grey pixels, each a zoom x zoom square, with its top-left at (left, top);
// the tile lies inside the picture (the plan fits it), so its rows are written straight.
void DrawTile(Picture& p, const DecodedRecord& record, std::int64_t left, std::int64_t top,
              int zoom) {
  for (int y = 0; y < record.height; ++y) {
    const std::uint8_t* grey = record.grey.data() + static_cast<std::size_t>(y) * record.width;
    std::uint32_t* first =
        p.pixels.data() + static_cast<std::size_t>(top + std::int64_t{y} * zoom) * p.width + left;
    std::uint32_t* to = first;
    for (int x = 0; x < record.width; ++x) {
      const std::uint32_t v = grey[x];
      to = std::fill_n(to, zoom, v | v << 8 | v << 16);
    }
    // The row's other zoom - 1 copies.
    for (int k = 1; k < zoom; ++k)
      std::copy(first, to, first + static_cast<std::size_t>(k) * p.width);
  }
}

}  // namespace

Picture DrawSheet(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                  std::uint64_t libraryStart, std::uint64_t first, std::uint64_t count, int zoom,
                  unsigned jobs) {
  const Geometry g = GeometryOf(shape);
  const SheetPlan plan = PlanSheet(shape, g, count, zoom);
  Picture p = DrawGrid(plan);
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  // Each tile and each row label covers pixels of its own: the threads draw apart.
  auto drawTile = [&](std::uint64_t k) {
    const auto c = static_cast<std::int64_t>(k % static_cast<std::uint64_t>(plan.columns));
    const auto r = static_cast<std::int64_t>(k / static_cast<std::uint64_t>(plan.columns));
    const std::int64_t left = plan.TileLeft(c);
    const std::int64_t top = plan.TileTop(r);
    const std::uint64_t record = first + k;
    if (c == 0 && record < codes.size()) DrawRowLabel(p, plan, r, codes[record]);
    const DecodedRecord decoded =
        DecodeRecord(file.data() + libraryStart + record * g.recordBytes, shape, g);
    DrawTile(p, decoded, left, top, zoom);
  };
  const unsigned threads = ThreadsForJobs(jobs, static_cast<std::size_t>(count), kTilesPerThread);
  RunOnParts(threads, static_cast<std::size_t>(count),
             [&](unsigned, std::size_t from, std::size_t end) {
               for (std::size_t k = from; k < end; ++k) drawTile(k);
             });
  return p;
}

}  // namespace tess::inspect
