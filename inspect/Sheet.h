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

// Where everything on a sheet goes. Tile (column c, row r) has its top-left pixel at
// (labelWidth + 1 + c × (tileWidth + 1), 1 + r × (rowPitch + 1)); grid lines run at
// x = labelWidth + c × (tileWidth + 1) and y = r × (rowPitch + 1), the horizontal ones across
// the label column too. A row's label (four hex digits, `labelScale` pixels a font pixel,
// 4 × labelScale apart) starts at x = 2 × labelScale, centred on the row's height.
struct SheetPlan {
  int tileWidth = 0;   // image width × zoom
  int tileHeight = 0;  // image height × zoom
  int rowPitch = 0;    // tileHeight, or the label's height when that is taller
  int labelScale = 1;
  int labelWidth = 0;
  int columns = 0;  // tiles a row: a code-page row (RowLength), 16 otherwise (or fewer records)
  int rows = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};
SheetPlan PlanSheet(const LibraryShape& shape, const Geometry& geometry, std::uint64_t count,
                    int zoom);

// A picture: width × height 0x00BBGGRR pixels, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Paints the part of the w x h rectangle at (x0, y0) (pixels, y down) that lies inside `p`.
void FillRect(Picture& p, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h,
              std::uint32_t colour);
// Writes `code` as `digits` hex digits of the sheet's label font, each pixel a scale x scale
// square, the first digit's top-left at (x0, y0).
void DrawCodeLabel(Picture& p, int x0, int y0, int scale, std::uint32_t code, int digits);

// Draws `count` records from record `first` of the library that starts at byte `libraryStart`
// of `file` (which holds them). The plan must fit kMaxSheetSide.
Picture DrawSheet(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                  std::uint64_t libraryStart, std::uint64_t first, std::uint64_t count, int zoom);

}  // namespace tess::inspect
