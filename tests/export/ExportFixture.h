// A small hand-built collected font every export test starts from, and helpers.
//
//   code     advance16  box (left, top, w x h)  pixels (grey, rows from the top)
//   U+0020   48 (3 px)  empty                   -
//   U+0021   40 (3 px)  (1, 5, 1 x 5)            255 / 255 / 255 / 0 / 255
//   U+0022   absent, inside the range U+0020..U+006A
//   U+0023   64 (4 px)  (0, 3, 3 x 2)            255 128 0 / 17 255 64
//   U+006A   48 (3 px)  (-1, 2, 3 x 4)           0 0 255 / 0 0 255 / 0 0 255 / 255 255 0
//
// '!' sits on the baseline, '#' floats one pixel above it, 'j' starts one pixel left of the
// origin and descends two pixels below the baseline. Pixel size 8, ascent 6, descent 2, line
// height 9. At 1 bit (threshold 8: grey >= 128) the greys 255 and 128 are set, 17 and 64 not;
// at 4 bits they are 15, 8, 1 and 4.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/Collected.h"
#include "export/Writers.h"
#include "export/collect/Collect.h"

namespace tess::testing {

inline CollectedGlyph MakeGlyph(char32_t code, int advance16, int left, int top, int w, int h,
                                std::vector<std::uint8_t> pixels) {
  CollectedGlyph g;
  g.code = code;
  g.advance16 = advance16;
  g.left = left;
  g.top = top;
  g.width = w;
  g.height = h;
  g.pixels = std::move(pixels);
  return g;
}

inline CollectedFont SmallFont() {
  CollectedFont font;
  font.pixelSize = 8;
  font.ascent = 6;
  font.descent = 2;
  font.lineHeight = 9;
  font.family = "Test Sans";
  font.faces = {"Test Sans Regular"};
  font.glyphs = {
      MakeGlyph(0x20, 48, 0, 0, 0, 0, {}),
      MakeGlyph(0x21, 40, 1, 5, 1, 5, {255, 255, 255, 0, 255}),
      MakeGlyph(0x23, 64, 0, 3, 3, 2, {255, 128, 0, 17, 255, 64}),
      MakeGlyph(0x6A, 48, -1, 2, 3, 4, {0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0}),
  };
  return font;
}

// The small font with three kerning pairs: ! then # closes up by 1 px, # then j by 0.5 px, j
// then ! opens by 0.25 px (glyph ids: space 1, ! 2, # 3, j 4).
inline CollectedFont KernedFont() {
  CollectedFont font = SmallFont();
  font.kerning = {{0x21, 0x23, -1.0}, {0x23, 0x6A, -0.5}, {0x6A, 0x21, 0.25}};
  return font;
}

// The small font and, after it, a full block U+2588 (20 x 30, all ink: long runs for the
// run-length codes' counters), a hollow square U+25A1 (20 x 20) and 250 glyphs on every other
// code from U+4E00 with boxes of 1..5 x 1..7, offsets from -1 and -2 and greys in five steps.
inline CollectedFont WideFont() {
  CollectedFont font = SmallFont();
  font.glyphs.push_back(MakeGlyph(0x2588, 320, 0, 20, 20, 30,
                                  std::vector<std::uint8_t>(600, 255)));
  std::vector<std::uint8_t> square(400, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (x == 0 || y == 0 || x == 19 || y == 19) square[y * 20 + x] = 255;
      else if (y == 10) square[y * 20 + x] = std::uint8_t(x * 13);
  font.glyphs.push_back(MakeGlyph(0x25A1, 352, 1, 18, 20, 20, square));
  for (int k = 0; k < 250; ++k) {
    const int w = 1 + k % 5, h = 1 + k % 7;
    std::vector<std::uint8_t> pixels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[std::size_t(y) * w + x] = std::uint8_t(((x * 7 + y * 3 + k) % 5) * 60 + k % 4);
    font.glyphs.push_back(
        MakeGlyph(char32_t(0x4E00 + 2 * k), (w + 1) * 16 + k % 16, k % 3 - 1, k % 9 - 2, w, h,
                  pixels));
  }
  return font;
}

// Colour glyphs collected as --use-color-info draws them: the colour test font's 'A' (two
// COLR layers, red under blue: greys 179 and 226) and 'B' (a plain square) at 20 px, or, with
// `emoji`, Noto Color Emoji's U+1F600 and U+2764 at 24 px (its 109 px strike scaled, shaded).
inline CollectedFont ColourFont(bool emoji = false) {
  FontRenderer renderer;
  FontDescription font;
  font.fontFile = emoji ? "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
                        : TESSARINE_TEST_DIR "/fonts/colour/TessarineColourTest.ttf";
  font.height = emoji ? 24 : 20;
  font.bold = false;
  const std::vector<char32_t> codes =
      emoji ? std::vector<char32_t>{0x2764, 0x1F600} : std::vector<char32_t>{0x41, 0x42};
  return CollectFont(renderer, font, codes, nullptr, 1, Subpixel::kNone, true).font;
}

inline ExportOptions Options(int bpp, const std::string& name = "testfont") {
  ExportOptions o;
  o.bpp = bpp;
  o.name = name;
  return o;
}

inline std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tess::testing
