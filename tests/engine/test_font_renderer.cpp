// Text drawing: face resolution, metrics, the ink's placement, clipping, blending, lines,
// fallback faces and font file errors. Runs against the fonts installed on the machine
// (Noto Sans CJK and DejaVu). Expected metrics are read from the font file's own tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/font/FontRenderer.h"

namespace tess {
namespace {

constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0x000000;
constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ---- A minimal reader of the TrueType tables the expected values come from. ----

struct FontTables {
  int unitsPerEm = 0;
  int winAscent = 0;
  int winDescent = 0;
  int strikeoutSize = 0;
  int strikeoutPosition = 0;
  int underlinePosition = 0;
  int underlineThickness = 0;
  // Bounding box of the glyph of 'H' in font units (y up).
  int hXMin = 0, hYMin = 0, hXMax = 0, hYMax = 0;
};

class BigEndian {
 public:
  explicit BigEndian(std::vector<unsigned char> data) : data_(std::move(data)) {}
  std::uint32_t U16(std::size_t at) const {
    if (at + 2 > data_.size()) throw std::out_of_range("font data");
    return std::uint32_t{data_[at]} << 8 | data_[at + 1];
  }
  int S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }
  std::size_t Table(const char tag[5]) const {
    const std::uint32_t count = U16(4);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t record = 12 + 16 * i;
      if (data_.size() >= record + 4 && std::equal(tag, tag + 4, data_.begin() + record))
        return U32(record + 8);
    }
    throw std::runtime_error(std::string("no table ") + tag);
  }

 private:
  std::vector<unsigned char> data_;
};

// Glyph index of `ch` from the Windows Unicode BMP cmap (format 4).
std::uint32_t GlyphIndex(const BigEndian& f, char16_t ch) {
  const std::size_t cmap = f.Table("cmap");
  for (std::uint32_t i = 0; i < f.U16(cmap + 2); ++i) {
    const std::size_t rec = cmap + 4 + 8 * i;
    if (f.U16(rec) != 3 || f.U16(rec + 2) != 1) continue;
    const std::size_t sub = cmap + f.U32(rec + 4);
    if (f.U16(sub) != 4) continue;
    const std::uint32_t segs = f.U16(sub + 6) / 2;
    const std::size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                      ranges = deltas + 2 * segs;
    for (std::uint32_t s = 0; s < segs; ++s) {
      if (ch > f.U16(ends + 2 * s) || ch < f.U16(starts + 2 * s)) continue;
      const std::uint32_t rangeOffset = f.U16(ranges + 2 * s);
      if (rangeOffset == 0) return (ch + f.U16(deltas + 2 * s)) & 0xFFFF;
      const std::size_t at = ranges + 2 * s + rangeOffset + 2 * (ch - f.U16(starts + 2 * s));
      const std::uint32_t g = f.U16(at);
      return g == 0 ? 0 : (g + f.U16(deltas + 2 * s)) & 0xFFFF;
    }
  }
  return 0;
}

std::optional<FontTables> ReadFontTables(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  BigEndian f(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
  FontTables t;
  const std::size_t head = f.Table("head"), os2 = f.Table("OS/2"), post = f.Table("post");
  t.unitsPerEm = static_cast<int>(f.U16(head + 18));
  t.strikeoutSize = f.S16(os2 + 26);
  t.strikeoutPosition = f.S16(os2 + 28);
  t.winAscent = static_cast<int>(f.U16(os2 + 74));
  t.winDescent = static_cast<int>(f.U16(os2 + 76));
  t.underlinePosition = f.S16(post + 8);
  t.underlineThickness = f.S16(post + 10);
  const std::uint32_t glyph = GlyphIndex(f, u'H');
  const bool longLoca = f.S16(head + 50) != 0;
  const std::size_t loca = f.Table("loca");
  const std::size_t offset = longLoca ? f.U32(loca + 4 * glyph) : 2 * f.U16(loca + 2 * glyph);
  const std::size_t glyf = f.Table("glyf") + offset;
  t.hXMin = f.S16(glyf + 2);
  t.hYMin = f.S16(glyf + 4);
  t.hXMax = f.S16(glyf + 6);
  t.hYMax = f.S16(glyf + 8);
  return t;
}

// Font units to pixels at `ppem`, rounded to nearest.
int Scale(int units, int ppem, int unitsPerEm) {
  const double v = static_cast<double>(units) * ppem / unitsPerEm;
  return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}

// ---- Bitmap helpers. ----

struct InkBox {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < 0; }
};

