#include <algorithm>
#include <cstring>

#include "engine/Transform.h"

namespace tess {

namespace {

bool IsLit(ColorValue c) {
  return (c & 0xFFFFFF) != 0;
}

// Quarter turn clockwise: source pixel (x, y) lands at (src.Height() - 1 - y, x).
WorkBitmap RotateRight(const WorkBitmap& src) {
  WorkBitmap result(src.Height(), src.Width());
  const int rw = result.Width();
  for (int y = 0; y < src.Height(); ++y) {
    const ColorValue* row = src.Row(y);
    for (int x = 0; x < src.Width(); ++x) result.SetPixel(rw - 1 - y, x, row[x]);
  }
  return result;
}

// Quarter turn counter-clockwise: source pixel (x, y) lands at (y, src.Width() - 1 - x).
WorkBitmap RotateLeft(const WorkBitmap& src) {
  WorkBitmap result(src.Height(), src.Width());
  const int sw = src.Width();
  for (int y = 0; y < src.Height(); ++y) {
    const ColorValue* row = src.Row(y);
    for (int x = 0; x < sw; ++x) result.SetPixel(y, sw - 1 - x, row[x]);
  }
  return result;
}

void MirrorX(WorkBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    ColorValue* row = bitmap.Row(y);
    std::reverse(row, row + bitmap.Width());
  }
}

void MirrorY(WorkBitmap& bitmap) {
  const int w = bitmap.Width();
  for (int y = 0, other = bitmap.Height() - 1; y < other; ++y, --other)
    std::swap_ranges(bitmap.Row(y), bitmap.Row(y) + w, bitmap.Row(other));
}

void ConvertToGrey(WorkBitmap& bitmap) {
  if (bitmap.Empty()) return;
  // Rows are contiguous, so the whole cell is one run of pixels: a plain loop over it lets
  // the compiler vectorise the weighting.
  ColorValue* pixels = bitmap.Row(0);
  const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
  // A grey pixel v converts to v itself (the weights add up to 1000), so a cell that is grey
  // already, as every glyph drawn in grey on grey is, needs no conversion at all.
  bool allGrey = true;
  for (std::size_t i = 0; i < count; ++i) allGrey &= pixels[i] == (pixels[i] & 0xFF) * 0x010101u;
  if (allGrey) return;
  for (std::size_t i = 0; i < count; ++i) {
    const ColorValue c = pixels[i];
    const ColorValue grey =
        ((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) / 1000;
    pixels[i] = grey * 0x010101;
  }
}

// Moves columns f .. W-1 to 0 .. W-1-f and blackens the last f columns, whatever the
// background colour was: the device's proportional text starts at the glyph's first ink.
void AlignLeft(WorkBitmap& bitmap) {
  const int f = FindLeftmostLitColumn(bitmap);
  if (f <= 0) return;
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    ColorValue* row = bitmap.Row(y);
    std::memmove(row, row + f, static_cast<std::size_t>(w - f) * sizeof(ColorValue));
    std::fill(row + (w - f), row + w, ColorValue{0});
  }
}

}  // namespace

int FindLeftmostLitColumn(const WorkBitmap& bitmap) {
  // Row by row, keeping the smallest lit x seen: the same answer as a column-first scan,
  // read in memory order.
  int leftmost = bitmap.Width();
  for (int y = 0; y < bitmap.Height() && leftmost > 0; ++y) {
    const ColorValue* row = bitmap.Row(y);
    for (int x = 0; x < leftmost; ++x) {
      if (IsLit(row[x])) {
        leftmost = x;
        break;
      }
    }
  }
  return leftmost == bitmap.Width() ? 0 : leftmost;
}

WorkBitmap TransformGlyph(WorkBitmap src, const TransformOptions& options) {
  WorkBitmap result;
  switch (options.rotation) {
    case 1:
      result = RotateRight(src);
      break;
    case 2:
      result = RotateLeft(src);
      break;
    default:
      result = std::move(src);
      break;
  }
  if (options.reverseX) MirrorX(result);
  if (options.reverseY) MirrorY(result);
  ConvertToGrey(result);
  if (options.leftAlign) AlignLeft(result);
  return result;
}

}  // namespace tess
