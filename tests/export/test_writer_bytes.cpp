// Each writer's bytes for the small font (ExportFixture.h), worked out by hand.
#include <gtest/gtest.h>

#include "export/ExportCommon.h"
#include "export/Writers.h"
#include "inspect/ExportReaders.h"
#include "tests/export/ExportFixture.h"

namespace tess {
namespace {

using testing::Options;
using testing::SmallFont;
using testing::Text;

TEST(ExportQuantize, GreyToBitsTable) {
  struct Case { std::uint8_t grey; int bpp; int threshold; unsigned want; };
  const Case cases[] = {
      {255, 1, 8, 1}, {128, 1, 8, 1}, {127, 1, 8, 0}, {17, 1, 1, 1}, {15, 1, 1, 0},
      {255, 2, 8, 3}, {64, 2, 8, 1}, {63, 2, 8, 0},
      {255, 4, 8, 15}, {128, 4, 8, 8}, {17, 4, 8, 1}, {16, 4, 8, 1}, {15, 4, 8, 0},
      {200, 8, 8, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuantizePixel(c.grey, c.bpp, c.threshold), c.want)
        << int(c.grey) << " at " << c.bpp << " bit(s), threshold " << c.threshold;
}

TEST(ExportBits, PackedLevelsAfterAnyBitOffset) {
  // Hand-worked: the prefix bits 101, then 0xFF, 0x10, 0x80 at 4 bits (1111 0001 1000):
  // 1011 1110 | 0011 000(0) = BE 30, the last byte padded with a zero bit.
  {
    std::vector<std::uint8_t> out;
    exportdetail::MsbBitWriter bits(out);
    bits.Put(0b101, 3);
    const std::uint8_t grey[] = {0xFF, 0x10, 0x80};
    std::uint8_t packed[2] = {};
    exportdetail::PackLevels(grey, 3, 4, kExportDefaultThreshold, packed);
    EXPECT_EQ(packed[0], 0xF1);  // 1111 0001
    EXPECT_EQ(packed[1], 0x80);  // 1000 (0000)
    bits.PutBits(packed, 12);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0xBE, 0x30}));
    EXPECT_EQ(bits.BitCount(), 15u);
    // The next bit goes to the free low bit of 0x30.
    bits.Put(1, 1);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0xBE, 0x31}));
  }
  // Every bit depth, threshold, prefix length and count against writing each level alone.
  struct Case { int bpp; int threshold; };
  const Case cases[] = {{1, 8}, {1, 3}, {2, 8}, {4, 8}, {8, 8}};
  std::vector<std::uint8_t> grey(37);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i * 97 + 13);
  for (const Case& c : cases)
    for (int prefix = 0; prefix < 8; ++prefix)
      for (std::size_t n : {1, 3, 8, 9, 17, 37}) {
        SCOPED_TRACE(std::to_string(c.bpp) + " bpp, threshold " + std::to_string(c.threshold) +
                     ", prefix " + std::to_string(prefix) + ", " + std::to_string(n) + " pixels");
        std::vector<std::uint8_t> want, got;
        exportdetail::MsbBitWriter model(want), bits(got);
        model.Put(0x5A >> (8 - prefix), prefix);
        bits.Put(0x5A >> (8 - prefix), prefix);
        for (std::size_t i = 0; i < n; ++i)
          model.Put(QuantizePixel(grey[i], c.bpp, c.threshold), c.bpp);
        std::vector<std::uint8_t> packed((n * c.bpp + 7) / 8);
        exportdetail::PackLevels(grey.data(), n, c.bpp, c.threshold, packed.data());
        bits.PutBits(packed.data(), n * c.bpp);
        EXPECT_EQ(got, want);
        EXPECT_EQ(bits.BitCount(), model.BitCount());
        model.Put(0b11, 2);  // both go on from the same bit
        bits.Put(0b11, 2);
        EXPECT_EQ(got, want);
      }
}

