/*
 * Turns a signed font height into pixels per em, working in 64 bits until the clamped result is
 * known to fit an int.
 */
#include "engine/PixelSize.h"

#include <algorithm>

namespace tess {

int PixelsPerEmFor(int height, std::int64_t unitsPerEm, std::int64_t cellUnits) {
  constexpr int kDefaultPixelsPerEm = 12;  // what height 0 draws at
  std::int64_t ppem = kDefaultPixelsPerEm;
  if (height < 0) {
    // Widened before negation, since negating the smallest int would overflow.
    ppem = -static_cast<std::int64_t>(height);
  } else if (height > 0) {
    // Rounded to nearest, halves up.
    ppem = cellUnits > 0 ? (2 * std::int64_t{height} * unitsPerEm + cellUnits) / (2 * cellUnits)
                         : height;
  }
  return static_cast<int>(std::clamp<std::int64_t>(ppem, 1, kMaxPixelSize));
}

}  // namespace tess
