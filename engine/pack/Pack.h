// The library's original record (16-bit words) and the width measurement of a cell.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/WorkBitmap.h"

namespace tess {

// Called after each packed pixel row, so that a front end can keep its window alive.
using RowCallback = std::function<void()>;

// Writes the glyph record of `bitmap` to `buffer`: Width() x Height() little-endian 16-bit
// words, row by row from the top, each (r>>4)<<12 | (r>>4)<<8 | (g>>4)<<4 | (b>>4) of the
// pixel's colour. `buffer` holds at least Width() * Height() * 2 bytes. Calls afterRow (when
// set) after each row.
void PackGlyphPixels(const WorkBitmap& bitmap, std::uint8_t* buffer,
                     const RowCallback& afterRow = {});

// Horizontal extent of the lit pixels: rightmost lit column - leftmost lit column + 1, or 0
// when no pixel is lit or all lit pixels stand in one column.
int MeasureGlyphWidth(const WorkBitmap& bitmap);

}  // namespace tess
