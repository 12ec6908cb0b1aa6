// The contact sheet: every record of a library (or a run of them) as a tile, in rows with the
// code of each row's first record at its left.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/PixelSize.h"
#include "inspect/Inspect.h"

namespace tess::inspect {

// The largest sheet drawn, in pixels on a side.
inline constexpr int kMaxSheetSide = kMaxPixelSize;

// Colours of the sheet (0x00BBGGRR); tiles are grey, ink white on black.
inline constexpr std::uint32_t kSheetGrid = 0x0000A0;        // dark red lines between tiles
inline constexpr std::uint32_t kSheetBackground = 0x202020;  // label column, empty slots
inline constexpr std::uint32_t kSheetLabel = 0x00FFFF;       // yellow code labels

// The grid both contact sheets (a library's and an exported font's) share. Tile (column c,
// row r) has its top-left pixel at (TileLeft(c), TileTop(r)) = (labelWidth + 1 + c ×
// (tileWidth + 1), 1 + r × (rowPitch + 1)); grid lines run at x = labelWidth + c × (tileWidth +
// 1) and y = r × (rowPitch + 1), the horizontal ones across the label column too. A row's label
// (`labelDigits` hex digits, `labelScale` pixels a font pixel, 4 × labelScale apart) starts at
// x = 2 × labelScale, centred on the row's height. Sizes are worked out in 64 bits and stop at
// kSheetSizeLimit, so a sheet however far beyond kMaxSheetSide is measured, never wrapped.
struct SheetGrid {
  std::int64_t tileWidth = 0;   // px
  std::int64_t tileHeight = 0;  // px
  std::int64_t rowPitch = 0;    // tileHeight, or the label's height when that is taller
  int labelScale = 1;           // tileHeight / 8, from 1 to 4
  int labelDigits = 4;
  std::int64_t labelWidth = 0;  // two font pixels of margin either side of the digits
  std::int64_t columns = 0;     // tiles a row (fewer when there are fewer tiles)
  std::int64_t rows = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool Fits() const { return width <= kMaxSheetSide && height <= kMaxSheetSide; }
  // Of a grid that fits.
  std::int64_t TileLeft(std::int64_t column) const {
    return labelWidth + 1 + column * (tileWidth + 1);
  }
  std::int64_t TileTop(std::int64_t row) const { return 1 + row * (rowPitch + 1); }
};
// Where a measure that big stops: far beyond any sheet drawn, far inside an int64_t.
inline constexpr std::int64_t kSheetSizeLimit = std::int64_t(1) << 60;
// The grid of `count` tiles of `tileWidth` x `tileHeight` px, `perRow` a row (at least 1).
SheetGrid PlanGrid(std::int64_t tileWidth, std::int64_t tileHeight, int labelDigits,
                   std::uint64_t count, std::uint64_t perRow);

// Where everything on a library's sheet goes: tiles of the records' image times zoom, a row of
// the code page a row for the double-byte layouts, 16 otherwise; four-digit labels.
using SheetPlan = SheetGrid;
SheetPlan PlanSheet(const LibraryShape& shape, const Geometry& geometry, std::uint64_t count,
                    int zoom);

// A picture: width × height 0x00BBGGRR pixels, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The grid's picture: its background, and its lines; the grid must fit kMaxSheetSide.
Picture DrawGrid(const SheetGrid& grid);
// Writes `code` as the label of `row`.
void DrawRowLabel(Picture& p, const SheetGrid& grid, std::int64_t row, std::uint32_t code);

// Paints the part of the w x h rectangle at (x0, y0) (pixels, y down) that lies inside `p`.
void FillRect(Picture& p, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h,
              std::uint32_t colour);
// Writes `code` as `digits` hex digits of the sheet's label font, each pixel a scale x scale
// square, the first digit's top-left at (x0, y0).
void DrawCodeLabel(Picture& p, int x0, int y0, int scale, std::uint32_t code, int digits);

// Draws `count` records from record `first` of the library that starts at byte `libraryStart`
// of `file` (which holds them). The plan must fit kMaxSheetSide. `jobs` threads decode and draw
// the tiles, each its own (0: one per processor, at most 8); the picture is the same for any
// count.
Picture DrawSheet(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                  std::uint64_t libraryStart, std::uint64_t first, std::uint64_t count, int zoom,
                  unsigned jobs = 0);

}  // namespace tess::inspect
