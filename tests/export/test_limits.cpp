// Each format's limits and option checks: refused with a message naming the limit and the
// first glyph beyond it, before anything is produced.
#include <gtest/gtest.h>

#include <functional>

#include "export/Writers.h"
#include "tests/export/ExportFixture.h"

namespace tess {
namespace {

using testing::MakeGlyph;
using testing::Options;

// The small font with `extra` appended (codes above 0x6A, in order).
CollectedFont With(std::vector<CollectedGlyph> extra) {
  CollectedFont font = testing::SmallFont();
  for (CollectedGlyph& g : extra) font.glyphs.push_back(std::move(g));
  return font;
}

CollectedGlyph Box(char32_t code, int left, int top, int w, int h, int advance16 = 64) {
  return MakeGlyph(code, advance16, left, top, w, h,
                   std::vector<std::uint8_t>(std::size_t(w) * h, 255));
}

// A size x size glyph of pseudo-random ink: runs of every length, few repeated pairs.
CollectedGlyph Noise(char32_t code, int size) {
  std::vector<std::uint8_t> pixels(std::size_t(size) * size);
  std::uint32_t state = 12345;
  for (std::uint8_t& p : pixels) {
    state = state * 1103515245u + 12345u;
    p = (state >> 16) & 1 ? 255 : 0;
  }
  return MakeGlyph(code, size * 16, 0, size, size, size, pixels);
}

// A font of 8-bit codes (all Adafruit GFX holds): eight glyphs of 255 x 255 pixels (8129 bytes
// each, 65032 together) from U+0000, one of 55 x 8 pixels (55 bytes), then `count` glyphs of
// 3 x 3 pixels (2 bytes each in a 1-bit format whose glyphs start on a byte).
CollectedFont NinePixelGlyphs(int count) {
  CollectedFont font = testing::SmallFont();
  font.glyphs.clear();
  char32_t code = 0;
  for (int k = 0; k < 8; ++k) font.glyphs.push_back(Box(code++, 0, 100, 255, 255));
  font.glyphs.push_back(Box(code++, 0, 8, 55, 8));
  for (int k = 0; k < count; ++k)
    font.glyphs.push_back(MakeGlyph(code++, 64, 0, 3, 3, 3, std::vector<std::uint8_t>(9, 255)));
  return font;
}

struct LimitCase {
  const char* what;
  ExportWriter writer;
  std::function<CollectedFont()> font;
  ExportOptions options;
  std::string message;  // the whole message, or the part naming the limit and glyph; "" for a
                        // font at the limit's edge, which is written
};

TEST(ExportLimits, EachLimitRefusedWithItsMessage) {
  ExportOptions one = Options(1);
  const LimitCase cases[] = {
      {"gfx bitmap bytes", WriteGfx,
       [] {
         std::vector<CollectedGlyph> big;
         // 255 x 255 = 8129 bytes each: eight fit in 65535, the ninth (U+0078) does not.
         for (char32_t c = 0x70; c < 0x7A; ++c) big.push_back(Box(c, 0, 100, 255, 255));
         return With(std::move(big));
       },
       one, "Adafruit GFX holds 65535 bytes of bitmaps (16-bit offsets); U+0078 exceeds it"},
      // Each glyph's bytes count whole: 65087 bytes and 224 glyphs of 2 bytes fill 65535 bytes
      // exactly; one more is beyond (counted as bits, or rounded down per glyph, 225 nine-pixel
      // glyphs would still fit).
      {"gfx bitmap bytes at the limit", WriteGfx, [] { return NinePixelGlyphs(224); }, one, ""},
      {"gfx bitmap bytes beyond", WriteGfx, [] { return NinePixelGlyphs(225); }, one,
       "Adafruit GFX holds 65535 bytes of bitmaps (16-bit offsets); U+00E9 exceeds it"},
      {"gfx width", WriteGfx, [] { return With({Box(0x70, 0, 1, 256, 1), Box(0x71, 0, 1, 300, 1)}); },
       one, "Adafruit GFX holds glyph sizes up to 255 px (8 bits); U+0070 exceeds it"},
      {"gfx x offset", WriteGfx, [] { return With({Box(0x70, -129, 1, 1, 1)}); }, one,
       "Adafruit GFX holds x offsets from -128 to 127 px (8 bits); U+0070 exceeds it"},
      {"gfx y offset", WriteGfx, [] { return With({Box(0x70, 0, 129, 1, 1)}); }, one,
       "Adafruit GFX holds y offsets from -128 to 127 px (8 bits); U+0070 exceeds it"},
      {"gfx advance", WriteGfx, [] { return With({Box(0x70, 0, 1, 1, 1, 256 * 16)}); }, one,
       "Adafruit GFX holds x advances up to 255 px (8 bits); U+0070 exceeds it"},
      // Adafruit_GFX reads first and last as bytes: a code above 0xFF is refused, with a
      // mapping onto the free codes after the font's last code below 0x100 (0x6A, 'j').
      {"gfx code", WriteGfx, [] { return With({Box(0x100, 0, 1, 1, 1)}); }, one,
       "Adafruit GFX holds codes up to U+00FF"},
      {"gfx code mapping", WriteGfx,
       [] { return With({Box(0x100, 0, 1, 1, 1), Box(0x101, 0, 1, 1, 1), Box(0x4E2D, 0, 1, 1, 1)}); },
       one, "--range 100-101=>6B,4E2D=>6D"},
      {"gfx code beyond 16 bits", WriteGfx, [] { return With({Box(0x10000, 0, 1, 1, 1)}); }, one,
       "a font reaching U+10000 draws nothing"},
      {"u8g2 code", WriteU8g2, [] { return With({Box(0x4E00, 0, 1, 1, 1), Box(0x1F600, 0, 1, 1, 1)}); },
       one, "u8g2 holds codes up to U+FFFF; U+1F600 exceeds it"},
      {"u8g2 glyph bytes", WriteU8g2,
       [] { return With({Noise(0x70, 10), Noise(0x71, 40), Noise(0x72, 50)}); },
       one, "u8g2 holds 255 bytes per encoded glyph (this one needs "},
      {"u8g2 advance at the limit", WriteU8g2, [] { return With({Box(0x70, 0, 1, 1, 1, 127 * 16)}); },
       one, ""},
      {"u8g2 advance", WriteU8g2, [] { return With({Box(0x70, 0, 1, 1, 1, 128 * 16)}); }, one,
       "u8g2 holds advances up to 127 px; U+0070 exceeds it"},
      {"u8g2 height", WriteU8g2, [] { return With({Box(0x70, 0, 128, 1, 128)}); }, one,
       "u8g2 holds glyph heights up to 127 px; U+0070 exceeds it"},
      {"u8g2 x offset", WriteU8g2, [] { return With({Box(0x70, 128, 1, 1, 1)}); }, one,
       "u8g2 holds x offsets from -128 to 127 px; U+0070 exceeds it"},
      {"lvgl box", WriteLvglC, [] { return With({Box(0x70, 0, 1, 70000, 1)}); }, Options(1),
       "LVGL's large glyph descriptor holds box sizes up to 65535 px; U+0070 exceeds it"},
      {"lvgl-bin offset", WriteLvglBin, [] { return With({Box(0x70, 40000, 1, 1, 1)}); },
       Options(4), "LVGL's large glyph descriptor holds offsets from -32768 to 32767 px; U+0070 "
                   "exceeds it"},
      {"lvgl glyph count", WriteLvglBin,
       [] {
         CollectedFont font = testing::SmallFont();
         font.glyphs.clear();
         for (char32_t c = 0; c < 65536; ++c) font.glyphs.push_back(MakeGlyph(0x20 + c, 16, 0, 0, 0, 0, {}));
         return font;
       },
       Options(4), "LVGL holds at most 65535 glyphs; U+1001F is glyph 65536"},
      {"unsorted collection", WriteBdf,
       [] {
         CollectedFont font = testing::SmallFont();
         std::swap(font.glyphs[1], font.glyphs[2]);
         return font;
       },
       one, "the collected font is invalid: U+0021 is out of order or given twice"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CollectedFont font = c.font();
    if (c.message.empty()) {
      EXPECT_NO_THROW(c.writer(font, c.options));
      continue;
    }
    try {
      c.writer(font, c.options);
      ADD_FAILURE() << "not refused";
    } catch (const ExportLimitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ExportLimits, U8g2NamesTheFirstOversizedGlyph) {
  const CollectedFont font =
      With({Noise(0x70, 10), Noise(0x71, 40), Noise(0x72, 50)});
  try {
    WriteU8g2(font, Options(1));
    FAIL() << "not refused";
  } catch (const ExportLimitError& e) {
    EXPECT_NE(std::string(e.what()).find("); U+0071 exceeds it"), std::string::npos) << e.what();
  }
}

TEST(ExportLimits, OptionsAFormatCannotTake) {
  struct OptionCase {
    ExportWriter writer;
    ExportOptions options;
    std::string message;
  };
  auto with = [](int bpp, bool compress, const std::string& name, int threshold) {
    ExportOptions o = Options(bpp, name);
    o.compress = compress;
    o.threshold = threshold;
    return o;
  };
  auto colour = [](int bpp, int subpixels) {
    ExportOptions o = Options(bpp);
    o.colour = true;
    o.subpixels = subpixels;
    return o;
  };
  const OptionCase cases[] = {
      {WriteLvglC, with(3, false, "f", 8), "lvgl holds 1, 2, 4, 8 bit(s) per pixel, not --bpp 3"},
      {WriteLvglBin, with(16, false, "f", 8), "lvgl-bin holds 1, 2, 4, 8 bit(s) per pixel, not --bpp 16"},
      {WriteBdf, with(4, false, "f", 8), "bdf holds 1 bit(s) per pixel, not --bpp 4"},
      {WriteU8g2, with(2, false, "f", 8), "u8g2 holds 1 bit(s) per pixel, not --bpp 2"},
      {WriteGfx, with(8, false, "f", 8), "gfx holds 1 bit(s) per pixel, not --bpp 8"},
      {WriteLvglC, colour(1, kSubpixelsNone), "lvgl colour glyphs need grey levels in whole "
                                              "pixels: 2, 4 or 8 bits per pixel, no subpixels"},
      {WriteLvglBin, colour(4, kSubpixelsHorizontal), "lvgl-bin colour glyphs need grey levels"},
      {WriteLvglC, with(1, true, "f", 8), "lvgl compresses 2 and 4 bits per pixel only"},
      {WriteLvglBin, with(8, true, "f", 8), "lvgl-bin compresses 2 and 4 bits per pixel only"},
      {WriteGfx, with(1, true, "f", 8), "gfx does not take --compress"},
      {WriteBdf, with(1, true, "f", 8), "bdf does not take --compress"},
      {WriteLvglC, with(4, false, "9font", 8), "the font name \"9font\" is not a C identifier"},
      {WriteU8g2, with(1, false, "my-font", 8), "the font name \"my-font\" is not a C identifier"},
      {WriteGfx, with(1, false, "f", 0), "--threshold must be 1..15, not 0"},
  };
  for (const OptionCase& c : cases) {
    try {
      c.writer(testing::SmallFont(), c.options);
      ADD_FAILURE() << c.message << ": not refused";
    } catch (const ExportOptionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ExportLimits, BdfTakesAnyOutputName) {
  EXPECT_NO_THROW(WriteBdf(testing::SmallFont(), Options(1, "song-16")));
}

TEST(ExportText, UserTextsCannotEndACommentOrString) {
  CollectedFont font = testing::SmallFont();
  font.family = "Evil */ int x; /* \"\\\n";
  ExportOptions options = Options(4);
  options.source = "/tmp/a*/b.ttf";
  for (const ExportFormat& f : ExportFormats()) {
    options.bpp = f.defaultBpp;
    const std::string text = testing::Text(f.write(font, options).begin()->second);
    if (std::string(f.name) == "lvgl-bin") continue;
    SCOPED_TRACE(f.name);
    EXPECT_EQ(text.find("Evil */"), std::string::npos);
    EXPECT_EQ(text.find("a*/b"), std::string::npos);
    EXPECT_EQ(text.find("int x; /*"), std::string::npos);
  }
}

}  // namespace
}  // namespace tess