TEST(ExportBdf, SmallFontText) {
  const std::string bdf = Text(WriteBdf(SmallFont(), Options(1)).at(".bdf"));
  // Union box: x from -1 ('j') to 3 ('#', 'j'), y from -2 ('j') to 5 ('!'). Average advance
  // (3 + 3 + 4 + 3) / 4 = 3.25 px = 33 decipixels. SWIDTH = advance * 1000 / 8. No foundry,
  // upright, not bold, proportional: the XLFD name's fields are the properties'.
  const std::string want =
      "STARTFONT 2.1\n"
      "COMMENT Test Sans 8 px, 4 glyphs\n"
      "FONT --Test Sans-Medium-R-Normal--8-80-72-72-P-33-ISO10646-1\n"
      "SIZE 8 72 72\n"
      "FONTBOUNDINGBOX 4 7 -1 -2\n"
      "STARTPROPERTIES 17\n"
      "FOUNDRY \"\"\n"
      "FAMILY_NAME \"Test Sans\"\n"
      "WEIGHT_NAME \"Medium\"\n"
      "SLANT \"R\"\n"
      "SETWIDTH_NAME \"Normal\"\n"
      "ADD_STYLE_NAME \"\"\n"
      "PIXEL_SIZE 8\n"
      "POINT_SIZE 80\n"
      "RESOLUTION_X 72\n"
      "RESOLUTION_Y 72\n"
      "SPACING \"P\"\n"
      "AVERAGE_WIDTH 33\n"
      "CHARSET_REGISTRY \"ISO10646\"\n"
      "CHARSET_ENCODING \"1\"\n"
      "FONT_ASCENT 6\n"
      "FONT_DESCENT 2\n"
      "DEFAULT_CHAR 32\n"
      "ENDPROPERTIES\n"
      "CHARS 4\n"
      "STARTCHAR uni0020\nENCODING 32\nSWIDTH 375 0\nDWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
      // '!': one column, rows 1 1 1 0 1, each padded to a byte from the left.
      "STARTCHAR uni0021\nENCODING 33\nSWIDTH 375 0\nDWIDTH 3 0\nBBX 1 5 1 0\nBITMAP\n"
      "80\n80\n80\n00\n80\nENDCHAR\n"
      // '#': rows 110 and 010 (17 and 64 are below the threshold); bottom 3 - 2 = 1.
      "STARTCHAR uni0023\nENCODING 35\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 3 2 0 1\nBITMAP\n"
      "C0\n40\nENDCHAR\n"
      // 'j': rows 001 001 001 110; left -1, bottom 2 - 4 = -2.
      "STARTCHAR uni006A\nENCODING 106\nSWIDTH 375 0\nDWIDTH 3 0\nBBX 3 4 -1 -2\nBITMAP\n"
      "20\n20\n20\nC0\nENDCHAR\n"
      "ENDFONT\n";
  EXPECT_EQ(bdf, want);
}

// SWIDTH is the advance in 1/1000 em, rounded to the nearest: 7 px at 16 px is 437.5 -> 438.
TEST(ExportBdf, SwidthRoundsToNearest) {
  struct Case { int pixelSize; int advance; int swidth; };
  const Case cases[] = {
      {16, 7, 438},  // 437.5 rounds up
      {12, 5, 417},  // 416.67
      {12, 7, 583},  // 583.33 rounds down
      {16, 8, 500},  // exact
      {16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.advance) + " px at " + std::to_string(c.pixelSize) + " px");
    CollectedFont font = SmallFont();
    font.pixelSize = c.pixelSize;
    font.glyphs = {testing::MakeGlyph(0x41, c.advance * 16, 0, 1, 1, 1, {255})};
    const std::string bdf = Text(WriteBdf(font, Options(1)).at(".bdf"));
    EXPECT_NE(bdf.find("ENCODING 65\nSWIDTH " + std::to_string(c.swidth) + " 0\nDWIDTH " +
                       std::to_string(c.advance) + " 0\n"),
              std::string::npos)
        << bdf;
  }
}

