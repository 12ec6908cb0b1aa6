// Colour glyphs drawn alone as grey levels (FontRenderer::DrawGlyphImage with `colour`): the
// grey level of each colour, COLR layers in the colour test font (tests/fonts/colour), and
// Noto Color Emoji's bitmap strike scaled to the size asked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/font/FontRenderer.h"
#include "engine/font/Rasterise.h"

namespace tess {
namespace {

constexpr const char* kColourTestFile = TESSARINE_TEST_DIR "/fonts/colour/TessarineColourTest.ttf";
constexpr const char* kEmojiFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// LVGL's font converter's mapping, computed as its JavaScript computes it: luminance rounded
// half up (Math.round) in doubles, then (255 - luminance) * alpha / 255 cut to a whole level
// when the level is shifted to its bits (>>>).
int ConverterGrey(int b, int g, int r, int a) {
  double luminance = std::floor(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
  if (luminance > 255) luminance = 255;
  return static_cast<int>((255 - luminance) * a / 255);
}

// Every premultiplied colour (channels no more than alpha) at a few alphas, opaque included:
// the integer formula gives the converter's level, rounding ties included.
TEST(ColourGrey, IsTheConvertersLevelForEveryColour) {
  for (int a : {255, 254, 200, 128, 37, 1, 0}) {
    for (int r = 0; r <= a; ++r)
      for (int g = 0; g <= a; ++g)
        for (int b = 0; b <= a; ++b)
          if (font::ColourGrey(b, g, r, a) != ConverterGrey(b, g, r, a))
            FAIL() << "bgra " << b << " " << g << " " << r << " " << a << ": "
                   << int(font::ColourGrey(b, g, r, a)) << ", the converter's "
                   << ConverterGrey(b, g, r, a);
  }
  // Black full ink, white and transparent none.
  EXPECT_EQ(font::ColourGrey(0, 0, 0, 255), 255);
  EXPECT_EQ(font::ColourGrey(255, 255, 255, 255), 0);
  EXPECT_EQ(font::ColourGrey(0, 0, 0, 0), 0);
}

FontDescription ColourTestFont(int height) {
  FontDescription font;
  font.fontFile = kColourTestFile;
  font.height = height;
  font.bold = false;
  return font;
}

// 'A' is a 10 x 10 pixel red square under a 4 x 4 blue one (columns 2-5, rows 4-7 from the
// top) at 20 px: each pixel holds its colour's level; 'B', the same square without layers, is
// drawn as without colours, and so is 'A' without them (its base outline).
TEST(ColourGlyphs, LayersTakeTheLevelsOfTheirColours) {
  FontRenderer renderer;
  const FontDescription font = ColourTestFont(20);
  const int red = ConverterGrey(0, 0, 255, 255);
  const int blue = ConverterGrey(255, 0, 0, 255);
  ASSERT_NE(red, blue);
  const GlyphImage a = renderer.DrawGlyphImage(font, U'A', nullptr, Subpixel::kNone, true);
  ASSERT_EQ(a.width, 10);
  ASSERT_EQ(a.height, 10);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, 10);
  EXPECT_EQ(a.advance16, 12 * 16);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inner = x >= 2 && x <= 5 && y >= 4 && y <= 7;
      ASSERT_EQ(a.pixels[std::size_t(y) * 10 + x], inner ? blue : red) << x << ", " << y;
    }

  const GlyphImage plainA = renderer.DrawGlyphImage(font, U'A');
  EXPECT_EQ(plainA.pixels, std::vector<std::uint8_t>(100, 255));
  for (bool colour : {false, true}) {
    const GlyphImage b = renderer.DrawGlyphImage(font, U'B', nullptr, Subpixel::kNone, colour);
    EXPECT_EQ(b.pixels, plainA.pixels) << (colour ? "with colours" : "without");
    EXPECT_EQ(b.width, 10);
  }
}

class EmojiGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kEmojiFile)) GTEST_SKIP() << kEmojiFile << " is not installed";
    font_.fontFile = kEmojiFile;
    font_.bold = false;
  }
  FontDescription font_;
};

// The 109 px strike scaled to the size asked: a box that size, shaded (many levels), drawn at
// the size asked; without colours, the strike's alpha as before, unscaled.
TEST_F(EmojiGlyphs, StrikeScaledToTheSizeWithShading) {
  FontRenderer renderer;
  font_.height = 109;
  const GlyphImage whole = renderer.DrawGlyphImage(font_, U'\U0001F600', nullptr,
                                                   Subpixel::kNone, true);
  ASSERT_GT(whole.width, 0);
  EXPECT_EQ(whole.source.otherSize, 0);
  for (int height : {16, 32, 48}) {
    SCOPED_TRACE(std::to_string(height) + " px");
    font_.height = height;
    const GlyphImage image = renderer.DrawGlyphImage(font_, U'\U0001F600', nullptr,
                                                     Subpixel::kNone, true);
    EXPECT_EQ(image.source.otherSize, 0);
    // The box scales with the strike, to a pixel either way.
    const double scale = height / 109.0;
    EXPECT_NEAR(image.width, whole.width * scale, 2.0);
    EXPECT_NEAR(image.height, whole.height * scale, 2.0);
    EXPECT_NEAR(image.top, whole.top * scale, 2.0);
    EXPECT_NEAR(image.advance16, whole.advance16 * scale, 1.0);
    const std::set<int> levels(image.pixels.begin(), image.pixels.end());
    EXPECT_GE(levels.size(), 8u) << "shading kept";

    // The line's metrics scale with the strike too.
    const FontMetrics metrics = renderer.Metrics(font_, true);
    EXPECT_EQ(metrics.pixelsPerEm, height);
    EXPECT_NEAR(metrics.ascent, renderer.Metrics(font_).ascent * scale, 1.0);
    EXPECT_EQ(renderer.Metrics(font_).pixelsPerEm, 109);

    const GlyphImage plain = renderer.DrawGlyphImage(font_, U'\U0001F600');
    EXPECT_EQ(plain.source.otherSize, 109);
    EXPECT_EQ(plain.width, whole.width);
    EXPECT_NE(plain.pixels, image.pixels);
  }
}

}  // namespace
}  // namespace tess
