// Blends coverage (0 to 255) in one colour over a bitmap's pixels, four at a time with SSE2.
#pragma once

// Header only: these run for every row and pixel a glyph covers, inside the rasteriser's
// loops, where they must be inlined.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/WorkBitmap.h"

namespace tess::font {

// The bitmap text is drawn into and the colour it is drawn in.
struct Paint {
  WorkBitmap* bitmap;
  ColorValue color;
  std::uint32_t redBlue;    // the colour's red and blue bytes, 16 bits apart
  std::uint32_t greenHigh;  // its green byte and top byte (0), 16 bits apart
};

// dst + (color - dst) * coverage / 255 for each of the four bytes of a pixel (the colour's top
// byte counting as 0), rounded to nearest. Two bytes share each 32-bit multiply;
// (v + 128 + ((v + 128) >> 8)) >> 8 is v / 255 rounded, exactly, for every v up to 255 * 255
// (halves cannot occur, 255 being odd). Coverage 0 leaves the pixel as it was; coverage 255
// gives the colour itself.
inline ColorValue Blend(ColorValue dst, const Paint& paint, std::uint32_t coverage) {
  const std::uint32_t keep = 255 - coverage;
  std::uint32_t rb = (dst & 0xFF00FF) * keep + paint.redBlue * coverage + 0x800080;
  std::uint32_t gh = (dst >> 8 & 0xFF00FF) * keep + paint.greenHigh * coverage + 0x800080;
  rb = (rb + (rb >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
  gh = (gh + (gh >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
  return rb | gh << 8;
}

// `color` (its top byte dropped) prepared for blending into `bitmap`.
inline Paint MakePaint(WorkBitmap& bitmap, ColorValue color) {
  color &= 0xFFFFFF;
  return Paint{&bitmap, color, color & 0xFF00FF, color >> 8 & 0xFF00FF};
}

// Blends one row of coverage values into `dst` (count pixels, not clipped), four pixels at a
// time where SSE2 is there: the same arithmetic as Blend, in 16-bit lanes, one lane per byte
// of a pixel.
inline void BlendCoverageRow(ColorValue* dst, const unsigned char* coverage, std::size_t count,
                             const Paint& paint) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(paint.color)), zero);
  const __m128i all = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, coverage + i, sizeof four);
    if (four == 0) continue;
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);   // c0 c0 c1 c1 c2 c2 c3 c3
    a = _mm_unpacklo_epi16(a, a);  // each coverage four times: one per byte of its pixel
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    auto blendHalf = [&](__m128i d, __m128i cov) {
      __m128i v =
          _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(all, cov)), _mm_mullo_epi16(colour, cov));
      v = _mm_add_epi16(v, half);
      return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i low = blendHalf(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high = blendHalf(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) dst[i] = Blend(dst[i], paint, coverage[i]);
}

// Blends `count` pixels of one coverage into row `y` from column `x`, clipped to the bitmap.
inline void BlendRun(const Paint& paint, std::int64_t x, std::int64_t y, std::int64_t count,
                     std::uint32_t coverage) {
  WorkBitmap& bmp = *paint.bitmap;
  if (coverage == 0 || y < 0 || y >= bmp.Height()) return;
  const std::int64_t from = std::max<std::int64_t>(x, 0);
  const std::int64_t to = std::min<std::int64_t>(x + count, bmp.Width());
  if (from >= to) return;
  ColorValue* row = bmp.Row(static_cast<int>(y));
  if (coverage >= 255) {
    std::fill(row + from, row + to, paint.color);
  } else {
    for (std::int64_t i = from; i < to; ++i) row[i] = Blend(row[i], paint, coverage);
  }
}

}  // namespace tess::font
