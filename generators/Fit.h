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
FitAdvice FitLayout(const Layout& layout, FontRenderer& renderer, const CellStyle& style, int w,
                    int h, bool halfWidthAscii);
// ComputeFit over the glyphs of a report.
FitAdvice FitOfReport(const RunReport& report);

}  // namespace tess