InkBox InkOf(const WorkBitmap& bmp, ColorValue back) {
  InkBox box;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      if (bmp.Pixel(x, y) == back) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

int CountInk(const WorkBitmap& bmp, ColorValue back) {
  int n = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) n += bmp.Pixel(x, y) != back;
  return n;
}

int Channel(ColorValue c, int shift) {
  return static_cast<int>(c >> shift & 0xFF);
}

FontDescription DejaVuFile(int height = -40) {
  FontDescription font;
  font.fontFile = kDejaVuSansFile;
  font.height = height;
  font.bold = false;
  font.charset = Charset::Ansi;
  return font;
}

FontDescription DejaVuByName() {
  FontDescription font;
  font.face = "DejaVu Sans";
  font.bold = false;
  font.charset = Charset::Ansi;
  return font;
}

class FontRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "DejaVu Sans is not installed";
  }

  // `text` drawn in `color` on a `w` x `h` cell of `back` at (x, y).
  WorkBitmap Draw(const FontDescription& font, std::u16string_view text, int x, int y, int w = 64,
                  int h = 64, ColorValue color = kWhite, ColorValue back = kBlack) {
    WorkBitmap bmp(w, h);
    bmp.Fill(back);
    renderer_.DrawText(bmp, font, color, x, y, text);
    return bmp;
  }

  FontRenderer renderer_;
};

// ---- Resolution. ----

TEST_F(FontRendererTest, DefaultDescriptionResolvesToNotoSansCjkScBold) {
  const ResolvedFace face = renderer_.Resolve(FontDescription{});
  EXPECT_EQ(face.family, "Noto Sans CJK SC");
  EXPECT_EQ(face.style, "Bold");
  EXPECT_NE(face.file.find("NotoSansCJK-Bold"), std::string::npos) << face.file;
  EXPECT_FALSE(face.syntheticBold);
  EXPECT_FALSE(face.syntheticItalic);
  EXPECT_EQ(renderer_.Metrics(FontDescription{}).pixelsPerEm, 29);
}

struct StyleCase {
  const char* name;
  FontDescription font;
  const char* style;  // expected style name
  bool syntheticBold;
  bool syntheticItalic;
};

TEST_F(FontRendererTest, StylesTheFaceLacksAreSynthesised) {
  FontDescription dejaVuBold = DejaVuByName();
  dejaVuBold.bold = true;
  FontDescription cjkItalic;  // Noto Sans CJK has no italic: fontconfig slants it
  cjkItalic.face = "Noto Sans CJK SC";
  cjkItalic.bold = false;
  cjkItalic.italic = true;
  FontDescription fileBold = DejaVuFile();
  fileBold.bold = true;
  FontDescription fileItalic = DejaVuFile();
  fileItalic.italic = true;
  const StyleCase cases[] = {
      {"installed bold face", dejaVuBold, "Bold", false, false},
      {"upright face slanted", cjkItalic, "Regular", false, true},
      {"file emboldened", fileBold, "Book", true, false},
      {"file slanted", fileItalic, "Book", false, true},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedFace face = renderer_.Resolve(c.font);
    EXPECT_EQ(face.style, c.style);
    EXPECT_EQ(face.syntheticBold, c.syntheticBold);
    EXPECT_EQ(face.syntheticItalic, c.syntheticItalic);
  }
}

