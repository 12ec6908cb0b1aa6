// Rounding and FreeType's fixed-point units (26.6 pixels, 16.16 matrices) for the font code.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace tess::font {

// 1.0 in 16.16 fixed point.
constexpr FT_Fixed kOne = 0x10000;

// num / den rounded to the nearest integer, halves away from zero; den > 0.
inline std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
  return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// Floor and ceiling of a 26.6 fixed-point value, in whole pixels.
inline std::int64_t FloorPixels(FT_Pos v) {
  const std::int64_t x = v;
  return x >= 0 ? x / 64 : -((-x + 63) / 64);
}
inline std::int64_t CeilPixels(FT_Pos v) {
  return -FloorPixels(-v);
}

}  // namespace tess::font
