/*
 * Sizes, fills and composes bitmaps held in one pixel buffer. Drawing clips against the stored
 * width and height, so these must match the buffer.
 */
#include "engine/WorkBitmap.h"

#include <algorithm>
#include <new>
#include <string>

namespace tess {

void WorkBitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // An unchanged size keeps the old pixels; nothing is cleared.
  if (w == width_ && h == height_) return;
  const std::int64_t pixels = std::int64_t{w} * std::int64_t{h};
  const std::string size = std::to_string(w) + " x " + std::to_string(h);
  if (pixels > kMaxPixels)
    throw CellAllocationError("Cannot allocate a cell of " + size +
                              " pixels: the largest cell holds " + std::to_string(kMaxPixels) +
                              " pixels.");
  try {
    pixels_.resize(static_cast<std::size_t>(pixels));
    pixels_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    throw CellAllocationError("Cannot allocate a cell of " + size + " pixels: out of memory.");
  }
  // Set only once the buffer has been resized, so a refused size leaves the old dimensions in
  // place.
  width_ = w;
  height_ = h;
}

void WorkBitmap::Fill(ColorValue c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void WorkBitmap::Draw(int x, int y, const WorkBitmap& source) {
  // Clip in 64 bits so that offsets near the limits of int cannot overflow.
  const std::int64_t left = std::max<std::int64_t>(0, x);
  const std::int64_t top = std::max<std::int64_t>(0, y);
  const std::int64_t right = std::min<std::int64_t>(width_, std::int64_t{x} + source.width_);
  const std::int64_t bottom = std::min<std::int64_t>(height_, std::int64_t{y} + source.height_);
  // The copy below needs a positive width, while an empty row range simply ends the loop.
  if (right <= left) return;
  for (std::int64_t dy = top; dy < bottom; ++dy) {
    // With x = -3, left is 0 and copying starts at source column 3.
    const ColorValue* from = source.Row(static_cast<int>(dy - y)) + (left - x);
    std::copy(from, from + (right - left), Row(static_cast<int>(dy)) + left);
  }
}

}  // namespace tess
