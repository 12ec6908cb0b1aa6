// The one place where the rasteriser's settings become FreeType's load flags, the renderer
// outlines are drawn with, and the curve coverage passes through.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

#include "engine/RasterOptions.h"

namespace tess::font {

// FT_Load_Glyph's flags for `options`: the hinting target, the autohinter and whether embedded
// strikes are loaded. The default options give FT_LOAD_DEFAULT. A face with strikes only
// (`bitmapOnly`) always loads its strikes.
FT_Int32 LoadFlags(const RasterOptions& options, bool bitmapOnly);

// True when outlines are rasterised one-bit (every pixel 0 or 255) rather than anti-aliased.
bool OneBit(const RasterOptions& options);

// Coverage (0 to 255) through the gamma curve: round(255 * (c / 255)^(1 / gamma)), 0 staying 0
// and 255 staying 255.
struct CoverageCurve {
  std::array<unsigned char, 256> table{};
  bool identity = true;  // gamma 1: every value maps to itself

  explicit CoverageCurve(double gamma = 1.0);
  unsigned char operator()(unsigned char c) const { return table[c]; }
};

}  // namespace tess::font
