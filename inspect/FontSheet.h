// The contact sheet of an exported font (BDF, LVGL binary): each glyph in a tile of the
// font's line, placed on the baseline at its own offsets, 16 tiles a row (32, 64 ... for a
// font that would otherwise be taller than a sheet may be) with the code of each row's first
// glyph at its left.
#pragma once

#include <cstdint>

#include "inspect/ExportReaders.h"
#include "inspect/Sheet.h"

namespace tess::inspect {

// Colour of the baseline and of the origin's column in each tile (0x00BBGGRR).
inline constexpr std::uint32_t kSheetBaseline = 0x804000;  // dark blue

// Where a font sheet's tiles go, on the grid of inspect/Sheet.h with six-digit labels. Every
// tile is the same: `lineLeft` px left of the origin to `lineRight` right of it, `lineTop` px
// above the baseline to `lineBottom` below it (at least the ascent and descent), times zoom; the
// baseline runs lineTop × zoom rows down each tile.
struct FontSheetPlan : SheetGrid {
  std::int64_t lineLeft = 0, lineRight = 0, lineTop = 0, lineBottom = 0;  // px, from the origin
};
// The plan for `count` glyphs from glyph `first` of `font`.
FontSheetPlan PlanFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom);
// Draws them; the plan must fit kMaxSheetSide.
Picture DrawFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom);

}  // namespace tess::inspect
