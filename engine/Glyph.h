// The per-glyph pipeline: draw, transform, pack, measure.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/FontRenderer.h"
#include "engine/GlyphSettings.h"
#include "engine/WorkBitmap.h"

namespace tess {

// Clears `bitmap` to backColor, then draws `text` in fontColor with `font` at (offsetX, offsetY),
// the top-left of the first character's cell (negative offsets move the text up and left).
// The bitmap keeps its size. Returns the drawing's facts in the bitmap's coordinates.
TextFacts RenderGlyph(WorkBitmap& bitmap, FontRenderer& renderer, const FontDescription& font,
                      ColorValue fontColor, ColorValue backColor, int offsetX, int offsetY,
                      std::u16string_view text);

// Draws one cell as generators and previews do: RenderGlyph into `cell` (which keeps its
// size), then TransformGlyph; `cell` becomes the transformed cell. The facts returned are in
// the coordinates of the cell as drawn, before the transform (TransformedEdge maps an edge).
TextFacts DrawCell(WorkBitmap& cell, FontRenderer& renderer, const CellStyle& style,
                   std::u16string_view text);

// Rotates (a quarter turn exchanges width and height), mirrors, converts to grey and moves
// the ink to the left edge, in that order, as `options` say. Returns the transformed cell;
// `src` is consumed.
WorkBitmap TransformGlyph(WorkBitmap src, const TransformOptions& options);

// Smallest x whose column holds a lit pixel; 0 when none is lit.
int FindLeftmostLitColumn(const WorkBitmap& bitmap);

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
