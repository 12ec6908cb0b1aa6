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