// DEFAULT_CHAR is U+FFFD, '?' or the space, the first of them the font holds, else its first
// glyph: always a code the font holds, as the reader checks.
TEST(ExportBdf, DefaultCharIsACodeTheFontHolds) {
  struct Case { std::vector<char32_t> codes; unsigned defaultChar; };
  const Case cases[] = {
      {{0x20, 0x3F, 0x41, 0xFFFD}, 0xFFFD},
      {{0x20, 0x3F, 0x41}, 0x3F},
      {{0x20, 0x41, 0x4E00}, 0x20},
      {{0x41, 0x42}, 0x41},
      {{0x4E00, 0x1F600}, 0x4E00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("default " + std::to_string(c.defaultChar));
    CollectedFont font = SmallFont();
    font.glyphs.clear();
    for (char32_t code : c.codes)
      font.glyphs.push_back(testing::MakeGlyph(code, 64, 0, 1, 1, 1, {255}));
    const std::string bdf = Text(WriteBdf(font, Options(1)).at(".bdf"));
    EXPECT_NE(bdf.find("\nDEFAULT_CHAR " + std::to_string(c.defaultChar) + "\n"),
              std::string::npos)
        << bdf;
    std::string error;
    const auto read = inspect::ReadBdf(bdf, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->findings.empty()) << read->findings.front();
  }
}

TEST(ExportGfx, SmallFontArrays) {
  const std::string h = Text(WriteGfx(SmallFont(), Options(1)).at(".h"));
  // Bitmaps, one bit stream per glyph: '!' 11101 -> 0xe8; '#' 110 010 -> 0xc8;
  // 'j' 001 001 001 110 -> 0x24 0xe0.
  EXPECT_NE(h.find("const uint8_t testfontBitmaps[] PROGMEM = {\n"
                   "    /* U+0021 '!' */\n    0xe8,\n"
                   "    /* U+0023 '#' */\n    0xc8,\n"
                   "    /* U+006A 'j' */\n    0x24, 0xe0,\n};\n"),
            std::string::npos)
      << h;
  // Glyphs: offset, width, height, advance, x offset, y offset (box top, y down).
  EXPECT_NE(h.find("    {    0,   0,   0,   3,    0,    0}, /* U+0020 */\n"
                   "    {    0,   1,   5,   3,    1,   -5}, /* U+0021 */\n"
                   "    {    1,   0,   0,   0,    0,    0}, /* U+0022 absent */\n"
                   "    {    1,   3,   2,   4,    0,   -3}, /* U+0023 */\n"
                   "    {    2,   0,   0,   0,    0,    0}, /* U+0024 absent */\n"),
            std::string::npos)
      << h;
  EXPECT_NE(h.find("    {    2,   3,   4,   3,   -1,   -2}, /* U+006A */\n};\n"),
            std::string::npos);
  EXPECT_NE(h.find("(GFXglyph *)testfontGlyphs,\n    0x0020, 0x006A, 9};\n"), std::string::npos);
}

TEST(ExportLvglC, SmallFontArrays) {
  const std::string c = Text(WriteLvglC(SmallFont(), Options(4)).at(".c"));
  // 4 bits per pixel, no row padding: '!' F F F 0 F -> ff f0 f0; '#' F 8 0 1 F 4 -> f8 01 f4;
  // 'j' 0 0 F 0 0 F 0 0 F F F 0 -> 00 f0 0f 00 ff f0.
  EXPECT_NE(c.find("    /* U+0021 \"!\" */\n    0xff, 0xf0, 0xf0,\n"
                   "    /* U+0023 \"#\" */\n    0xf8, 0x01, 0xf4,\n"
                   "    /* U+006A \"j\" */\n    0x00, 0xf0, 0x0f, 0x00, 0xff, 0xf0,\n};\n"),
            std::string::npos)
      << c;
  EXPECT_NE(c.find("{.bitmap_index = 0, .adv_w = 48, .box_w = 0, .box_h = 0, .ofs_x = 0, "
                   ".ofs_y = 0} /* U+0020 */"),
            std::string::npos);
  EXPECT_NE(c.find("{.bitmap_index = 0, .adv_w = 40, .box_w = 1, .box_h = 5, .ofs_x = 1, "
                   ".ofs_y = 0} /* U+0021 \"!\" */"),
            std::string::npos);
  EXPECT_NE(c.find("{.bitmap_index = 3, .adv_w = 64, .box_w = 3, .box_h = 2, .ofs_x = 0, "
                   ".ofs_y = 1} /* U+0023 \"#\" */"),
            std::string::npos);
  EXPECT_NE(c.find("{.bitmap_index = 6, .adv_w = 48, .box_w = 3, .box_h = 4, .ofs_x = -1, "
                   ".ofs_y = -2} /* U+006A \"j\" */"),
            std::string::npos);
  // One sparse map: 0x20 + {0, 1, 3, 0x4a}, glyph ids 1..4.
  EXPECT_NE(c.find("static const uint16_t testfont_unicode_list_0[] = {\n    0x0, 0x1, 0x3, 0x4a,\n};"),
            std::string::npos);
  EXPECT_NE(c.find("{.range_start = 32, .range_length = 75, .glyph_id_start = 1,"),
            std::string::npos);
  EXPECT_NE(c.find(".line_height = 8,\n    .base_line = 2,"), std::string::npos);
  EXPECT_EQ(c.find("LV_FONT_FMT_TXT_LARGE"), std::string::npos) << "the normal descriptor fits";
  EXPECT_EQ(c.find("LV_USE_FONT_COMPRESSED"), std::string::npos) << "not compressed";
}

// The underline both LVGL writers give: half the descent below the baseline (rounded toward
// the baseline), one pixel thick per 16 px of size (rounded, at least 1).
TEST(ExportLvgl, UnderlineFromTheFontsMetrics) {
  struct Case { int descent; int pixelSize; int position; int thickness; };
  const Case cases[] = {
      {5, 16, -2, 1},
      {2, 8, -1, 1},
      {0, 8, 0, 1},
      {1, 7, 0, 1},
      {7, 24, -3, 2},
      {9, 40, -4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("descent " + std::to_string(c.descent) + ", " + std::to_string(c.pixelSize) +
                 " px");
    CollectedFont font = SmallFont();
    font.descent = c.descent;
    font.pixelSize = c.pixelSize;
    const std::string source = Text(WriteLvglC(font, Options(4)).at(".c"));
    EXPECT_NE(source.find("    .underline_position = " + std::to_string(c.position) +
                          ",\n    .underline_thickness = " + std::to_string(c.thickness) + ",\n"),
              std::string::npos)
        << source;
    const std::vector<std::uint8_t> bin = WriteLvglBin(font, Options(4)).at(".bin");
    ASSERT_GE(bin.size(), 48u);
    EXPECT_EQ(std::int16_t(bin[44] | bin[45] << 8), c.position);
    EXPECT_EQ(bin[46] | bin[47] << 8, c.thickness);
  }
}

// The subpixel layout both LVGL writers give: the lv_font_t's subpx and the binary head's
// subpixels byte (offset 42); the boxes are written as collected, a width of samples as it is.
TEST(ExportLvgl, SubpixelLayoutInBothWriters) {
  struct Case { int subpixels; const char* subpx; };
  const Case cases[] = {
      {kSubpixelsNone, "LV_FONT_SUBPX_NONE"},
      {kSubpixelsHorizontal, "LV_FONT_SUBPX_HOR"},
      {kSubpixelsVertical, "LV_FONT_SUBPX_VER"},
  };
  // '!' as three samples a pixel across: 3 x 5 samples, one pixel wide.
  CollectedFont font = SmallFont();
  font.glyphs[1] = testing::MakeGlyph(0x21, 40, 1, 5, 3, 5,
                                     {64, 255, 128, 64, 255, 128, 64, 255, 128, 0, 0, 0, 64, 255, 128});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subpx);
    ExportOptions options = Options(4);
    options.subpixels = c.subpixels;
    const std::string source = Text(WriteLvglC(font, options).at(".c"));
    EXPECT_NE(source.find(std::string("    .subpx = ") + c.subpx + ",\n"), std::string::npos)
        << source;
    EXPECT_NE(source.find("{.bitmap_index = 0, .adv_w = 40, .box_w = 3, .box_h = 5, .ofs_x = 1, "
                          ".ofs_y = 0} /* U+0021 \"!\" */"),
              std::string::npos);
    const std::vector<std::uint8_t> bin = WriteLvglBin(font, options).at(".bin");
    ASSERT_GE(bin.size(), 48u);
    EXPECT_EQ(bin[42], c.subpixels);
  }
  // Subpixels need grey samples; a layout LVGL does not have is no layout.
  for (int bpp : {1, 4}) {
    ExportOptions options = Options(bpp);
    options.subpixels = bpp == 1 ? kSubpixelsHorizontal : 3;
    EXPECT_THROW(WriteLvglC(font, options), ExportOptionError);
    EXPECT_THROW(WriteLvglBin(font, options), ExportOptionError);
  }
}

