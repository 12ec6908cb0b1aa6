// One bit drawn as one bit: an export at one bit per pixel, with no --hinting, holds FreeType's
// monochrome rendering (FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO) of every glyph, pixel for
// pixel and at the same place; thin strokes that a threshold of grey coverage loses (the right
// side of 啊's 口, a full-width vertical bar) stay whole. A glyph FreeType's rendering leaves
// blank (its hinting narrows a thin stroke to nothing, and dropout control leaves out stubs)
// is drawn with stubs included.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>
#include <vector>

#include "inspect/ExportReaders.h"
#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;

using tess::testing::RunResult;
using tess::testing::Slurp;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kNotoCjkSc = 2;  // Noto Sans CJK SC inside the collection

// A glyph's lit pixels cropped to their box, placed as the exported fonts place them.
struct Ink {
  int left = 0, top = 0, width = 0, height = 0;  // top: rows above the baseline
  std::vector<bool> on;                          // width * height, rows from the top
  bool operator==(const Ink&) const = default;
};

// The box of the lit pixels of a w x h image whose top-left pixel stands at (left, top).
template <typename Lit>
Ink Crop(int w, int h, int left, int top, Lit lit) {
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (lit(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  Ink ink;
  if (x1 < 0) return ink;
  ink.left = left + x0;
  ink.top = top - y0;
  ink.width = x1 - x0 + 1;
  ink.height = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) ink.on.push_back(lit(x, y));
  return ink;
}

// FreeType's own monochrome rendering of `code`; with `stubs`, its dropout control including
// stubs.
Ink FreeTypeMono(FT_Face face, char32_t code, bool stubs = false) {
  EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_TARGET_MONO), 0);
  if (stubs) face->glyph->outline.flags |= FT_OUTLINE_INCLUDE_STUBS;
  EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
  const FT_Bitmap& b = face->glyph->bitmap;
  EXPECT_EQ(b.pixel_mode, FT_PIXEL_MODE_MONO);
  return Crop(int(b.width), int(b.rows), face->glyph->bitmap_left, face->glyph->bitmap_top,
              [&b](int x, int y) {
                return (b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8))) != 0;
              });
}

Ink Exported(const tess::inspect::FontFileGlyph& g) {
  return Crop(g.width, g.height, g.left, g.Top(),
              [&g](int x, int y) { return g.grey[std::size_t(y * g.width + x)] != 0; });
}

std::string Text(const Ink& ink) {
  std::string text = std::to_string(ink.width) + "x" + std::to_string(ink.height) + " at (" +
                     std::to_string(ink.left) + ", " + std::to_string(ink.top) + ")\n";
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) text += ink.on[std::size_t(y * ink.width + x)] ? '#' : '.';
    text += '\n';
  }
  return text;
}

class OneBitDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-onebit-XXXXXX";
    dir = mkdtemp(pattern);
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
  }
  void TearDown() override {
    FT_Done_FreeType(library);
    fs::remove_all(dir);
  }
  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }
  std::string dir;
  FT_Library library = nullptr;
};

// Thin strokes at small sizes, Latin and hanzi: the BDF export with no rasteriser option holds
// FreeType's monochrome glyphs; the grey rasteriser, asked for, holds something else (the
// thresholded grey image this default replaced).
TEST_F(OneBitDefaultTest, ExportHoldsFreeTypesMonochromeRendering) {
  for (const char* file : {kDejaVu, kNotoCjk})
    if (!fs::exists(file)) GTEST_SKIP() << file << " is not installed";
  struct Case {
    const char* name;
    const char* file;
    int face;
    int height;
    std::u32string text;
  };
  const Case cases[] = {
      {"啊 at 12", kNotoCjk, kNotoCjkSc, 12, U"\u554A"},
      {"啊 at 16", kNotoCjk, kNotoCjkSc, 16, U"\u554A"},
      {"bars at 16", kNotoCjk, kNotoCjkSc, 16, U"|\uFF5C\u2502"},
      {"dashes at 12", kNotoCjk, kNotoCjkSc, 12, U"\u2504\u250A"},
      {"Latin at 12", kDejaVu, 0, 12, U"Hamburgefonstiv|il1"},
      {"Latin at 16", kDejaVu, 0, 16, U"Hamburgefonstiv|il1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string range;
    for (char32_t code : c.text) {
      char hex[16];
      snprintf(hex, sizeof hex, "%X", unsigned(code));
      range += (range.empty() ? "" : ",") + std::string(hex);
    }
    const std::vector<std::string> args = {
        "export",  "--to", "bdf", "--font-file", c.file, "--face-index", std::to_string(c.face),
        "--height", std::to_string(c.height), "--no-bold", "--range", range};
    std::vector<std::string> plain = args, grey = args;
    plain.insert(plain.end(), {"--out", "plain"});
    grey.insert(grey.end(), {"--hinting", "normal", "--out", "grey"});
    for (const auto& run : {plain, grey}) {
      const RunResult r = Run(run);
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string error;
    const auto font = tess::inspect::ReadBdf(Slurp(dir + "/plain.bdf"), error);
    ASSERT_TRUE(font) << error;
    const auto greyFont = tess::inspect::ReadBdf(Slurp(dir + "/grey.bdf"), error);
    ASSERT_TRUE(greyFont) << error;

    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, c.file, c.face, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(c.height)), 0);
    bool greyDiffers = false;
    for (char32_t code : c.text) {
      SCOPED_TRACE("U+" + std::to_string(unsigned(code)));
      const tess::inspect::FontFileGlyph* g = font->Find(code);
      const tess::inspect::FontFileGlyph* gg = greyFont->Find(code);
      ASSERT_NE(g, nullptr);
      ASSERT_NE(gg, nullptr);
      Ink want = FreeTypeMono(face, code);
      // The dashes are the case of a glyph FreeType leaves blank.
      EXPECT_EQ(want.on.empty(), std::string(c.name) == "dashes at 12");
      if (want.on.empty()) want = FreeTypeMono(face, code, true);
      const Ink got = Exported(*g);
      EXPECT_FALSE(want.on.empty());
      EXPECT_EQ(Text(got), Text(want));
      EXPECT_EQ(g->advance16, int((face->glyph->advance.x + 32) / 64) * 16);
      greyDiffers = greyDiffers || !(Exported(*gg) == want);
    }
    EXPECT_TRUE(greyDiffers) << "the grey rasteriser drew the same pixels";
    FT_Done_Face(face);
  }
}

}  // namespace
