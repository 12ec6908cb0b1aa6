/*
 * Packs a cell's pixels into 16-bit words and measures how wide its lit part is. Both walk the
 * cell row by row and read red from a colour's lowest byte.
 */
#include <algorithm>

#include "engine/pack/Pack.h"

namespace tess {

void PackGlyphPixels(const WorkBitmap& bitmap, std::uint8_t* buffer, const RowCallback& afterRow) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  std::uint8_t* out = buffer;
  for (int y = 0; y < h; ++y) {
    const ColorValue* row = bitmap.Row(y);
    for (int x = 0; x < w; ++x) {
      const ColorValue c = row[x];
      const unsigned r = (c >> 4) & 0xF;
      const unsigned g = (c >> 12) & 0xF;
      const unsigned b = (c >> 20) & 0xF;
      // Red fills the top two nibbles: colour C08040 (r = 4, g = 8, b = C) gives 448C, stored as
      // 8C 44.
      const unsigned word = r << 12 | r << 8 | g << 4 | b;
      *out++ = static_cast<std::uint8_t>(word & 0xFF);
      *out++ = static_cast<std::uint8_t>(word >> 8);
    }
    if (afterRow) afterRow();
  }
}

int MeasureGlyphWidth(const WorkBitmap& bitmap) {
  const int w = bitmap.Width();
  int left = w;
  int right = -1;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const ColorValue* row = bitmap.Row(y);
    for (int x = 0; x < w; ++x) {
      if ((row[x] & 0xFFFFFF) != 0) {
        left = std::min(left, x);
        break;
      }
    }
    // Columns up to `right` cannot widen the extent, so the scan stops there.
    for (int x = w - 1; x > right; --x) {
      if ((row[x] & 0xFFFFFF) != 0) {
        right = x;
        break;
      }
    }
  }
  return right > left ? right - left + 1 : 0;
}

}  // namespace tess
