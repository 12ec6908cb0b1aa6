// BDF read back by its real consumers: FreeType's BDF driver, and bdftopcf (xfonts-utils) whose
// PCF FreeType's PCF driver loads. Each glyph's bitmap, advance and offsets come back.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "export/Writers.h"
#include "tests/export/ExportFixture.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

// Owns one FT_Library for the length of a test. Each test declares it before any face, so it is
// destroyed last; if an ASSERT leaves the test early, FT_Done_FreeType also discards the faces
// still open.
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
  // The ASSERTs here return from this helper only, so the caller still reaches its FT_Done_Face. A
  // bitmap font offers fixed strikes instead of outlines: one has to be selected before the size
  // metrics are filled in and glyphs can load.
  ASSERT_GT(face->num_fixed_sizes, 0);
  ASSERT_EQ(FT_Select_Size(face, 0), 0);
  EXPECT_EQ(face->available_sizes[0].height, font.ascent + font.descent);
  // FreeType's metrics are 26.6 fixed point, 64 units a pixel, with the descender negative below
  // the baseline: an ascent of 20 and a descent of 6 read as 1280 and -384.
  EXPECT_EQ(face->size->metrics.ascender, font.ascent * 64);
  EXPECT_EQ(face->size->metrics.descender, -font.descent * 64);
  for (const CollectedGlyph& g : font.glyphs) {
    SCOPED_TRACE(CodePointName(g.code));
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(g.code));
    // Index 0 is FreeType's missing glyph, so a code the face doesn't map stops here instead of
    // comparing the wrong bitmap.
    ASSERT_NE(index, 0u);
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0);
    const FT_GlyphSlot slot = face->glyph;
    EXPECT_EQ(slot->advance.x, g.AdvancePixels() * 64);
    const FT_Bitmap& b = slot->bitmap;
    // A glyph without ink still has its advance checked above. Its bitmap may be zero in either
    // dimension, hence the product, and its offsets are not compared.
    if (g.Empty()) {
      EXPECT_EQ(b.width * b.rows, 0u);
      continue;
    }
    // ASSERT, not EXPECT: the loops below index FreeType's buffer by the collected size, and would
    // read past its end if the bitmap were smaller.
    ASSERT_EQ(int(b.width), g.width);
    ASSERT_EQ(int(b.rows), g.height);
    EXPECT_EQ(slot->bitmap_left, g.left);
    EXPECT_EQ(slot->bitmap_top, g.top);
    ASSERT_EQ(b.pixel_mode, FT_PIXEL_MODE_MONO);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        // Rows are `pitch` bytes apart, eight pixels a byte with the leftmost in the high bit: x =
        // 10 is byte 1, shifted right by 5.
        const unsigned bit = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1u;
        ASSERT_EQ(bit, QuantizePixel(g.At(x, y), 1, threshold)) << "x " << x << ", y " << y;
      }
  }
  EXPECT_EQ(FT_Get_Char_Index(face, FT_ULong(absent)), 0u);
}

TEST(ExportBdfConsumers, FreeTypeLoadsTheBdf) {
  FreeTypeLibrary ft;
  for (const CollectedFont& font : {testing::SmallFont(), testing::WideFont()}) {
    // FT_New_Memory_Face reads from these bytes without copying them, so the vector has to outlive
    // the face.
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
  // The same 3 goes to ExpectFaceHolds below; with another value there, the pixels between the two
  // thresholds would differ.
  options.threshold = 3;
  const fs::path dir = fs::path(::testing::TempDir()) / "export_bdftopcf";
  // Starting from an empty folder keeps a font.pcf of an earlier run from standing in for this
  // one's output.
  fs::remove_all(dir);
  fs::create_directories(dir);
  testing::WriteFile((dir / "font.bdf").string(), WriteBdf(font, options).at(".bdf"));
  const std::string cmd = "bdftopcf -o '" + (dir / "font.pcf").string() + "' '" +
                          (dir / "font.bdf").string() + "' 2> '" + (dir / "err.txt").string() +
                          "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::Text(testing::ReadFile((dir / "err.txt").string()));
  // A zero exit status doesn't rule out warnings, so stderr has to be empty too.
  EXPECT_TRUE(testing::ReadFile((dir / "err.txt").string()).empty()) << "bdftopcf warned";
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(ft.get(), (dir / "font.pcf").c_str(), 0, &face), 0);
  EXPECT_STREQ(FT_Get_Font_Format(face), "PCF");
  ExpectFaceHolds(face, font, 3, 0x22);
  FT_Done_Face(face);
}

