// The working bitmap: one W x H raster of colour values that every glyph is drawn into.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Error.h"
#include "engine/GlyphSettings.h"

namespace tess {

// Raised when a cell of the requested size cannot be allocated; what() names the size.
class CellAllocationError : public Error {
 public:
  explicit CellAllocationError(const std::string& what) : Error(Failure::kBadInput, what) {}
};

class WorkBitmap {
 public:
  // The largest cell, in pixels, that is allocated (a kMaxPixelSize-square cell); a larger one
  // is refused with CellAllocationError instead of exhausting the machine's memory.
  static constexpr std::int64_t kMaxPixels = std::int64_t{kMaxPixelSize} * kMaxPixelSize;

  WorkBitmap() = default;
  // A w x h bitmap filled with black; see SetSize for the size rules.
  WorkBitmap(int w, int h) { SetSize(w, h); }
  WorkBitmap(const WorkBitmap&) = default;
  WorkBitmap& operator=(const WorkBitmap&) = default;
  // A bitmap moved from is left 0 x 0, so its size never promises pixels it no longer has.
  WorkBitmap(WorkBitmap&& other) noexcept { *this = std::move(other); }
  WorkBitmap& operator=(WorkBitmap&& other) noexcept {
    if (this != &other) {
      width_ = std::exchange(other.width_, 0);
      height_ = std::exchange(other.height_, 0);
      pixels_ = std::move(other.pixels_);
      other.pixels_.clear();
    }
    return *this;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Resizes to w x h pixels; a negative size counts as 0. Content after a resize is
  // unspecified (callers fill it). Throws CellAllocationError for a cell that cannot be
  // allocated, leaving the bitmap as it was.
  void SetSize(int w, int h);

  // Every pixel takes colour c.
  void Fill(ColorValue c);
  // The colour of pixel (x, y); the caller keeps 0 <= x < Width(), 0 <= y < Height().
  ColorValue Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  // Pixel (x, y) takes exactly colour c; same bounds as Pixel.
  void SetPixel(int x, int y, ColorValue c) { pixels_[Index(x, y)] = c; }
  // The pixels of row y, Width() values from x = 0.
  ColorValue* Row(int y) { return pixels_.data() + Index(0, y); }
  const ColorValue* Row(int y) const { return pixels_.data() + Index(0, y); }

  // Same size and the same colour in every pixel.
  bool operator==(const WorkBitmap& other) const = default;

  // Copies source unchanged with its top-left at (x, y) here, clipped to this bitmap.
  // Negative x or y move it up and left.
  void Draw(int x, int y, const WorkBitmap& source);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<ColorValue> pixels_;
};

}  // namespace tess