TEST_F(FontRendererTest, SynthesisedStylesChangeTheInk) {
  const FontDescription regular = DejaVuFile();
  FontDescription bold = regular;
  bold.bold = true;
  FontDescription italic = regular;
  italic.italic = true;
  const WorkBitmap plain = Draw(regular, u"l", 10, 5);
  EXPECT_GT(CountInk(Draw(bold, u"l", 10, 5), kBlack), CountInk(plain, kBlack) * 5 / 4);

  // The upright stem of 'l' leans to the right when slanted: its top moves right of its foot.
  auto inkCentre = [](const WorkBitmap& bmp, int row) {
    int sum = 0, n = 0;
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.Pixel(x, row) != kBlack) sum += x, ++n;
    return n ? static_cast<double>(sum) / n : -1.0;
  };
  const WorkBitmap slanted = Draw(italic, u"l", 10, 5);
  const InkBox box = InkOf(slanted, kBlack);
  ASSERT_FALSE(box.Empty());
  EXPECT_GT(inkCentre(slanted, box.top + 1) - inkCentre(slanted, box.bottom - 1), 3.0);
  const InkBox upright = InkOf(plain, kBlack);
  EXPECT_NEAR(inkCentre(plain, upright.top + 1), inkCentre(plain, upright.bottom - 1), 0.5);
}

TEST_F(FontRendererTest, UnknownFaceNameResolvesToAnInstalledFace) {
  FontDescription font;
  font.face = "No Such Face Anywhere 1234";
  ResolvedFace face;
  ASSERT_NO_THROW(face = renderer_.Resolve(font));
  EXPECT_FALSE(face.family.empty());
  EXPECT_TRUE(std::filesystem::exists(face.file)) << face.file;
  EXPECT_FALSE(InkOf(Draw(font, u"A\u6C49", 0, 0), kBlack).Empty());
}

TEST_F(FontRendererTest, FontFileThatCannotBeUsedThrowsNamingTheFile) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("tess_font_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  std::filesystem::create_directories(dir);
  const std::string textFile = (dir / "notafont.ttf").string();
  std::ofstream(textFile) << "This is plain text, not a font.\n";
  const std::string missing = (dir / "missing.ttf").string();
  FontDescription badIndex = DejaVuFile();
  badIndex.faceIndex = 7;  // a single-face file

  for (const FontDescription& font : {[&] {
                                        auto f = DejaVuFile();
                                        f.fontFile = textFile;
                                        return f;
                                      }(),
                                      [&] {
                                        auto f = DejaVuFile();
                                        f.fontFile = missing;
                                        return f;
                                      }(),
                                      badIndex}) {
    SCOPED_TRACE(font.fontFile);
    try {
      renderer_.Resolve(font);
      ADD_FAILURE() << "no FontError";
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find("'" + font.fontFile + "'"), std::string::npos)
          << e.what();
    }
    // Drawing and measuring report the same error, every time, and leave the cell alone.
    WorkBitmap bmp(8, 8);
    bmp.Fill(kBlack);
    EXPECT_THROW(renderer_.DrawText(bmp, font, kWhite, 0, 0, u"A"), FontError);
    EXPECT_THROW(renderer_.Metrics(font), FontError);
    EXPECT_EQ(CountInk(bmp, kBlack), 0);
  }
  std::filesystem::remove_all(dir);
}

// ---- Metrics and placement. ----