TEST(ExportLvglBin, SmallFontBytes) {
  const std::vector<std::uint8_t> bin = WriteLvglBin(SmallFont(), Options(4)).at(".bin");
  // Field widths: advance 7 bits (64), x/y 2 bits signed (-2..1), w/h 3 bits (5): 17 bits.
  const std::vector<std::uint8_t> want = {
      // head, 48 bytes
      0x30, 0, 0, 0, 'h', 'e', 'a', 'd', 1, 0, 0, 0, 3, 0,
      8, 0,        // size
      6, 0,        // ascent
      0xFE, 0xFF,  // descent -2
      6, 0, 0xFE, 0xFF,
      1, 0,        // line gap 9 - 6 - 2
      0xFE, 0xFF,  // min y ('j')
      5, 0,        // max y ('!')
      0, 0, 0, 0,  // default advance, kerning scale
      0, 0, 1, 4, 2, 3, 7, 0, 0, 0,  // loca u16, ids u8, advance 1/16, bpp, xy, wh, adv, plain
      0xFF, 0xFF, 1, 0,              // underline -1, thickness 1
      // cmap, 36 bytes: one sparse-tiny map, data at 28
      0x24, 0, 0, 0, 'c', 'm', 'a', 'p', 1, 0, 0, 0,
      28, 0, 0, 0, 0x20, 0, 0, 0, 75, 0, 1, 0, 4, 0, 3, 0,
      0, 0, 1, 0, 3, 0, 0x4A, 0,
      // loca, 24 bytes: 5 offsets from the glyf table's start
      0x18, 0, 0, 0, 'l', 'o', 'c', 'a', 5, 0, 0, 0, 8, 0, 11, 0, 14, 0, 19, 0, 25, 0, 0, 0,
      // glyf, 34 bytes
      0x22, 0, 0, 0, 'g', 'l', 'y', 'f',
      0x00, 0x00, 0x00,  // id 0: 17 zero bits
      0x60, 0x00, 0x00,  // ' ': 0110000 00 00 000 000
      // '!': 0101000 01 00 001 101 | 1111 1111 1111 0000 1111
      0x50, 0x86, 0xFF, 0xF8, 0x78,
      // '#': 1000000 00 01 011 010 | 1111 1000 0000 0001 1111 0100
      0x80, 0x2D, 0x7C, 0x00, 0xFA, 0x00,
      // 'j': 0110000 11 10 011 100 | 00 f0 0f 00 ff f0 shifted right by one bit
      0x61, 0xCE, 0x00, 0x78, 0x07, 0x80, 0x7F, 0xF8, 0x00,
  };
  EXPECT_EQ(bin, want);
}

