// The fit: the offsets that keep every glyph of a range whole in its cell, from each glyph's
// ink box, or when none can, the offsets that cut the fewest and the smallest cell that holds
// them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/font/FontRenderer.h"
#include "engine/font/Glyph.h"
#include "engine/TextFacts.h"
#include "engine/layout/Layout.h"

namespace tess {

struct RunReport;

// Offsets for a range of glyphs, from each glyph's ink box.
struct FitAdvice {
  bool possible = true;  // some offsets keep every glyph whole
  int x = 0;             // the offsets advised
  int y = 0;
  std::size_t cut = 0;   // glyphs those offsets still cut (0 when possible)
  bool changed = false;  // the advised offsets differ from the offsets given
  // The smallest cell that holds every glyph whole, and the offsets that do it there.
  std::int64_t cellWidth = 0;
  std::int64_t cellHeight = 0;
  int cellX = 0;
  int cellY = 0;
};

// The fit for glyphs whose ink boxes `boxes` were found at offsets (x, y) in a w x h cell:
// the offsets nearest to (x, y) that keep every glyph inside the cell; when none can, the
// offsets that cut the fewest glyphs (nearest to (x, y) among those). Empty boxes (glyphs
// without ink) fit anywhere.
FitAdvice ComputeFit(const std::vector<InkBox>& boxes, int w, int h, int x, int y);
// Draws every glyph of `layout` into a w x h cell with `style` (its offsets included) as a
// generation draws them, without transforming or packing, and returns the fit for them.
// Needs no host and writes nothing. Throws FontError and CellAllocationError as drawing does.
// `jobs` threads draw (0: one per processor, at most 8, with a few hundred glyphs each), each
// beyond one with a renderer of its own; `renderer` is left with the faces it would have
// opened drawing them all, so the fit and what is drawn after it are the same for any count.
FitAdvice FitLayout(const Layout& layout, FontRenderer& renderer, const CellStyle& style, int w,
                    int h, bool halfWidthAscii, unsigned jobs = 1);
// The largest em height at which some offsets keep every glyph of a layout whole in its cell.
struct HeightFit {
  int height = 0;  // in pixels (--height); 0 when no height from 1 up fits
  FitAdvice fit;   // the fit at that height: the offsets nearest to the style's that keep all
  int tried = 0;   // heights drawn to find it
};
// Finds the largest em height (1 to maxHeight) at which FitLayout finds offsets that keep every
// glyph of `layout` whole in a w x h cell, drawing with `style` at each height tried. The
// search starts at the cell's height and moves by the ratio of the cell to the box that holds
// every glyph's ink, which is nearly proportional to the height, then by single pixels until
// a height that fits stands next to one that does not (at most kMaxHeightTries drawings).
// Draws on `jobs` threads as FitLayout does. Throws as FitLayout does.
inline constexpr int kMaxHeightTries = 16;
HeightFit LargestFittingHeight(const Layout& layout, FontRenderer& renderer, CellStyle style,
                               int w, int h, bool halfWidthAscii, int maxHeight,
                               unsigned jobs = 1);
// ComputeFit over the glyphs of a report.
FitAdvice FitOfReport(const RunReport& report);

}  // namespace tess