// The look the BDF names, read back as X and fontconfig read it: FreeType's BDF driver gives
// the family and style from the properties, fc-query the family, style, spacing and foundry.
TEST(ExportBdfConsumers, FreeTypeAndFontconfigNameTheFontsLook) {
  struct Case {
    const char* name;
    bool bold;
    char slant;
    // In 1/16 pixel: 64 is 4 pixels.
    int advance16;  // 0: the small font's own advances
    bool inkInCell;
    const char* style;    // FreeType's and fontconfig's style
    const char* spacing;  // the SPACING property
    int fcSpacing;        // fontconfig's spacing: 0 proportional, 100 mono, 110 charcell
  };
  // The last two rows differ only in where the ink lies, which alone turns spacing M into C.
  const std::vector<Case> cases = {
      {"regular", false, 'R', 0, false, "Regular", "P", 0},
      {"bold", true, 'R', 0, false, "Bold", "P", 0},
      {"italic face", false, 'I', 0, false, "Italic", "P", 0},
      {"slanted bold", true, 'O', 0, false, "Bold Oblique", "P", 0},
      {"one advance", false, 'R', 64, false, "Regular", "M", 100},
      {"one advance, ink in the cell", false, 'R', 64, true, "Regular", "C", 110},
  };
  FreeTypeLibrary ft;
  const fs::path dir = fs::path(::testing::TempDir()) / "export_bdf_names";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy each time, so one case's advances and offsets don't carry into the next.
    CollectedFont font = testing::SmallFont();
    font.family = "Test Sans-Serif";  // '-' is XLFD's separator: it becomes '_'
    font.style = {"TEST", c.bold, c.slant, 5};
    if (c.advance16 != 0)
      for (CollectedGlyph& g : font.glyphs) g.advance16 = c.advance16;
    if (c.inkInCell)  // j's ink reaches left of its origin; move it inside the cell
      for (CollectedGlyph& g : font.glyphs) g.left = std::max(g.left, 0);
    const std::vector<std::uint8_t> bdf = WriteBdf(font, testing::Options(1)).at(".bdf");
    const std::string text = testing::Text(bdf);
    // The newline before and the quote after pin the whole property line, not a part of another.
    EXPECT_NE(text.find(std::string("\nSPACING \"") + c.spacing + "\"\n"), std::string::npos);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(ft.get(), bdf.data(), FT_Long(bdf.size()), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "Test Sans_Serif");
    EXPECT_STREQ(face->style_name, c.style);
    FT_Done_Face(face);

    // The XLFD name agrees with the properties.
    const std::string xlfd = std::string("FONT -TEST-Test Sans_Serif-") +
                             (c.bold ? "Bold" : "Medium") + "-" + c.slant + "-Normal--8-80-72-72-" +
                             c.spacing + "-";
    EXPECT_NE(text.find(xlfd), std::string::npos) << text.substr(0, 200);

    const fs::path file = dir / (std::string(c.name) + ".bdf");
    testing::WriteFile(file.string(), bdf);
    const fs::path out = dir / "fc-query.txt";
    // Case names hold spaces and a comma, so the shell needs the paths quoted.
    const std::string cmd = "fc-query --format '%{family}|%{style}|%{spacing}|%{foundry}' '" +
                            file.string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Proportional spacing is expected as an empty field, as in "Test Sans_Serif|Bold||TEST".
    EXPECT_EQ(testing::Text(testing::ReadFile(out.string())),
              std::string("Test Sans_Serif|") + c.style + "|" +
                  (c.fcSpacing ? std::to_string(c.fcSpacing) : std::string()) + "|TEST");
  }
}

// mkfontdir lists the font by its XLFD name, as X's font path then offers it.
TEST(ExportBdfConsumers, MkfontdirListsItByItsName) {
  CollectedFont font = testing::SmallFont();
  font.style = {"TEST", true, 'R', 5};
  const fs::path dir = fs::path(::testing::TempDir()) / "export_mkfontdir";
  fs::remove_all(dir);
  fs::create_directories(dir);
  testing::WriteFile((dir / "test8.bdf").string(), WriteBdf(font, testing::Options(1)).at(".bdf"));
  ASSERT_EQ(std::system(("mkfontdir '" + dir.string() + "'").c_str()), 0);
  // The first line counts the fonts in the folder, so nothing else may lie there. mkfontdir
  // lowercases the name; 33 is the average glyph width in tenths of a pixel and follows the small
  // font's glyphs.
  EXPECT_EQ(testing::Text(testing::ReadFile((dir / "fonts.dir").string())),
            "1\ntest8.bdf -test-test sans-bold-r-normal--8-80-72-72-p-33-iso10646-1\n");
}

}  // namespace
}  // namespace tess
