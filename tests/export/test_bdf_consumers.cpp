// BDF read back by its real consumers: FreeType's BDF driver, and bdftopcf (xfonts-utils) whose
// PCF FreeType's PCF driver loads. Each glyph's bitmap, advance and offsets come back.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstdlib>
#include <filesystem>

#include "export/Writers.h"
#include "tests/export/ExportFixture.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { FT_Init_FreeType(&library_); }
  ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

// Every glyph of `font` in `face`: advance, box, offsets and the 1-bit pixels at `threshold`.
void ExpectFaceHolds(FT_Face face, const CollectedFont& font, int threshold, char32_t absent) {
  ASSERT_GT(face->num_fixed_sizes, 0);
  ASSERT_EQ(FT_Select_Size(face, 0), 0);
  EXPECT_EQ(face->available_sizes[0].height, font.ascent + font.descent);
  EXPECT_EQ(face->size->metrics.ascender, font.ascent * 64);
  EXPECT_EQ(face->size->metrics.descender, -font.descent * 64);
  for (const CollectedGlyph& g : font.glyphs) {
    SCOPED_TRACE(CodePointName(g.code));
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(g.code));
    ASSERT_NE(index, 0u);
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0);
    const FT_GlyphSlot slot = face->glyph;
    EXPECT_EQ(slot->advance.x, g.AdvancePixels() * 64);
    const FT_Bitmap& b = slot->bitmap;
    if (g.Empty()) {
      EXPECT_EQ(b.width * b.rows, 0u);
      continue;
    }
    ASSERT_EQ(int(b.width), g.width);
    ASSERT_EQ(int(b.rows), g.height);
    EXPECT_EQ(slot->bitmap_left, g.left);
    EXPECT_EQ(slot->bitmap_top, g.top);
    ASSERT_EQ(b.pixel_mode, FT_PIXEL_MODE_MONO);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const unsigned bit = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1u;
        ASSERT_EQ(bit, QuantizePixel(g.At(x, y), 1, threshold)) << "x " << x << ", y " << y;
      }
  }
  EXPECT_EQ(FT_Get_Char_Index(face, FT_ULong(absent)), 0u);
}

TEST(ExportBdfConsumers, FreeTypeLoadsTheBdf) {
  FreeTypeLibrary ft;
  for (const CollectedFont& font : {testing::SmallFont(), testing::WideFont()}) {
    const std::vector<std::uint8_t> bdf = WriteBdf(font, testing::Options(1)).at(".bdf");
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(ft.get(), bdf.data(), FT_Long(bdf.size()), 0, &face), 0);
    EXPECT_STREQ(FT_Get_Font_Format(face), "BDF");
    ExpectFaceHolds(face, font, kExportDefaultThreshold, 0x22);
    FT_Done_Face(face);
  }
}

TEST(ExportBdfConsumers, BdftopcfAcceptsItAndFreeTypeLoadsThePcf) {
  FreeTypeLibrary ft;
  const CollectedFont font = testing::WideFont();
  ExportOptions options = testing::Options(1);
  options.threshold = 3;
  const fs::path dir = fs::path(::testing::TempDir()) / "export_bdftopcf";
  fs::remove_all(dir);
  fs::create_directories(dir);
  testing::WriteFile((dir / "font.bdf").string(), WriteBdf(font, options).at(".bdf"));
  const std::string cmd = "bdftopcf -o '" + (dir / "font.pcf").string() + "' '" +
                          (dir / "font.bdf").string() + "' 2> '" + (dir / "err.txt").string() +
                          "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::Text(testing::ReadFile((dir / "err.txt").string()));
  EXPECT_TRUE(testing::ReadFile((dir / "err.txt").string()).empty()) << "bdftopcf warned";
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(ft.get(), (dir / "font.pcf").c_str(), 0, &face), 0);
  EXPECT_STREQ(FT_Get_Font_Format(face), "PCF");
  ExpectFaceHolds(face, font, 3, 0x22);
  FT_Done_Face(face);
}

}  // namespace
}  // namespace tess