// The kern table of a font with three pairs (glyph ids: space 1, ! 2, # 3, j 4): ! # -1 px,
// # j -0.5 px, j ! +0.25 px, in 1/16 px -16, -8, +4. Pairs take 16 bytes and classes 24, so
// pairs are written unless the class form is asked for; the head counts five tables and gives
// the kerning scale 1.0 (16 in 12.4).
TEST(ExportLvglBin, KernTableInBothForms) {
  struct Case {
    bool fastKerning;
    std::vector<std::uint8_t> table;
  };
  const Case cases[] = {
      {false,
       {0x1C, 0, 0, 0, 'k', 'e', 'r', 'n', 0, 0, 0, 0,  // format 0
        3, 0, 0, 0,                                     // three pairs
        2, 3, 3, 4, 4, 2,                               // u8 ids: (!,#) (#,j) (j,!)
        0xF0, 0xF8, 0x04,                               // -16, -8, 4
        0, 0, 0}},                                      // to 4 bytes
      {true,
       {0x24, 0, 0, 0, 'k', 'e', 'r', 'n', 3, 0, 0, 0,  // format 3
        5, 0, 3, 3,                                     // five ids, three classes a side
        0, 0, 1, 2, 3,                                  // left: ! 1, # 2, j 3
        0, 0, 1, 2, 3,                                  // right: ! 1, # 2, j 3 (by first id)
        0, 0xF0, 0,                                     // ! then: #  -16
        0, 0, 0xF8,                                     // # then: j  -8
        4, 0, 0,                                        // j then: !  +4
        0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fastKerning ? "classes" : "pairs");
    ExportOptions options = Options(4);
    options.fastKerning = c.fastKerning;
    const std::vector<std::uint8_t> bin = WriteLvglBin(testing::KernedFont(), options).at(".bin");
    const std::vector<std::uint8_t> plain = WriteLvglBin(SmallFont(), Options(4)).at(".bin");
    ASSERT_EQ(bin.size(), plain.size() + c.table.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bin.end() - std::ptrdiff_t(c.table.size()), bin.end()),
              c.table);
    EXPECT_EQ(bin[12], 4);     // tables after head
    EXPECT_EQ(bin[32], 16);    // kerning scale 1.0
    EXPECT_EQ(plain[12], 3);
    EXPECT_EQ(plain[32], 0);
  }
}

