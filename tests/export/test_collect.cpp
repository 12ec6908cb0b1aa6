// Collecting a font on several drawing threads gives the collection one thread gives: the same
// glyphs, the same faces in the same order of first use, the same characters left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FontPlan.h"
#include "export/collect/Collect.h"

namespace tess {
namespace {

constexpr const char* kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDroidFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class CollectThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {kDejaVuFile, kDroidFile})
      if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not installed";
    font_.fontFile = kDejaVuFile;
    font_.height = 20;
    font_.bold = false;
  }

  // Latin the main face has; hanzi it lacks (a fallback face draws them); hanzi an added font
  // draws, moved by its shift; an unassigned code and a surrogate, left out. Several blocks of
  // each, so that the threads take turns.
  std::vector<char32_t> Codes() const {
    std::vector<char32_t> codes;
    for (char32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
    for (char32_t c = 0x4E00; c < 0x4E60; ++c) codes.push_back(c);
    for (char32_t c = 0x5000; c < 0x5030; ++c) codes.push_back(c);
    codes.push_back(0x378);
    codes.push_back(0xD800);
    codes.push_back(0x41);  // a repeat
    return codes;
  }

  FontPlanRef Plan(const char* addedFile) const {
    AddedFont added;
    added.fontFile = addedFile;
    added.shift = 2;
    added.ranges = {{0x5000, 0x502F}};
    return FontPlanRef(FontPlan({added}));
  }

  FontDescription font_;
};

