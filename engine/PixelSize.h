// Sizes in pixels as the user writes them and as the engine holds them: the one limit, the one
// turn of the height's sign, the one rule from a height to pixels per em.
#pragma once

#include <cstdint>

namespace tess {

// The largest size in pixels the program takes anywhere: an em height, a cell side, a shift, a
// contact sheet's side. Far above any useful glyph, and it keeps every coordinate well inside
// the rasteriser's and the PNG writer's ranges.
inline constexpr int kMaxPixelSize = 16384;

// The height a user writes (--height, height=N: positive the em height in pixels, negative the
// whole cell height) as FontDescription::height holds it (negative the em height, positive the
// cell height), and back. The one place the sign is turned; both are their own inverse.
constexpr int EngineHeight(int pixelHeight) { return -pixelHeight; }
constexpr int PixelHeight(int engineHeight) { return -engineHeight; }

// The pixels per em FontDescription::height `height` asks of a face whose em is `unitsPerEm`
// font units and whose cell (ascent plus descent) is `cellUnits`: -height for an em height,
// the cell height scaled to the em for a cell height (`cellUnits` 0, as for a bitmap face:
// the height itself), 12 for 0; always within 1 .. kMaxPixelSize.
int PixelsPerEmFor(int height, std::int64_t unitsPerEm, std::int64_t cellUnits);

}  // namespace tess