// A pair of 8 px or more sets a kerning scale so that every value fits a signed byte: 9 px is
// 144/16 px, beyond 127; the scale ceil(9 / 7.5 * 16) / 16 = 20/16 makes it round(9 / 1.25 * 16)
// = 115.
TEST(ExportLvglBin, WideKerningIsScaled) {
  CollectedFont font = testing::KernedFont();
  font.kerning[0].pixels = -9;
  const std::vector<std::uint8_t> bin = WriteLvglBin(font, Options(4)).at(".bin");
  EXPECT_EQ(bin[32], 20);
  // The values: -9 px, -0.5 px, +0.25 px at scale 1.25.
  const std::vector<std::uint8_t> values(bin.end() - 6, bin.end() - 3);
  EXPECT_EQ(values, (std::vector<std::uint8_t>{std::uint8_t(-115), std::uint8_t(-6), 3}));
}

TEST(ExportU8g2, SmallFontBytes) {
  const std::string c = Text(WriteU8g2(SmallFont(), Options(1)).at(".c"));
  // Fields: w 2 bits, h 3, x 2 (-1..1), y 2 (-2..1), advance 4 (0..4); run-length 2 and 1 bits
  // (the smallest: 6 bytes of pixel code). Bits go in from the least significant end.
  const std::string want =
      "const uint8_t testfont[52] U8G2_FONT_SECTION(\"testfont\") = {\n"
      // header: 4 glyphs, mode 0, rle 2/1, w h x y dx bits, box 4 x 7 at (-1, -2), no A g (
      "    0x04, 0x00, 0x02, 0x01, 0x02, 0x03, 0x02, 0x02, 0x04, 0x04, 0x07, 0xff, 0xfe, 0x00, "
      "0x00, 0x00,\n"
      // '(' descent, 'A' and 'a' start at 'j' (15), Unicode section at 23; ' ' record
      "    0x00, 0x00, 0x0f, 0x00, 0x0f, 0x00, 0x17, 0x20, 0x04, 0x40, 0x17, 0x21, 0x05, 0x75, "
      "0x97, 0x2b,\n"
      // '#': 11 010 10 11 0011 | (0,1) 1 | (2,1) 0 | (1,0) 0 0 -> cb 99 59 00;
      // 'j': 11 001 10 00 1101 | (2,1) 1 1 | (0,1) 1 | (1,0) 0 0 -> 33 d6 63 01 (its runs
      // are 2 off, 1 on, 2 off, 1 on, 2 off, 3 on, 1 off; 3 on is split into 1 + 1 + 1);
      // then the end of the 8-bit glyphs
      "    0x23, 0x06, 0xcb, 0x99, 0x59, 0x00, 0x6a, 0x06, 0x33, 0xd6, 0x63, 0x01, 0x00, 0x00, "
      "0x00, 0x04,\n"
      // look-up table (one block: skip 4, code 0xffff), end of the Unicode glyphs
      "    0xff, 0xff, 0x00, 0x00,\n"
      "};\n";
  const std::size_t at = c.find("\nconst uint8_t testfont[") + 1;
  ASSERT_NE(at, 0u) << c;
  EXPECT_EQ(c.substr(at), want);
}

