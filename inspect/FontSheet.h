// The contact sheet of an exported font (BDF, LVGL binary): each glyph in a tile of the
// font's line, placed on the baseline at its own offsets, 16 tiles a row (32, 64 ... for a
// font that would otherwise be taller than a sheet may be) with the code of each row's first
// glyph at its left.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
// Draws them on `jobs` threads (0: one per processor), the same picture on any count; the plan
// must fit kMaxSheetSide.
Picture DrawFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom,
                      unsigned jobs = 0);

// A line of text as a device library lays it out with the font: each glyph's origin on the
// baseline, the pen moving by the glyph's advance plus the kerning before the next one, rounded
// to whole pixels as LVGL rounds it ((advance16 + kerning16 + 8) / 16).
struct TextLayout {
  std::vector<const FontFileGlyph*> glyphs;  // the characters the font holds, in order
  std::vector<std::int64_t> origins;         // px from the line's start
  std::vector<std::uint32_t> missing;        // the characters it lacks (not drawn)
  std::int64_t width = 0;                    // the pen's end, px
  std::int64_t kerning16 = 0;                // the kerning added, 1/16 px
  std::size_t kernedPairs = 0;               // the pairs with kerning
};
TextLayout LayOutText(const FontFile& font, const std::u32string& text);
// The line drawn: black, ink in grey levels, the baseline and each glyph's origin in dark blue;
// `zoom` px a font pixel, a pixel of margin around the ink. The picture must fit kMaxSheetSide
// (TextPictureSize tells).
Picture DrawText(const FontFile& font, const TextLayout& line, int zoom);
// The size DrawText's picture would have, in 64 bits.
std::pair<std::int64_t, std::int64_t> TextPictureSize(const FontFile& font, const TextLayout& line,
                                                      int zoom);

}  // namespace tess::inspect
