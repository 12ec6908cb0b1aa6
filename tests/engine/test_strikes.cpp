// Bitmap strikes drawn as they are, fallback that fits the size, and the rasteriser's settings
// (hinting, autohinter, embedded bitmaps, gamma). The bitmap faces are the test family built
// from tests/fonts (strikes of 10 and 14 pixels, one PCF file each, and both in one sfnt face);
// the expected pixels are FreeType's own bitmaps of those strikes.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/FontRenderer.h"

namespace tess {
namespace {

constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0x000000;
constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFamily = "Tessarine Test Bitmap";
const std::string kStrike10 = std::string(TESSARINE_TEST_FONTS) + "/TessarineTestBitmap-10.pcf";
const std::string kStrike14 = std::string(TESSARINE_TEST_FONTS) + "/TessarineTestBitmap-14.pcf";
// Both strikes in one face (an sfnt of bitmaps).
const std::string kBothStrikes = TESSARINE_TEST_STRIKES_FILE;
constexpr Hinting kHintings[] = {Hinting::kNone, Hinting::kLight, Hinting::kNormal, Hinting::kMono};

// One glyph as FreeType loads it from a strike file: its rows, placement and advance.
struct StrikeGlyph {
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<bool> bits;
  bool At(int x, int y) const { return bits[static_cast<std::size_t>(y * width + x)]; }
};

struct Strike {
  int ascent = 0;
  std::vector<StrikeGlyph> glyphs;  // by the text's characters
};

// The glyphs of `text` in the strike of `size` pixels of `file`.
Strike LoadStrike(const std::string& file, int size, std::u16string_view text) {
  Strike strike;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    ADD_FAILURE() << "cannot load " << file;
    return strike;
  }
  // A strike's size as FreeType gives it: y_ppem in 26.6, or only the height.
  auto sizeOf = [](const FT_Bitmap_Size& s) {
    return s.y_ppem > 0 ? static_cast<int>((s.y_ppem + 32) / 64) : s.height;
  };
  int index = 0;
  while (index < face->num_fixed_sizes && sizeOf(face->available_sizes[index]) != size) ++index;
  if (index == face->num_fixed_sizes || FT_Select_Size(face, index) != 0) {
    ADD_FAILURE() << file << " has no strike of " << size << " px";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return strike;
  }
  strike.ascent = static_cast<int>(face->size->metrics.ascender / 64);
  for (char16_t ch : text) {
    StrikeGlyph g;
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) ADD_FAILURE() << "no glyph " << int(ch);
    const FT_Bitmap& b = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.rows = static_cast<int>(b.rows);
    g.advance = static_cast<int>(face->glyph->advance.x / 64);
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        g.bits.push_back((b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7)) & 1) != 0);
    strike.glyphs.push_back(std::move(g));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return strike;
}

// `text` as the strike draws it, white on black, its first cell's top-left at (x, y).
WorkBitmap Expected(const Strike& strike, int x, int y, int w, int h) {
  WorkBitmap bmp(w, h);
  bmp.Fill(kBlack);
  int pen = x;
  for (const StrikeGlyph& g : strike.glyphs) {
    for (int j = 0; j < g.rows; ++j)
      for (int i = 0; i < g.width; ++i) {
        const int px = pen + g.left + i, py = y + strike.ascent - g.top + j;
        if (g.At(i, j) && px >= 0 && px < w && py >= 0 && py < h) bmp.SetPixel(px, py, kWhite);
      }
    pen += g.advance;
  }
  return bmp;
}

FontDescription Bitmap(const std::string& file, int emHeight, Hinting hinting) {
  FontDescription font;
  font.face = kFamily;
  font.fontFile = file;
  font.height = -emHeight;
  font.bold = false;
  font.charset = Charset::Ansi;
  font.raster.hinting = hinting;
  return font;
}

FontDescription DejaVu(int emHeight) {
  FontDescription font;
  font.fontFile = kDejaVuSansFile;
  font.height = -emHeight;
  font.bold = false;
  font.charset = Charset::Ansi;
  return font;
}