TEST_F(FontRendererTest, MetricsFollowTheFontTables) {
  const auto tables = ReadFontTables(kDejaVuSansFile);
  ASSERT_TRUE(tables);
  const int cellUnits = tables->winAscent + tables->winDescent;
  struct Case {
    int height;
    int ppem;
  };
  const Case cases[] = {
      {-40, 40},
      {-29, 29},
      {0, 12},
      // A positive height is the whole cell: the em is that share of winAscent + winDescent.
      {50, Scale(50, tables->unitsPerEm, cellUnits)},
      {16, Scale(16, tables->unitsPerEm, cellUnits)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const FontMetrics m = renderer_.Metrics(DejaVuFile(c.height));
    EXPECT_EQ(m.pixelsPerEm, c.ppem);
    EXPECT_EQ(m.ascent, Scale(tables->winAscent, c.ppem, tables->unitsPerEm));
    EXPECT_EQ(m.descent, Scale(tables->winDescent, c.ppem, tables->unitsPerEm));
  }
  // Found by name, the same face has the same metrics.
  FontDescription byName = DejaVuByName();
  byName.height = -40;
  ASSERT_EQ(renderer_.Resolve(byName).family, "DejaVu Sans");
  EXPECT_EQ(renderer_.Metrics(byName).ascent, renderer_.Metrics(DejaVuFile(-40)).ascent);
}

TEST_F(FontRendererTest, InkStandsOnTheBaselineAscentBelowTheCellTop) {
  const auto tables = ReadFontTables(kDejaVuSansFile);
  ASSERT_TRUE(tables);
  ASSERT_EQ(tables->hYMin, 0);  // 'H' stands on the baseline
  struct Case {
    int ppem, x, y;
  };
  for (const Case& c : {Case{40, 5, 3}, Case{29, 0, 0}, Case{17, 11, 20}}) {
    SCOPED_TRACE(c.ppem);
    const int upem = tables->unitsPerEm;
    const int baseline = c.y + Scale(tables->winAscent, c.ppem, upem);
    const InkBox ink = InkOf(Draw(DejaVuFile(-c.ppem), u"H", c.x, c.y), kBlack);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.bottom, baseline - 1, 1);
    EXPECT_NEAR(ink.top, baseline - Scale(tables->hYMax, c.ppem, upem), 1);
    EXPECT_NEAR(ink.left, c.x + Scale(tables->hXMin, c.ppem, upem), 1);
    EXPECT_NEAR(ink.right, c.x + Scale(tables->hXMax, c.ppem, upem) - 1, 1);
  }
}

TEST_F(FontRendererTest, CharactersAdvanceLeftToRight) {
  const FontDescription font = DejaVuFile();
  const WorkBitmap one = Draw(font, u"H", 2, 2, 96, 64);
  const WorkBitmap two = Draw(font, u"HH", 2, 2, 96, 64);
  const InkBox ink = InkOf(one, kBlack);
  // The second H is the first one moved right by the advance: find that shift.
  int found = 0;
  for (int shift = ink.right - ink.left + 1; shift < 64 && found == 0; ++shift) {
    bool match = true;
    for (int y = 0; y < 64 && match; ++y) {
      for (int x = 0; x < 96 && match; ++x) {
        const ColorValue first = one.Pixel(x, y);
        const ColorValue second = x >= shift ? one.Pixel(x - shift, y) : kBlack;
        match = two.Pixel(x, y) == (first != kBlack ? first : second);
      }
    }
    if (match) found = shift;
  }
  const auto tables = ReadFontTables(kDejaVuSansFile);
  ASSERT_TRUE(tables);
  EXPECT_GT(found, 0);
  // The advance of 'H' is its ink plus both side bearings, close to the ink box's right edge.
  EXPECT_GE(found, Scale(tables->hXMax, 40, tables->unitsPerEm) - 1);
  EXPECT_LE(found, Scale(tables->hXMax + tables->hXMin, 40, tables->unitsPerEm) + 2);
}

// ---- Clipping. ----

