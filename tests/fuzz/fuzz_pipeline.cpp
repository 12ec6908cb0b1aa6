// Fuzzes the per-glyph pipeline after drawing: transform (rotate, mirror, grey, left-align),
// pack and measure, on random small cells, options and pixels. Every output pixel is checked
// against a model that looks each one up in the source cell, the records of the colour cell
// and of the transformed one word by word, and the width against the transformed cell.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "engine/pack/Pack.h"
#include "engine/Transform.h"
#include "engine/WorkBitmap.h"

namespace {

using tess::ColorValue;
using tess::WorkBitmap;

constexpr int kMaxSide = 64;

ColorValue Grey(ColorValue c) {
  const ColorValue r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (r * 299 + g * 587 + b * 114) / 1000 * 0x010101;
}

bool Lit(ColorValue c) {
  return (c & 0xFFFFFF) != 0;
}

// Leftmost lit column of a model cell stored column-major; 0 when nothing is lit.
int ModelLeftmost(const std::vector<ColorValue>& cell, int w, int h) {
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (Lit(cell[static_cast<std::size_t>(y) * w + x])) return x;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int w = in.ConsumeIntegralInRange(0, kMaxSide);
  const int h = in.ConsumeIntegralInRange(0, kMaxSide);
  tess::TransformOptions options;
  options.rotation = in.ConsumeIntegralInRange(0, 3);  // 3 is not a rotation: left unrotated
  options.reverseX = in.ConsumeBool();
  options.reverseY = in.ConsumeBool();
  options.leftAlign = in.ConsumeBool();

  // Pixels either from a four-colour palette (so that shapes and blank columns are easy to
  // reach) or as raw 32-bit values, the top byte included: it must not count as lit.
  const bool palette = in.ConsumeBool();
  std::array<ColorValue, 4> colors{};
  if (palette) {
    for (ColorValue& c : colors) c = in.ConsumeIntegral<ColorValue>();
  }
  WorkBitmap src(w, h);
  std::vector<ColorValue> source(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const ColorValue c = palette ? colors[in.ConsumeIntegralInRange<std::size_t>(0, 3)]
                                   : in.ConsumeIntegral<ColorValue>();
      src.SetPixel(x, y, c);
      source[static_cast<std::size_t>(y) * w + x] = c;
    }
  }
  FUZZ_CHECK(tess::FindLeftmostLitColumn(src) == ModelLeftmost(source, w, h), "source leftmost");

  // A colour cell packs each pixel to (r>>4)<<12 | (r>>4)<<8 | (g>>4)<<4 | (b>>4), low byte
  // first; the top byte of the value plays no part.
  std::vector<std::uint8_t> colourRecord(source.size() * 2);
  tess::PackGlyphPixels(src, colourRecord.data());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const unsigned r = (source[i] >> 4) & 0xF, g = (source[i] >> 12) & 0xF,
                   b = (source[i] >> 20) & 0xF;
    const unsigned expected = r << 12 | r << 8 | g << 4 | b;
    const unsigned word = colourRecord[2 * i] | colourRecord[2 * i + 1] << 8;
    FUZZ_CHECK(word == expected, "colour 0x%08X packed to 0x%04X, expected 0x%04X", source[i], word,
               expected);
  }

  const bool turned = options.rotation == 1 || options.rotation == 2;
  const int rw = turned ? h : w;
  const int rh = turned ? w : h;
  const WorkBitmap result = tess::TransformGlyph(std::move(src), options);
  FUZZ_CHECK(result.Width() == rw && result.Height() == rh, "%d x %d became %d x %d (rotation %d)",
             w, h, result.Width(), result.Height(), options.rotation);

  // The model: look up every result pixel in the source, then grey, then left-align.
  std::vector<ColorValue> model(static_cast<std::size_t>(rw) * rh);
  for (int y = 0; y < rh; ++y) {
    for (int x = 0; x < rw; ++x) {
      const int mx = options.reverseX ? rw - 1 - x : x;
      const int my = options.reverseY ? rh - 1 - y : y;
      int sx = mx, sy = my;
      if (options.rotation == 1) sx = my, sy = h - 1 - mx;  // clockwise: (x, y) -> (h-1-y, x)
      if (options.rotation == 2) sx = w - 1 - my, sy = mx;  // counter: (x, y) -> (y, w-1-x)
      model[static_cast<std::size_t>(y) * rw + x] =
          Grey(source[static_cast<std::size_t>(sy) * w + sx]);
    }
  }
  if (options.leftAlign) {
    const int f = ModelLeftmost(model, rw, rh);
    for (int y = 0; y < rh; ++y) {
      ColorValue* row = model.data() + static_cast<std::size_t>(y) * rw;
      std::copy(row + f, row + rw, row);
      std::fill(row + rw - f, row + rw, ColorValue{0});
    }
  }
  int leftmostLit = rw, rightmostLit = -1;
  for (int y = 0; y < rh; ++y) {
    for (int x = 0; x < rw; ++x) {
      const ColorValue p = result.Pixel(x, y);
      const ColorValue expected = model[static_cast<std::size_t>(y) * rw + x];
      FUZZ_CHECK(p == expected, "pixel (%d, %d) is 0x%08X, expected 0x%08X", x, y, p, expected);
      if (Lit(p)) leftmostLit = std::min(leftmostLit, x), rightmostLit = std::max(rightmostLit, x);
    }
  }
  if (options.leftAlign && rightmostLit >= 0) {
    FUZZ_CHECK(leftmostLit == 0, "left-aligned ink starts at column %d", leftmostLit);
  }

  // The record: exactly W x H words (the buffer has no slack, so ASan sees any overrun), each
  // the grey level in all four nibbles, and one callback per row.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(rw) * rh * 2);
  int rows = 0;
  tess::PackGlyphPixels(result, record.data(), [&rows] { ++rows; });
  FUZZ_CHECK(rows == rh, "%d row callbacks for %d rows", rows, rh);
  for (std::size_t i = 0; i < record.size() / 2; ++i) {
    const unsigned word = record[2 * i] | record[2 * i + 1] << 8;
    const unsigned v = (model[i] & 0xFF) >> 4;
    FUZZ_CHECK(word == v * 0x1111u, "word %zu is 0x%04X, expected 0x%04X", i, word, v * 0x1111u);
  }

  const int width = tess::MeasureGlyphWidth(result);
  const int expectedWidth = rightmostLit > leftmostLit ? rightmostLit - leftmostLit + 1 : 0;
  FUZZ_CHECK(width >= 0 && width <= rw, "width %d outside 0..%d", width, rw);
  FUZZ_CHECK(width == expectedWidth, "width %d, expected %d", width, expectedWidth);
  return 0;
}