// The bits of a glyph's pixel code at zero and one count widths b0 and b1, emitted pair by pair
// the way the format stores it: each run of zeros and ones split into pairs of at most
// 2^b0 - 1 zeros and 2^b1 - 1 ones (zeros first), b0 + b1 bits for a pair unlike the one
// before it and one bit after every pair.
std::size_t U8g2CodeBitsByPairs(const CollectedGlyph& g, int b0, int b1) {
  std::vector<std::pair<int, int>> runs;
  std::pair<int, int> run{0, 0};
  for (std::uint8_t grey : g.pixels) {
    const bool on = QuantizePixel(grey, 1, kExportDefaultThreshold) != 0;
    if (!on && run.second > 0) {
      runs.push_back(run);
      run = {0, 0};
    }
    ++(on ? run.second : run.first);
  }
  runs.push_back(run);
  std::vector<std::pair<int, int>> pairs;
  const int max0 = (1 << b0) - 1, max1 = (1 << b1) - 1;
  for (auto [zeros, ones] : runs) {
    for (; zeros > max0; zeros -= max0) pairs.push_back({max0, 0});
    pairs.push_back({zeros, std::min(ones, max1)});
    for (ones -= std::min(ones, max1); ones > 0; ones -= std::min(ones, max1))
      pairs.push_back({0, std::min(ones, max1)});
  }
  std::size_t bits = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    bits += 1 + (i == 0 || pairs[i] != pairs[i - 1] ? std::size_t(b0 + b1) : 0);
  return bits;
}

// The writer picks the run-length widths that make the smallest pixel code (whole bytes a
// glyph), the first such in order of b0 then b1, as trying every pair pixel by pixel would.
// The glyphs are made to hit the splits: runs longer than every width, runs of exactly 2^b - 1,
// rows of ink, glyphs starting with ink or ending in blank rows, and runs repeating one another.
TEST(ExportU8g2, RunLengthWidthsAreTheSmallest) {
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int trial = 0; trial < 60; ++trial) {
    CollectedFont font = SmallFont();
    font.glyphs.clear();
    for (int k = 0; k < 6; ++k) {
      const int w = 1 + int(next() % 40), h = 1 + int(next() % 40);
      std::vector<std::uint8_t> pixels(std::size_t(w) * h, 0);
      const int kind = int(next() % 4);
      const int period = 1 + int(next() % 300), on = 1 + int(next() % 20);
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        bool ink = false;
        switch (kind) {
          case 0: ink = next() % 3 == 0; break;                    // scattered
          case 1: ink = int(i % std::size_t(period)) < on; break;  // repeating runs
          case 2: ink = int(i) < w * h / 2 + on; break;            // a long run of ink
          default: ink = (i / std::size_t(w)) % 3 != 1 && i % 7 < 3; break;  // stripes, gaps
        }
        pixels[i] = ink ? 255 : 0;
      }
      font.glyphs.push_back(testing::MakeGlyph(0x100 + char32_t(trial * 8 + k), 16 * 10, 0,
                                               h / 2, w, h, std::move(pixels)));
    }
    std::size_t best = SIZE_MAX;
    int want0 = 0, want1 = 0;
    for (int b0 = 2; b0 <= 8; ++b0)
      for (int b1 = 1; b1 <= 8; ++b1) {
        std::size_t bytes = 0;
        for (const CollectedGlyph& g : font.glyphs) bytes += (U8g2CodeBitsByPairs(g, b0, b1) + 7) / 8;
        if (bytes < best) {
          best = bytes;
          want0 = b0;
          want1 = b1;
        }
      }
    const std::string c = Text(WriteU8g2(font, Options(1)).at(".c"));
    std::string error;
    const std::size_t at = c.find("= {\n    ");
    ASSERT_NE(at, std::string::npos) << c;
    // The third and fourth header bytes: "0xNN, 0x00, 0xB0, 0xB1,".
    const int got0 = std::stoi(c.substr(at + 4 + 4 + 12, 4), nullptr, 16);
    const int got1 = std::stoi(c.substr(at + 4 + 4 + 18, 4), nullptr, 16);
    EXPECT_EQ(got0, want0) << "trial " << trial;
    EXPECT_EQ(got1, want1) << "trial " << trial;
  }
}

TEST(ExportFormats, TableNamesEveryWriter) {
  for (const char* name : {"lvgl", "lvgl-bin", "bdf", "u8g2", "gfx"}) {
    const ExportFormat* f = FindExportFormat(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_FALSE(f->write(testing::SmallFont(), Options(f->defaultBpp)).empty()) << name;
  }
  EXPECT_EQ(FindExportFormat("png"), nullptr);
}

}  // namespace
}  // namespace tess