TEST_F(CollectThreads, AnyNumberOfThreadsCollectsTheSameFont) {
  const FontPlanRef plan = Plan(kDroidFile);
  FontRenderer alone;
  const Collection want = CollectFont(alone, font_, Codes(), plan.get(), 1);
  ASSERT_EQ(want.font.leftOut.size(), 2u);
  ASSERT_GE(want.faces.size(), 3u) << "the main face, a fallback face and the added font's";
  for (unsigned threads : {2u, 3u, 7u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    FontRenderer renderer;
    const Collection got = CollectFont(renderer, font_, Codes(), plan.get(), threads);
    ASSERT_EQ(got.font.glyphs.size(), want.font.glyphs.size());
    for (std::size_t i = 0; i < want.font.glyphs.size(); ++i) {
      const CollectedGlyph& a = want.font.glyphs[i];
      const CollectedGlyph& b = got.font.glyphs[i];
      SCOPED_TRACE(CodePointName(a.code));
      EXPECT_EQ(b.code, a.code);
      EXPECT_EQ(b.advance16, a.advance16);
      EXPECT_EQ(b.left, a.left);
      EXPECT_EQ(b.top, a.top);
      EXPECT_EQ(b.width, a.width);
      EXPECT_EQ(b.height, a.height);
      EXPECT_EQ(b.pixels, a.pixels);
    }
    EXPECT_EQ(got.glyphFace, want.glyphFace);
    ASSERT_EQ(got.faces.size(), want.faces.size());
    for (std::size_t f = 0; f < want.faces.size(); ++f) {
      SCOPED_TRACE("face " + std::to_string(f));
      EXPECT_EQ(got.faces[f].info.file, want.faces[f].info.file);
      EXPECT_EQ(got.faces[f].info.index, want.faces[f].info.index);
      EXPECT_EQ(got.faces[f].fallback, want.faces[f].fallback);
      EXPECT_EQ(got.faces[f].glyphs, want.faces[f].glyphs);
      EXPECT_EQ(got.faces[f].firstCode, want.faces[f].firstCode);
    }
    EXPECT_EQ(got.font.faces, want.font.faces);
    ASSERT_EQ(got.font.leftOut.size(), want.font.leftOut.size());
    for (std::size_t k = 0; k < want.font.leftOut.size(); ++k) {
      EXPECT_EQ(got.font.leftOut[k].code, want.font.leftOut[k].code);
      EXPECT_EQ(got.font.leftOut[k].reason, want.font.leftOut[k].reason);
    }
  }
}

TEST_F(CollectThreads, AFontThatCannotBeOpenedOnAHelperThreadIsThrownToTheCaller) {
  // The added font is first opened by whichever thread first draws one of its characters.
  const FontPlanRef plan = Plan("/nonexistent/tessarine-no-such-font.ttf");
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    FontRenderer renderer;
    EXPECT_THROW(CollectFont(renderer, font_, Codes(), plan.get(), threads), FontError);
  }
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// The line of a font fitted to its glyphs' ink: as high as the highest top, as deep as the
// lowest bottom, never below the baseline's own line.
// Subpixel glyphs: three samples a pixel across (the width a multiple of 3, the pixel box at
// least the plain glyph's: the LCD filter spreads ink a pixel's samples further) or down (the
// height so), the other side and the advance as the plain glyph's, and the samples of one
// pixel not all alike somewhere (a colour fringe, not a grey glyph stretched).
TEST_F(CollectThreads, SubpixelGlyphsHoldThreeSamplesAPixel) {
  const std::vector<char32_t> codes = {0x20, 0x41, 0x67, 0x6D};
  FontRenderer renderer;
  const Collection plain = CollectFont(renderer, font_, codes, nullptr, 1);
  for (Subpixel subpixel : {Subpixel::kHorizontal, Subpixel::kVertical}) {
    const bool across = subpixel == Subpixel::kHorizontal;
    SCOPED_TRACE(across ? "across" : "down");
    const Collection lcd = CollectFont(renderer, font_, codes, nullptr, 1, subpixel);
    ASSERT_EQ(lcd.font.glyphs.size(), plain.font.glyphs.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const CollectedGlyph& p = plain.font.glyphs[i];
      const CollectedGlyph& g = lcd.font.glyphs[i];
      SCOPED_TRACE(CodePointName(g.code));
      EXPECT_EQ(g.advance16, p.advance16);
      if (p.Empty()) {
        EXPECT_TRUE(g.Empty());
        continue;
      }
      const int samples = across ? g.width : g.height;
      const int other = across ? g.height : g.width;
      EXPECT_EQ(samples % 3, 0);
      EXPECT_GE(samples / 3, across ? p.width : p.height);
      EXPECT_LE(samples / 3, (across ? p.width : p.height) + 2);
      EXPECT_NEAR(other, across ? p.height : p.width, 1);
      EXPECT_LE(g.left, p.left);
      EXPECT_GE(g.top, p.top);
      bool fringe = false;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          const int x0 = across ? x - x % 3 : x, y0 = across ? y : y - y % 3;
          fringe |= g.At(x, y) != g.At(x0, y0);
        }
      EXPECT_TRUE(fringe);
    }
  }
}

TEST(CollectedLine, FitsTheInkOfTheGlyphs) {
  struct Case {
    const char* name;
    std::vector<CollectedGlyph> glyphs;  // code, advance16, left, top, width, height
    int ascent, descent;                 // expected
  };
  auto glyph = [](char32_t code, int top, int height) {
    CollectedGlyph g;
    g.code = code;
    g.advance16 = 64;
    g.top = top;
    g.width = 1;
    g.height = height;
    g.pixels.assign(std::size_t(height), 255);
    return g;
  };
  CollectedGlyph space;
  space.code = 0x20;
  space.advance16 = 64;
  const std::vector<Case> cases = {
      {"above and below", {space, glyph(0x41, 11, 11), glyph(0x67, 8, 11)}, 11, 3},
      {"all above the baseline", {glyph(0x27, 11, 4), glyph(0x5E, 12, 5)}, 12, 0},
      {"all below the baseline", {glyph(0x2C, -1, 3)}, 0, 4},
      {"no ink keeps the face's line", {space}, 20, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectedFont font;
    font.ascent = 20;
    font.descent = 6;
    font.lineHeight = 26;
    font.glyphs = c.glyphs;
    FitLineToInk(font);
    EXPECT_EQ(font.ascent, c.ascent);
    EXPECT_EQ(font.descent, c.descent);
    EXPECT_EQ(font.lineHeight, c.ascent + c.descent);
  }
}

}  // namespace
}  // namespace tess