// True when every pixel is the background or the full colour.
bool OnlyTwoLevels(const WorkBitmap& bmp) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.Pixel(x, y) != kBlack && bmp.Pixel(x, y) != kWhite) return false;
  return true;
}

class StrikesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kStrike10) || !std::filesystem::exists(kDejaVuSansFile))
      GTEST_SKIP() << "the test fonts are not built or DejaVu Sans is not installed";
  }

  WorkBitmap Draw(const FontDescription& font, std::u16string_view text, int x, int y, int w,
                  int h, TextFacts* facts = nullptr) {
    WorkBitmap bmp(w, h);
    bmp.Fill(kBlack);
    TextFacts drawn = renderer_.DrawText(bmp, font, kWhite, x, y, text);
    if (facts != nullptr) *facts = std::move(drawn);
    return bmp;
  }

  FontRenderer renderer_;
};

// Bitmap faces by file and by family, at a strike's size and at another, in every hinting
// mode: the strike drawn (the nearest when none has the size) pixel for pixel, on its own
// ascent, with its advances, and each character saying the size it was drawn at.
TEST_F(StrikesTest, BitmapFacesDrawTheirStrikePixelForPixel) {
  struct Case {
    const char* name;
    std::string file;  // the description's font file; empty: the family through fontconfig
    int em;
    std::string strike;  // the file expected to draw
    int otherSize;       // expected CharSource::otherSize
  };
  const Case cases[] = {
      {"file at its strike", kStrike10, 10, kStrike10, 0},
      {"file at another size", kStrike10, 20, kStrike10, 10},
      {"file below its strike", kStrike14, 9, kStrike14, 14},
      {"family at 10", "", 10, kStrike10, 0},
      {"family at 14", "", 14, kStrike14, 0},
      {"family at 20: nearest strike file", "", 20, kStrike14, 14},
      {"family at 8: nearest strike file", "", 8, kStrike10, 10},
      {"family at 12: the smaller of two equally near", "", 12, kStrike10, 10},
      {"one face of both at 12: the smaller of two equally near", kBothStrikes, 12, kBothStrikes,
       10},
      {"one face of both at 13: the nearer", kBothStrikes, 13, kBothStrikes, 14},
      {"one face of both at 14", kBothStrikes, 14, kBothStrikes, 0},
  };
  const std::u16string text = u"AB\uF6B0";
  for (const Case& c : cases) {
    for (Hinting hinting : kHintings) {
      for (bool embedded : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + " hinting " + kHintingNames[int(hinting)] +
                     (embedded ? "" : " embedded off"));
        FontDescription font = Bitmap(c.file, c.em, hinting);
        font.raster.embeddedBitmaps = embedded;  // a bitmap-only face draws its strikes anyway
        EXPECT_EQ(renderer_.Resolve(font).file, c.strike);
        const Strike strike = LoadStrike(c.strike, c.otherSize ? c.otherSize : c.em, text);
        EXPECT_EQ(renderer_.Metrics(font).ascent, strike.ascent);  // the strike's baseline
        TextFacts facts;
        const WorkBitmap drawn = Draw(font, text, 3, 2, 48, 24, &facts);
        EXPECT_TRUE(drawn == Expected(strike, 3, 2, 48, 24));
        ASSERT_EQ(facts.chars.size(), 3u);
        for (const CharSource& ch : facts.chars) {
          EXPECT_EQ(ch.use, FaceUse::kPrimary);
          EXPECT_EQ(ch.otherSize, c.otherSize);
        }
      }
    }
  }
}