TEST_F(FontRendererTest, OffsetsMoveTheTextAndCutWhatFallsOutside) {
  const FontDescription font = DejaVuFile(-29);
  const WorkBitmap base = Draw(font, u"Hg", 0, 0, 48, 40);
  ASSERT_FALSE(InkOf(base, kBlack).Empty());
  struct Shift {
    int dx, dy;
  };
  for (const Shift s : {Shift{0, -4}, Shift{-3, 0}, Shift{-5, -7}, Shift{6, 3}, Shift{-20, -25}}) {
    SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
    const WorkBitmap moved = Draw(font, u"Hg", s.dx, s.dy, 48, 40);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 48; ++x) {
        const int sx = x - s.dx, sy = y - s.dy;
        const ColorValue expected =
            (sx >= 0 && sx < 48 && sy >= 0 && sy < 40) ? base.Pixel(sx, sy) : kBlack;
        ASSERT_EQ(moved.Pixel(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
  // Offset -4 loses the top four rows of the cell: the ink starts four rows higher, but
  // none of it wraps to the bottom.
  const InkBox up = InkOf(Draw(font, u"H", 0, -4, 48, 40), kBlack);
  EXPECT_EQ(up.top, InkOf(base, kBlack).top - 4);
}

TEST_F(FontRendererTest, FarAwayTextDrawsNothing) {
  FontDescription lined = DejaVuFile(-29);
  lined.underline = true;
  lined.strikeOut = true;
  struct Offset {
    int x, y;
  };
  const std::u16string longText(200, u'W');
  for (const Offset o : {Offset{INT_MIN, INT_MIN}, Offset{INT_MAX, INT_MAX}, Offset{INT_MAX, 0},
                         Offset{0, INT_MIN}, Offset{INT_MIN, 0}, Offset{0, INT_MAX},
                         Offset{-1000000, 5}, Offset{INT_MAX - 100, 2}, Offset{3, -60}}) {
    SCOPED_TRACE(testing::Message() << o.x << "," << o.y);
    EXPECT_EQ(CountInk(Draw(lined, longText, o.x, o.y, 32, 32), kBlack), 0);
  }
  // Text starting far left that is long enough reaches the cell: the pen does not wrap.
  EXPECT_GT(CountInk(Draw(DejaVuFile(-29), longText, -2000, 0, 32, 32), kBlack), 0);
}

TEST_F(FontRendererTest, LargeGlyphsAreDrawnWholeAndExtremeHeightsAreSafe) {
  // A glyph far larger than any cell is rasterised piecewise; no row may go missing or
  // move at the seams, wherever they fall.
  const FontDescription huge = DejaVuFile(-2400);
  const WorkBitmap base = Draw(huge, u"H", 0, 0, 1800, 2400);
  const InkBox ink = InkOf(base, kBlack);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GT(ink.bottom - ink.top, 1700);
  const int stem = ink.left + 40;
  for (int y = ink.top + 1; y < ink.bottom; ++y) ASSERT_EQ(base.Pixel(stem, y), kWhite) << y;
  // Moved up so that the top of the H is cut off: the pieces start elsewhere in the glyph.
  const int up = ink.top + 333;
  const WorkBitmap moved = Draw(huge, u"H", 0, -up, 1800, 2400);
  for (int y = 0; y + up < 2400; ++y)
    for (int x = 0; x < 1800; ++x)
      ASSERT_EQ(moved.Pixel(x, y), base.Pixel(x, y + up)) << x << "," << y;

  for (int height : {INT_MIN, INT_MAX, 1, -1}) {
    SCOPED_TRACE(height);
    FontMetrics m;
    ASSERT_NO_THROW(m = renderer_.Metrics(DejaVuFile(height)));
    EXPECT_GE(m.pixelsPerEm, 1);
    WorkBitmap cell(16, 16);
    cell.Fill(kBlack);
    EXPECT_NO_THROW(renderer_.DrawText(cell, DejaVuFile(height), kWhite, 0, 0, u"H\u6C49"));
  }
}

TEST_F(FontRendererTest, EmptyCellsAndEmptyTextDrawNothing) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 32}, std::pair{32, 0}}) {
    WorkBitmap bmp(w, h);
    renderer_.DrawText(bmp, FontDescription{}, kWhite, 0, 0, u"\u6C49H");
    EXPECT_EQ(bmp.Width(), w);
    EXPECT_EQ(bmp.Height(), h);
  }
  EXPECT_EQ(CountInk(Draw(DejaVuFile(), u"", 0, 0), kBlack), 0);
  EXPECT_EQ(CountInk(Draw(DejaVuFile(), u" ", 0, 0), kBlack), 0);
}

