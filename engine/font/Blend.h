// Blends coverage (0 to 255) in one colour over a bitmap's pixels, four at a time with SSE2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/WorkBitmap.h"

namespace tess::font {

// The bitmap text is drawn into and the colour it is drawn in.
struct Paint {
  WorkBitmap* bitmap;
  ColorValue color;
  std::uint32_t redBlue;    // the colour's red and blue bytes, 16 bits apart
  std::uint32_t greenHigh;  // its green byte and top byte (0), 16 bits apart
};

// `color` (its top byte dropped) prepared for blending into `bitmap`.
Paint MakePaint(WorkBitmap& bitmap, ColorValue color);

// Blends one row of coverage values into `dst` (count pixels, not clipped): each byte of a
// pixel becomes dst + (color - dst) * coverage / 255, rounded to nearest.
void BlendCoverageRow(ColorValue* dst, const unsigned char* coverage, std::size_t count,
                      const Paint& paint);

// Blends `count` pixels of one coverage into row `y` from column `x`, clipped to the bitmap.
void BlendRun(const Paint& paint, std::int64_t x, std::int64_t y, std::int64_t count,
              std::uint32_t coverage);

}  // namespace tess::font