// An outline face at any size and hinting draws at the size asked for, on its own baseline;
// each hinting mode changes the pixels, and mono leaves only two levels.
TEST_F(StrikesTest, OutlineFacesFollowTheHintingMode) {
  const std::u16string text = u"Hamburgefonts";
  for (int em : {12, 20}) {
    std::vector<WorkBitmap> byMode;
    for (Hinting hinting : kHintings) {
      SCOPED_TRACE(std::to_string(em) + " px hinting " + kHintingNames[int(hinting)]);
      FontDescription font = DejaVu(em);
      font.raster.hinting = hinting;
      TextFacts facts;
      byMode.push_back(Draw(font, text, 1, 1, 200, 40, &facts));
      for (const CharSource& ch : facts.chars) EXPECT_EQ(ch.otherSize, 0);
      // 'H' stands on the baseline: the ink of "H" alone ends on the row above it.
      TextFacts h;
      Draw(font, u"H", 1, 1, 200, 40, &h);
      EXPECT_EQ(h.ink.bottom, 1 + renderer_.Metrics(font).ascent);
      EXPECT_EQ(OnlyTwoLevels(byMode.back()), hinting == Hinting::kMono);
    }
    for (std::size_t a = 0; a < byMode.size(); ++a)
      for (std::size_t b = a + 1; b < byMode.size(); ++b)
        EXPECT_FALSE(byMode[a] == byMode[b]) << em << " px: modes " << a << " and " << b;
  }
}

// The defaults are today's drawing: an explicit default RasterOptions changes nothing, and the
// autohinter forced or refused changes DejaVu's hinted pixels.
TEST_F(StrikesTest, AutohinterSettingsReachFreeType) {
  FontDescription font = DejaVu(12);
  const WorkBitmap normal = Draw(font, u"Hamburgefonts", 1, 1, 120, 20);
  font.raster.autohint = Autohint::kForce;
  const WorkBitmap forced = Draw(font, u"Hamburgefonts", 1, 1, 120, 20);
  font.raster.autohint = Autohint::kOff;
  const WorkBitmap off = Draw(font, u"Hamburgefonts", 1, 1, 120, 20);
  EXPECT_FALSE(forced == off);
  EXPECT_TRUE(normal == off || normal == forced);  // FreeType's choice is one of the two
}

// Gamma bends coverage: above 1 every grey pixel gets brighter (white on black), below 1
// darker; fully covered and empty pixels stay as they are, and 1 is the drawing as it was.
TEST_F(StrikesTest, GammaBendsGreyLevelsOnly) {
  FontDescription font = DejaVu(14);
  const WorkBitmap plain = Draw(font, u"agw", 1, 1, 60, 24);
  font.raster.gamma = 2.2;
  const WorkBitmap bright = Draw(font, u"agw", 1, 1, 60, 24);
  font.raster.gamma = 0.5;
  const WorkBitmap dark = Draw(font, u"agw", 1, 1, 60, 24);
  int brighter = 0;
  for (int y = 0; y < plain.Height(); ++y) {
    for (int x = 0; x < plain.Width(); ++x) {
      const unsigned p = plain.Pixel(x, y) & 0xFF, b = bright.Pixel(x, y) & 0xFF,
                     d = dark.Pixel(x, y) & 0xFF;
      if (p == 0 || p == 255) {
        EXPECT_EQ(b, p);
        EXPECT_EQ(d, p);
      } else {
        EXPECT_GT(b, p);
        EXPECT_LT(d, p);
        ++brighter;
      }
    }
  }
  EXPECT_GT(brighter, 0);
  font.raster.gamma = 1.0;
  EXPECT_TRUE(Draw(font, u"agw", 1, 1, 60, 24) == plain);
}