// ---- Smoothing and colour. ----

TEST_F(FontRendererTest, EdgesAreSmoothedInGrey) {
  const WorkBitmap bmp = Draw(FontDescription{}, u"\u6C49", 1, -4, 32, 32);
  int grey = 0, full = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const ColorValue c = bmp.Pixel(x, y);
      EXPECT_TRUE(Channel(c, 0) == Channel(c, 8) && Channel(c, 8) == Channel(c, 16)) << c;
      grey += c != kBlack && c != kWhite;
      full += c == kWhite;
    }
  }
  EXPECT_GT(grey, 0);
  EXPECT_GT(full, 0);
}

TEST_F(FontRendererTest, ColourIsBlendedChannelByChannel) {
  const FontDescription font = DejaVuFile(-29);
  // White on black gives the coverage of every pixel in each channel.
  const WorkBitmap coverage = Draw(font, u"@g", 0, 0, 48, 40);
  struct Case {
    ColorValue color, back;
  };
  for (const Case c : {Case{0x0000FF, 0xFF0000}, Case{0x336699, 0x1020CC}, Case{0x00FF00, 0xFFFFFF},
                       Case{0x123456, 0x123456}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.color << " on " << c.back);
    const WorkBitmap bmp = Draw(font, u"@g", 0, 0, 48, 40, c.color, c.back);
    int mixed = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 48; ++x) {
        const int a = Channel(coverage.Pixel(x, y), 0);
        ColorValue expected = 0;
        for (int shift : {0, 8, 16}) {
          const int d = Channel(c.back, shift), s = Channel(c.color, shift);
          const double v = d + (s - d) * a / 255.0;
          expected |= static_cast<ColorValue>(v + 0.5) << shift;
        }
        ASSERT_EQ(bmp.Pixel(x, y), expected) << "at " << x << "," << y << " coverage " << a;
        mixed += a > 0 && a < 255;
      }
    }
    EXPECT_GT(mixed, 0);
  }
  // Red on blue: the edge pixels hold both, and nothing else.
  const WorkBitmap redOnBlue = Draw(font, u"@", 0, 0, 48, 40, 0x0000FF, 0xFF0000);
  bool both = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 48; ++x) {
      const ColorValue p = redOnBlue.Pixel(x, y);
      EXPECT_EQ(Channel(p, 8), 0);
      EXPECT_EQ(Channel(p, 0) + Channel(p, 16), 255);
      both = both || (Channel(p, 0) > 0 && Channel(p, 16) > 0);
    }
  }
  EXPECT_TRUE(both);
}

TEST_F(FontRendererTest, TextIsBlendedOverThePixelsAlreadyThere) {
  const FontDescription font = DejaVuFile(-29);
  WorkBitmap twice = Draw(font, u"o", 0, 0, 32, 40, 0x808080, kBlack);
  const WorkBitmap once = twice;
  renderer_.DrawText(twice, font, 0x808080, 0, 0, u"o");
  // Where the first pass left a partly covered pixel the second pass darkens it further
  // towards the colour; untouched pixels stay black.
  int deeper = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_GE(Channel(twice.Pixel(x, y), 0), Channel(once.Pixel(x, y), 0));
      deeper += Channel(twice.Pixel(x, y), 0) > Channel(once.Pixel(x, y), 0);
      if (once.Pixel(x, y) == kBlack) {
        EXPECT_EQ(twice.Pixel(x, y), kBlack);
      }
    }
  }
  EXPECT_GT(deeper, 0);
}

// ---- Underline and strike-out. ----

