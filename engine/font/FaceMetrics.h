// A face's em size, cell and line placement in pixels, from its OS/2, hhea and post tables.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/font/FontTypes.h"

namespace tess::font {

// Underline or strike-out: the top row relative to the baseline (downwards positive) and the
// thickness, in pixels.
struct LineMetrics {
  int top = 0;
  int thickness = 1;
};

// The em size in pixels for a description's `height`: 12 for 0, -height for a negative one,
// else the em that makes the face's cell (ascent + descent) `height` pixels tall; 1 to 16384.
int PixelsPerEm(FT_Face face, int height);

// The face's em, ascent and descent in whole pixels at `ppem` (a scalable face), or those of
// the strike `size` selected (a bitmap-only face).
FontMetrics MetricsAt(FT_Face face, FT_Size size, int ppem);

// Underline from the post table, strike-out from OS/2, at `ppem` pixels per em; faces
// without them get lines placed from the em size.
void LineMetricsOf(FT_Face face, int ppem, LineMetrics& underline, LineMetrics& strikeOut);

}  // namespace tess::font