// Fallback among the test run's fonts takes a face that draws the size asked for: a scalable
// face, or a bitmap face with a strike of that size; a bitmap face of another size only when
// no other face has the character, and then it says so.
TEST_F(StrikesTest, FallbackTakesAFaceThatFitsTheSize) {
  struct Case {
    const char* name;
    FontDescription font;
    std::u16string text;
    std::string fallbackFile;  // "scalable": any face that is not a test strike
    int otherSize;             // -1: any other size
  };
  const Case cases[] = {
      // The family's 14-pixel file has 汉 and comes first in fontconfig's order; at 10 pixels a
      // scalable CJK face draws it instead.
      {"bitmap family at 10, 汉", Bitmap("", 10, Hinting::kNormal), u"\u6C49", "scalable", 0},
      {"outline at 36, 汉", DejaVu(36), u"\u6C49", "scalable", 0},
      // Only the 14-pixel file has U+F6B1: drawn from it at 14, said to be another size.
      {"bitmap family at 10, U+F6B1", Bitmap("", 10, Hinting::kNormal), u"\uF6B1", kStrike14,
       14},
      // A bitmap face with a strike of the size asked for fits.
      {"outline at 14, U+F6B0", DejaVu(14), u"\uF6B0", kStrike14, 0},
      {"outline at 10, U+F6B0", DejaVu(10), u"\uF6B0", kStrike10, 0},
      {"outline at 12, U+F6B0", DejaVu(12), u"\uF6B0", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFacts facts;
    Draw(c.font, c.text, 0, 0, 64, 48, &facts);
    ASSERT_EQ(facts.chars.size(), 1u);
    const CharSource& ch = facts.chars[0];
    EXPECT_EQ(ch.use, FaceUse::kFallback);
    const std::string file = renderer_.FaceInfo(ch.face).file;
    if (c.fallbackFile == "scalable") {
      EXPECT_NE(file, kStrike10);
      EXPECT_NE(file, kStrike14);
    } else if (!c.fallbackFile.empty()) {
      EXPECT_EQ(file, c.fallbackFile);
    } else {
      EXPECT_TRUE(file == kStrike10 || file == kStrike14) << file;
    }
    if (c.otherSize >= 0)
      EXPECT_EQ(ch.otherSize, c.otherSize);
    else
      EXPECT_NE(ch.otherSize, 0);
  }
  // A fitting fallback strike stands on the primary face's baseline, pixel for pixel.
  const FontDescription latin = DejaVu(14);
  const Strike strike = LoadStrike(kStrike14, 14, u"\uF6B0");
  Strike onLatin = strike;
  onLatin.ascent = renderer_.Metrics(latin).ascent;
  EXPECT_TRUE(Draw(latin, u"\uF6B0", 2, 1, 32, 24) == Expected(onLatin, 2, 1, 32, 24));
}

// Invariants swept over characters and sizes: at a strike's size every glyph of the strike is
// FreeType's strike bitmap, in every hinting mode; with mono hinting every pixel of outline
// text is off or fully on, whatever the face, size or gamma.
TEST_F(StrikesTest, InvariantsOverCharactersAndSizes) {
  for (const auto& [file, em] : {std::pair{kStrike10, 10}, std::pair{kStrike14, 14}}) {
    const std::u16string chars = em == 10 ? u"AB\uF6B0" : u"AB\uF6B0\uF6B1\u6C49";
    for (char16_t ch : chars) {
      for (Hinting hinting : kHintings) {
        const std::u16string one(1, ch);
        const WorkBitmap drawn = Draw(Bitmap(file, em, hinting), one, 0, 0, 20, 20);
        EXPECT_TRUE(drawn == Expected(LoadStrike(file, em, one), 0, 0, 20, 20))
            << file << " U+" << std::hex << int(ch) << " " << kHintingNames[int(hinting)];
      }
    }
  }
  FontDescription cjk;  // the window's default face: a CJK face of the test fonts
  cjk.raster.hinting = Hinting::kMono;
  for (int em = 6; em <= 24; ++em) {
    for (double gamma : {1.0, 2.2}) {
      FontDescription latin = DejaVu(em);
      latin.raster.hinting = Hinting::kMono;
      latin.raster.gamma = gamma;
      latin.bold = em % 2 == 0;
      cjk.height = -em;
      cjk.raster.gamma = gamma;
      EXPECT_TRUE(OnlyTwoLevels(Draw(latin, u"AgÅ@%&wq", 0, 0, 160, 40))) << em;
      EXPECT_TRUE(OnlyTwoLevels(Draw(cjk, u"汉字永鬱A", 0, 0, 160, 40))) << em;
    }
  }
}

}  // namespace
}  // namespace tess