TEST_F(FontRendererTest, UnderlineAndStrikeOutFollowTheFontTables) {
  const auto tables = ReadFontTables(kDejaVuSansFile);
  ASSERT_TRUE(tables);
  const int ppem = 40, x = 3, y = 2, upem = tables->unitsPerEm;
  const int baseline = y + Scale(tables->winAscent, ppem, upem);
  struct Case {
    const char* name;
    bool underline;
    int top, thickness;
  };
  const Case cases[] = {
      {"underline", true, baseline - Scale(tables->underlinePosition, ppem, upem),
       std::max(1, Scale(tables->underlineThickness, ppem, upem))},
      {"strike-out", false, baseline - Scale(tables->strikeoutPosition, ppem, upem),
       std::max(1, Scale(tables->strikeoutSize, ppem, upem))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontDescription font = DejaVuFile(-ppem);
    font.underline = c.underline;
    font.strikeOut = !c.underline;
    // A space has an advance but no ink: whatever is drawn is the line.
    const InkBox one = InkOf(Draw(font, u" ", x, y, 64, 64, kWhite, kBlack), kBlack);
    ASSERT_FALSE(one.Empty());
    EXPECT_EQ(one.top, c.top);
    EXPECT_EQ(one.bottom - one.top + 1, c.thickness);
    EXPECT_EQ(one.left, x);
    // The line spans the text's advance: two spaces, twice as long.
    const InkBox two = InkOf(Draw(font, u"  ", x, y, 64, 64, kWhite, kBlack), kBlack);
    EXPECT_EQ(two.right - two.left + 1, 2 * (one.right - one.left + 1));
    if (c.underline) {
      EXPECT_GE(one.top, baseline);  // below the baseline
    } else {
      EXPECT_LT(one.bottom, baseline);  // between the baseline and the cap height
      EXPECT_GT(one.top, baseline - Scale(tables->hYMax, ppem, upem));
    }
    // Drawn with text, the line adds ink to the glyph in the same rows.
    FontDescription plain = font;
    plain.underline = plain.strikeOut = false;
    const WorkBitmap withLine = Draw(font, u"H", x, y);
    const WorkBitmap without = Draw(plain, u"H", x, y);
    EXPECT_GT(CountInk(withLine, kBlack), CountInk(without, kBlack));
    for (int row = 0; row < 64; ++row) {
      if (row >= c.top && row < c.top + c.thickness) continue;
      for (int col = 0; col < 64; ++col)
        ASSERT_EQ(withLine.Pixel(col, row), without.Pixel(col, row)) << col << "," << row;
    }
  }
}

// ---- Characters the face lacks. ----

TEST_F(FontRendererTest, CharactersTheFaceLacksComeFromAnotherFace) {
  const FontDescription latin = DejaVuByName();
  ASSERT_EQ(renderer_.Resolve(latin).family, "DejaVu Sans");
  // U+10FFFD (private use, plane 16) is in no installed face: it draws DejaVu's .notdef.
  const WorkBitmap notdef = Draw(latin, u"\U0010FFFD", 0, 0, 48, 48);
  const WorkBitmap han = Draw(latin, u"\u6C49", 0, 0, 48, 48);
  ASSERT_FALSE(InkOf(han, kBlack).Empty());
  EXPECT_FALSE(han == notdef);
  // The fallback glyph is the one the CJK face draws at the same size and baseline.
  FontDescription cjkFile = latin;
  cjkFile.fontFile = renderer_.Resolve(FontDescription{}).file;
  cjkFile.faceIndex = renderer_.Resolve(FontDescription{}).index;
  const InkBox fromCjk = InkOf(Draw(cjkFile, u"\u6C49", 0, 0, 48, 48), kBlack);
  const InkBox fromFallback = InkOf(han, kBlack);
  EXPECT_NEAR(fromFallback.bottom - fromFallback.top, fromCjk.bottom - fromCjk.top, 2);
  const FontMetrics latinMetrics = renderer_.Metrics(latin);
  EXPECT_LE(fromFallback.bottom, latinMetrics.ascent + latinMetrics.descent);
  EXPECT_GE(fromFallback.bottom, latinMetrics.ascent - 1);  // stands on the Latin baseline
  // Drawing it again (from the cache) gives the same pixels.
  EXPECT_TRUE(han == Draw(latin, u"\u6C49", 0, 0, 48, 48));
}

TEST_F(FontRendererTest, SurrogatePairsAreOneCharacterAndLoneOnesDrawNotdef) {
  const FontDescription latin = DejaVuFile(-29);
  const WorkBitmap pair = Draw(latin, u"\U0010FFFD", 0, 0, 64, 40);
  const WorkBitmap lone = Draw(latin, u"\xDBFF", 0, 0, 64, 40);
  const WorkBitmap loneLow = Draw(latin, u"\xDC00", 0, 0, 64, 40);
  ASSERT_FALSE(InkOf(lone, kBlack).Empty());
  EXPECT_TRUE(pair == lone);
  EXPECT_TRUE(loneLow == lone);
  // Two lone high surrogates are two characters: two boxes.
  const WorkBitmap twoLone = Draw(latin, u"\xDBFF\xDBFF", 0, 0, 64, 40);
  EXPECT_GT(InkOf(twoLone, kBlack).right, InkOf(lone, kBlack).right + 5);
  // A supplementary character the faces have is drawn, not boxed.
  const WorkBitmap math = Draw(DejaVuByName(), u"\U0001D400", 0, 0, 64, 40);  // bold A
  EXPECT_FALSE(InkOf(math, kBlack).Empty());
  EXPECT_FALSE(math == Draw(DejaVuByName(), u"\U0010FFFD", 0, 0, 64, 40));
}

// A glyph drawn alone is the same ink DrawText puts into a cell, cropped: every pixel of its
// box equals the cell's pixel at the box's place from the origin on the baseline, and the
// cell holds no ink outside it. Covers a descender, a glyph left of its origin and a space.
TEST_F(FontRendererTest, GlyphImageIsTheInkDrawTextDrawsCroppedToIt) {
  FontRenderer renderer;
  const FontDescription font = DejaVuFile(-29);
  const int ascent = renderer.Metrics(font).ascent;
  for (char32_t cp : {U'g', U'j', U'A', U' ', U'\u00C5'}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(cp));
    const GlyphImage image = renderer.DrawGlyphImage(font, cp);
    EXPECT_EQ(image.source.use, FaceUse::kPrimary);
    const std::u16string text(1, static_cast<char16_t>(cp));
    const int ox = 20, oy = 10;  // the cell's text position: origin at (ox, oy + ascent)
    const WorkBitmap cell = Draw(font, text, ox, oy, 80, 80);
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
    if (cp == U' ') {
      EXPECT_EQ(image.width, 0);
      EXPECT_GT(image.advance16, 0);
    }
    int inkInBox = 0;
    for (int y = 0; y < cell.Height(); ++y)
      for (int x = 0; x < cell.Width(); ++x) {
        const int bx = x - ox - image.left;
        const int by = y - (oy + ascent - image.top);
        const bool inBox = bx >= 0 && by >= 0 && bx < image.width && by < image.height;
        const int drawn = Channel(cell.Pixel(x, y), 0);
        if (!inBox) {
          EXPECT_EQ(drawn, 0) << x << "," << y;
          continue;
        }
        EXPECT_EQ(drawn, image.pixels[static_cast<std::size_t>(by) * image.width + bx])
            << x << "," << y;
        inkInBox += drawn != 0;
      }
    if (image.width > 0) {
      EXPECT_GT(inkInBox, 0);
    }
  }
  // A character no installed face has comes back without ink or advance.
  const GlyphImage none = renderer.DrawGlyphImage(font, 0x10FFFD);
  EXPECT_EQ(none.source.use, FaceUse::kMissing);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(none.advance16, 0);
}

}  // namespace
}  // namespace tess
