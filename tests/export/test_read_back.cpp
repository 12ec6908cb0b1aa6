// The inspector's readers (inspect/ExportReaders.h, written from the format documents) read
// the writers' BDF and LVGL binary output back: every glyph's advance, box and pixels, the
// line metrics, no findings; and they name the faults of damaged files.
#include <gtest/gtest.h>

#include <set>

#include "export/Writers.h"
#include "inspect/ExportReaders.h"
#include "tests/export/ExportFixture.h"

namespace tess {
namespace {

using inspect::FontFile;

// `read` holds every glyph of `font` at `bpp` (greys spread over 0..255), and nothing else.
// `lineMetrics`: the format keeps the font's ascent and descent (GFX and u8g2 do not).
void ExpectHolds(const FontFile& read, const CollectedFont& font, int bpp, int threshold,
                 bool wholePixelAdvance, bool lineMetrics = true) {
  EXPECT_TRUE(read.findings.empty()) << read.findings.front();
  EXPECT_EQ(read.pixelSize, font.pixelSize);
  if (lineMetrics) {
    EXPECT_EQ(read.ascent, font.ascent);
    EXPECT_EQ(read.descent, font.descent);
  }
  ASSERT_EQ(read.glyphs.size(), font.glyphs.size());
  const unsigned maxValue = (1u << bpp) - 1;
  for (const CollectedGlyph& g : font.glyphs) {
    SCOPED_TRACE(CodePointName(g.code));
    const inspect::FontFileGlyph* r = read.Find(g.code);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->advance16, wholePixelAdvance ? g.AdvancePixels() * 16 : g.advance16);
    ASSERT_EQ(r->width * r->height, g.width * g.height);
    if (g.Empty()) continue;
    EXPECT_EQ(r->width, g.width);
    EXPECT_EQ(r->left, g.left);
    EXPECT_EQ(r->Top(), g.top);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        ASSERT_EQ(r->grey[std::size_t(y) * g.width + x],
                  QuantizePixel(g.At(x, y), bpp, threshold) * 255 / maxValue)
            << "x " << x << ", y " << y;
  }
  EXPECT_EQ(read.Find(0x22), nullptr);
}

TEST(ExportReadBack, BdfReadsBack) {
  for (const CollectedFont& font : {testing::SmallFont(), testing::WideFont()}) {
    const std::string text = testing::Text(WriteBdf(font, testing::Options(1)).at(".bdf"));
    std::string error;
    const auto read = inspect::ReadBdf(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->format, "BDF");
    ExpectHolds(*read, font, 1, kExportDefaultThreshold, true);
  }
}

TEST(ExportReadBack, LvglBinReadsBackAtEveryBppPlainAndCompressed) {
  for (int bpp : {1, 2, 4, 8})
    for (bool compress : {false, true}) {
      if (compress && bpp != 2 && bpp != 4) continue;
      SCOPED_TRACE(std::to_string(bpp) + (compress ? " bpp compressed" : " bpp"));
      const CollectedFont font = testing::WideFont();
      ExportOptions options = testing::Options(bpp);
      options.compress = compress;
      std::string error;
      const auto read = inspect::ReadLvglBin(WriteLvglBin(font, options).at(".bin"), error);
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(read->bitsPerPixel, bpp);
      EXPECT_EQ(read->compressed, compress);
      ExpectHolds(*read, font, bpp, kExportDefaultThreshold, false);
    }
}

// A subpixel font reads back without findings, its layout named and its boxes of samples as
// written (the inspector does not divide them into pixels).
TEST(ExportReadBack, LvglBinSubpixelLayouts) {
  for (int subpixels : {kSubpixelsNone, kSubpixelsHorizontal, kSubpixelsVertical}) {
    SCOPED_TRACE("subpixels " + std::to_string(subpixels));
    const CollectedFont font = testing::WideFont();
    ExportOptions options = testing::Options(4);
    options.subpixels = subpixels;
    std::string error;
    const auto read = inspect::ReadLvglBin(WriteLvglBin(font, options).at(".bin"), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->subpixels, subpixels);
    ExpectHolds(*read, font, 4, kExportDefaultThreshold, false);
  }
}

TEST(ExportReadBack, LvglBinWithLongOffsets) {
  // More than 64 KiB of glyph records: the loca table switches to 32-bit offsets.
  CollectedFont font = testing::SmallFont();
  for (char32_t c = 0x100; c < 0x100 + 200; ++c)
    font.glyphs.push_back(testing::MakeGlyph(c, 40 * 16, 0, 30, 40, 40,
                                             std::vector<std::uint8_t>(1600, std::uint8_t(c))));
  const std::vector<std::uint8_t> bin = WriteLvglBin(font, testing::Options(8)).at(".bin");
  ASSERT_EQ(bin[34], 1) << "32-bit loca offsets";
  std::string error;
  const auto read = inspect::ReadLvglBin(bin, error);
  ASSERT_TRUE(read) << error;
  ExpectHolds(*read, font, 8, kExportDefaultThreshold, false);
}

TEST(ExportReadBack, LvglBinOfThousandsOfGlyphsReadsBackWhole) {
  // Enough glyphs that the writer encodes them in parts on several threads (one per processor)
  // and joins the parts: every glyph must land where its loca offset says, in code order.
  // Boxes of 0 to 12 x 0 to 9 pixels with a pseudo-random grey each, spaces among them.
  CollectedFont font = testing::SmallFont();
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) {
    const int w = int(next() % 13), h = w == 0 ? 0 : int(next() % 10);
    std::vector<std::uint8_t> pixels(std::size_t(w) * h);
    for (std::uint8_t& p : pixels) p = std::uint8_t(next());
    font.glyphs.push_back(testing::MakeGlyph(c, int(next() % 400), int(next() % 7) - 3,
                                             int(next() % 12) - 2, w, h, std::move(pixels)));
  }
  // 0 plain, 1 compressed with the line prefilter, 2 without it (the head's compression ids).
  for (int bpp : {1, 2, 4, 8})
    for (int compression : {0, 1, 2}) {
      if (compression != 0 && bpp != 2 && bpp != 4) continue;
      SCOPED_TRACE(std::to_string(bpp) + " bpp, compression " + std::to_string(compression));
      ExportOptions options = testing::Options(bpp);
      options.compress = compression != 0;
      options.prefilter = compression != 2;
      std::string error;
      const std::vector<std::uint8_t> bin = WriteLvglBin(font, options).at(".bin");
      EXPECT_EQ(bin[41], compression);
      const auto read = inspect::ReadLvglBin(bin, error);
      ASSERT_TRUE(read) << error;
      ExpectHolds(*read, font, bpp, kExportDefaultThreshold, false);
    }
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// The head's glyph id format is one byte while the ids (0 and one per glyph) fit one: up to
// 255 glyphs. A sparse map of an odd number of codes pads its data to 4 bytes, so that the next
// map's data and the loca table start where the cmap table's offsets and size put them.
TEST(ExportReadBack, LvglBinIdFormatAndCmapPadding) {
  auto run = [](char32_t first, int count) {
    std::vector<char32_t> codes;
    for (int k = 0; k < count; ++k) codes.push_back(first + char32_t(k));
    return codes;
  };
  auto join = [](std::vector<std::vector<char32_t>> parts) {
    std::vector<char32_t> codes;
    for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
    return codes;
  };
  struct Case {
    const char* what;
    std::vector<char32_t> codes;
    unsigned idFormat;  // head byte 35
    std::size_t sparseMaps;
  };
  const Case cases[] = {
      {"255 glyphs", run(0x100, 255), 0, 0},
      {"256 glyphs", run(0x100, 256), 1, 0},
      {"257 glyphs", run(0x100, 257), 1, 0},
      {"255 glyphs, 3 of them sparse", join({{0x20, 0x22, 0x24}, run(0x100, 252)}), 0, 1},
      {"256 glyphs, 3 of them sparse", join({{0x20, 0x22, 0x24}, run(0x100, 253)}), 1, 1},
      // 3 codes, a range, 1 code, a range, 5 codes: every sparse map's data needs padding.
      {"odd sparse maps between ranges",
       join({{0x41, 0x43, 0x45}, run(0x50, 16), {0x70}, run(0x80, 8), {0x90, 0x92, 0x94, 0x96, 0x98}}),
       0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollectedFont font = testing::SmallFont();
    font.glyphs.clear();
    for (char32_t code : c.codes)
      font.glyphs.push_back(testing::MakeGlyph(code, 80, 0, 3, 2, 3, {255, 0, 128, 64, 0, 255}));
    const std::vector<std::uint8_t> bin = WriteLvglBin(font, testing::Options(4)).at(".bin");
    EXPECT_EQ(bin.at(35), c.idFormat);

    const std::size_t cmapAt = U32At(bin, 0);
    const std::uint32_t cmapSize = U32At(bin, cmapAt);
    ASSERT_EQ(std::string(bin.begin() + cmapAt + 4, bin.begin() + cmapAt + 8), "cmap");
    EXPECT_EQ(cmapSize % 4, 0u);
    ASSERT_LE(cmapAt + cmapSize + 8, bin.size());
    EXPECT_EQ(std::string(bin.begin() + cmapAt + cmapSize + 4, bin.begin() + cmapAt + cmapSize + 8),
              "loca");
    // Each sparse map's data starts on 4 bytes, right after the previous map's padded data.
    const std::uint32_t maps = U32At(bin, cmapAt + 8);
    std::size_t sparse = 0, next = 12 + 16 * std::size_t(maps);
    for (std::uint32_t m = 0; m < maps; ++m) {
      const std::size_t h = cmapAt + 12 + 16 * m;
      if (bin[h + 14] != 3) continue;
      ++sparse;
      const std::size_t entries = bin[h + 12] | bin[h + 13] << 8;
      EXPECT_EQ(U32At(bin, h), next) << "map " << m;
      next += (2 * entries + 3) / 4 * 4;
    }
    EXPECT_EQ(sparse, c.sparseMaps);
    EXPECT_EQ(next, cmapSize);

    std::string error;
    const auto read = inspect::ReadLvglBin(bin, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->findings.empty()) << read->findings.front();
    ASSERT_EQ(read->glyphs.size(), c.codes.size());
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      ASSERT_EQ(read->glyphs[i].code, c.codes[i]);
      EXPECT_EQ(read->glyphs[i].width, 2);
      EXPECT_EQ(read->glyphs[i].height, 3);
    }
  }
}

TEST(ExportReadBack, LvglBinWithoutGlyphsReadsBack) {
  // Every character asked for was left out: the font holds glyph 0 alone.
  CollectedFont font = testing::SmallFont();
  font.glyphs.clear();
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    ExportOptions options = testing::Options(4);
    options.compress = compress;
    std::string error;
    const auto read = inspect::ReadLvglBin(WriteLvglBin(font, options).at(".bin"), error);
    ASSERT_TRUE(read) << error;
    ExpectHolds(*read, font, 4, kExportDefaultThreshold, false);
  }
}

// Two character maps that touch (the next one starts where the previous ends) do not overlap;
// one that starts a code early does. The writer's maps (41-48 a range, 4A and 4C sparse) are
// moved by rewriting the range's length and the sparse map's start.
TEST(ExportReadBack, CharacterMapsThatTouchAreNotCalledOverlapping) {
  CollectedFont font = testing::SmallFont();
  font.glyphs.clear();
  for (char32_t code : {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x4A, 0x4C})
    font.glyphs.push_back(testing::MakeGlyph(code, 64, 0, 1, 1, 1, {255}));
  const std::vector<std::uint8_t> written = WriteLvglBin(font, testing::Options(4)).at(".bin");
  const std::size_t cmapAt = U32At(written, 0);
  ASSERT_EQ(U32At(written, cmapAt + 8), 2u);
  const std::size_t first = cmapAt + 12, second = first + 16;
  ASSERT_EQ(U32At(written, first + 4), 0x41u);
  ASSERT_EQ(written[first + 8], 8);
  ASSERT_EQ(written[first + 14], 2);
  ASSERT_EQ(U32At(written, second + 4), 0x4Au);
  ASSERT_EQ(written[second + 14], 3);

  struct Case {
    const char* what;
    std::uint8_t rangeLength;   // of the range from 41
    std::uint8_t sparseStart;   // of the sparse map
    const char* finding;        // "" for none
    std::vector<char32_t> codes;
  };
  const Case cases[] = {
      {"as written", 8, 0x4A, "", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x4A, 0x4C}},
      {"41-42, then 43 on: they touch", 2, 0x43, "", {0x41, 0x42, 0x43, 0x45}},
      {"41-42, then 42 on: one code in both", 2, 0x42,
       "character map 1 overlaps or precedes the one before", {0x41, 0x42, 0x44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bin = written;
    bin[first + 8] = c.rangeLength;
    bin[second + 4] = c.sparseStart;
    std::string error;
    const auto read = inspect::ReadLvglBin(bin, error);
    ASSERT_TRUE(read) << error;
    if (*c.finding == '\0') {
      EXPECT_TRUE(read->findings.empty()) << read->findings.front();
    } else {
      EXPECT_EQ(read->findings, std::vector<std::string>{c.finding});
    }
    std::vector<char32_t> codes;
    for (const auto& g : read->glyphs) codes.push_back(g.code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST(ExportReadBack, DamagedFilesAreNamed) {
  const std::vector<std::uint8_t> bin = WriteLvglBin(testing::SmallFont(), testing::Options(4)).at(".bin");
  std::string error;
  // Cut inside the glyf table: the table no longer fits the file.
  EXPECT_FALSE(inspect::ReadLvglBin(std::vector<std::uint8_t>(bin.begin(), bin.end() - 3), error));
  EXPECT_EQ(error, "the glyf table's size 34 does not fit the file");
  // A wrong label.
  std::vector<std::uint8_t> relabelled = bin;
  relabelled[48 + 4] = 'X';
  EXPECT_FALSE(inspect::ReadLvglBin(relabelled, error));
  EXPECT_EQ(error, "no cmap table at byte 48");
  // The last loca offset moved past the end of glyf: 'j' is outside the table.
  std::vector<std::uint8_t> badLoca = bin;
  badLoca[84 + 12 + 8] = 40;
  const auto read = inspect::ReadLvglBin(badLoca, error);
  ASSERT_TRUE(read) << error;
  ASSERT_FALSE(read->findings.empty());
  EXPECT_EQ(read->findings.front(), "glyph id 4: offset 40 outside the glyf table");

  std::string bdf = testing::Text(WriteBdf(testing::SmallFont(), testing::Options(1)).at(".bdf"));
  // One row of '!' dropped, and ink put in the padding of a row of '#'.
  bdf.replace(bdf.find("80\n00\n80\n"), 9, "80\n00\n");
  bdf.replace(bdf.find("C0\n40\n"), 6, "C1\n40\n");
  const auto readBdf = inspect::ReadBdf(bdf, error);
  ASSERT_TRUE(readBdf) << error;
  ASSERT_EQ(readBdf->findings.size(), 2u);
  EXPECT_NE(readBdf->findings[0].find("4 bitmap rows, BBX says 5"), std::string::npos)
      << readBdf->findings[0];
  EXPECT_NE(readBdf->findings[1].find("ink in the row padding"), std::string::npos);
  EXPECT_FALSE(inspect::ReadBdf("STARTFONT 2.1\nSTARTCHAR a\nENCODING 97\n", error));
  EXPECT_NE(error.find("STARTCHAR without ENDCHAR"), std::string::npos) << error;
  EXPECT_FALSE(inspect::ReadBdf("hello", error));
}

// The kern table read back in both forms gives what LVGL adds to each pair's advance: the
// stored 1/16 px times the scale / 16, rounded down (LVGL shifts right by 4). The three pairs:
// ! # -1 px, # j -0.5 px, j ! +0.25 px; with ! # at -9 px the scale is 1.25 and the values
// -115, -6, 3 become -144, -8, 3 sixteenths.
TEST(ExportReadBack, LvglBinKerningAsLvglAddsIt) {
  struct Case {
    const char* name;
    bool fastKerning;
    double wide;  // ! # in px
    int bang16, hashJ16, jBang16;
  };
  const Case cases[] = {
      {"pairs", false, -1, -16, -8, 4},
      {"classes", true, -1, -16, -8, 4},
      {"scaled pairs", false, -9, -144, -8, 3},
      {"scaled classes", true, -9, -144, -8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectedFont font = testing::KernedFont();
    font.kerning[0].pixels = c.wide;
    ExportOptions options = testing::Options(4);
    options.fastKerning = c.fastKerning;
    std::string error;
    const auto read = inspect::ReadLvglBin(WriteLvglBin(font, options).at(".bin"), error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->findings.empty()) << read->findings.front();
    EXPECT_EQ(read->kerning.form, c.fastKerning ? "classes" : "pairs");
    EXPECT_EQ(read->kerning.Pairs(), 3u);
    EXPECT_EQ(read->Kerning16(0x21, 0x23), c.bang16);
    EXPECT_EQ(read->Kerning16(0x23, 0x6A), c.hashJ16);
    EXPECT_EQ(read->Kerning16(0x6A, 0x21), c.jBang16);
    EXPECT_EQ(read->Kerning16(0x23, 0x21), 0);  // not a pair
    EXPECT_EQ(read->Kerning16(0x21, 0x10FFFF), 0);  // not in the font
  }
}

// A kern table LVGL would misread is a finding, never a read past the table: pairs out of
// order (LVGL searches them sorted), an id beyond loca, a class beyond the counts, a format
// LVGL does not know, a table the head does not count.
TEST(ExportReadBack, LvglBinKernFaultsAreFindings) {
  // The pairs form ends the file: ... 03 00 00 00 | 02 03 03 04 04 02 | F0 F8 04 | 00 00 00.
  const std::vector<std::uint8_t> pairs =
      WriteLvglBin(testing::KernedFont(), testing::Options(4)).at(".bin");
  ExportOptions fast = testing::Options(4);
  fast.fastKerning = true;
  // The classes form ends: 05 00 03 03 | left 00 00 01 02 03 | right 00 00 01 02 03 | 9 values | 00.
  const std::vector<std::uint8_t> classes = WriteLvglBin(testing::KernedFont(), fast).at(".bin");
  const std::size_t p = pairs.size() - 12;       // the first id pair
  const std::size_t kernAt = pairs.size() - 28;  // the kern table's start
  const std::size_t leftMap = classes.size() - 20;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string finding;
  };
  std::vector<Case> cases;
  auto edit = [](std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
  };
  cases.push_back({"pairs out of order", edit(edit(pairs, p, 3), p + 1, 4),
                   "kern pair 1 (glyph ids 3, 4) is out of order"});
  cases.push_back({"an id beyond loca", edit(pairs, p + 5, 9),
                   "kern pair 2 (glyph ids 4, 9) is beyond the loca table"});
  cases.push_back({"a format of no LVGL", edit(pairs, kernAt + 8, 1),
                   "the kern table's format 1 is neither 0 (pairs) nor 3 (classes)"});
  cases.push_back({"a pair count beyond the table", edit(pairs, kernAt + 12, 200),
                   "the kern table is shorter than its 200 pairs"});
  cases.push_back({"a class beyond the counts", edit(classes, leftMap + 2, 7),
                   "the kern table's class maps name classes beyond its counts"});
  cases.push_back({"a table the head does not count", edit(pairs, 12, 3),
                   "a kern table the head does not count"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto read = inspect::ReadLvglBin(c.bytes, error);
    ASSERT_TRUE(read) << error;
    ASSERT_FALSE(read->findings.empty());
    EXPECT_NE(read->findings.front().find(c.finding), std::string::npos) << read->findings.front();
  }
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// The C sources read back from their text: LVGL's at every bpp, plain and compressed with and
// without the prefilter; u8g2 and GFX at one bit (GFX holds codes up to U+00FF only).
TEST(ExportReadBack, CSourcesReadBack) {
  struct Case {
    const char* name;
    int bpp;
    int compression;  // LVGL: 0 plain, 1 compressed with the prefilter, 2 without
  };
  const std::vector<Case> cases = {
      {"lvgl-c", 1, 0}, {"lvgl-c", 2, 0}, {"lvgl-c", 4, 0}, {"lvgl-c", 8, 0}, {"lvgl-c", 2, 1},
      {"lvgl-c", 4, 1}, {"lvgl-c", 2, 2}, {"lvgl-c", 4, 2}, {"u8g2", 1, 0},   {"gfx", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bpp) + " bpp, compression " +
                 std::to_string(c.compression));
    const std::string kind = c.name;
    const CollectedFont font = kind == "gfx" ? testing::SmallFont() : testing::WideFont();
    ExportOptions options = testing::Options(c.bpp);
    options.compress = c.compression != 0;
    options.prefilter = c.compression != 2;
    std::string text, error;
    std::optional<FontFile> read;
    if (kind == "lvgl-c") {
      text = testing::Text(WriteLvglC(font, options).at(".c"));
      read = inspect::ReadLvglC(text, error);
    } else if (kind == "u8g2") {
      text = testing::Text(WriteU8g2(font, options).at(".c"));
      read = inspect::ReadU8g2C(text, error);
    } else {
      text = testing::Text(WriteGfx(font, options).at(".h"));
      read = inspect::ReadGfxC(text, error);
    }
    EXPECT_EQ(inspect::CFontKind(text), kind);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->bitsPerPixel, c.bpp);
    EXPECT_EQ(read->compressed, c.compression != 0);
    ExpectHolds(*read, font, c.bpp, kExportDefaultThreshold, kind != "lvgl-c", kind == "lvgl-c");
  }
}

// Colour glyphs drawn as grey levels read back from both LVGL formats with their levels: the
// COLR glyph's two colours (179 and 226 at 8 bits) and the scaled emoji's shading.
TEST(ExportReadBack, LvglColourGlyphs) {
  for (bool emoji : {false, true}) {
    const CollectedFont font = testing::ColourFont(emoji);
    for (int bpp : {4, 8}) {
      SCOPED_TRACE(std::string(emoji ? "emoji, " : "COLR, ") + std::to_string(bpp) + " bpp");
      ExportOptions options = testing::Options(bpp);
      options.colour = true;
      std::string error;
      const auto bin = inspect::ReadLvglBin(WriteLvglBin(font, options).at(".bin"), error);
      ASSERT_TRUE(bin) << error;
      ExpectHolds(*bin, font, bpp, kExportDefaultThreshold, false);
      const auto c = inspect::ReadLvglC(testing::Text(WriteLvglC(font, options).at(".c")), error);
      ASSERT_TRUE(c) << error;
      ExpectHolds(*c, font, bpp, kExportDefaultThreshold, false);
      const std::vector<std::uint8_t>& grey = bin->glyphs.front().grey;
      const std::set<int> levels(grey.begin(), grey.end());
      if (emoji) {
        EXPECT_GE(levels.size(), 6u);
      } else if (bpp == 8) {
        EXPECT_EQ(levels, (std::set<int>{179, 226}));
      }
    }
  }
}

// LVGL's C kerning, in both forms, gives what the binary font's does.
TEST(ExportReadBack, LvglCKerningAsTheBinaryFont) {
  for (bool classes : {false, true}) {
    SCOPED_TRACE(classes ? "classes" : "pairs");
    ExportOptions options = testing::Options(4);
    options.fastKerning = classes;
    const CollectedFont font = testing::KernedFont();
    std::string error;
    const auto c = inspect::ReadLvglC(testing::Text(WriteLvglC(font, options).at(".c")), error);
    ASSERT_TRUE(c) << error;
    const auto bin = inspect::ReadLvglBin(WriteLvglBin(font, options).at(".bin"), error);
    ASSERT_TRUE(bin) << error;
    EXPECT_TRUE(c->findings.empty()) << c->findings.front();
    EXPECT_EQ(c->kerning.form, bin->kerning.form);
    EXPECT_EQ(c->kerning.Pairs(), 3u);
    for (const auto& l : font.glyphs)
      for (const auto& r : font.glyphs)
        EXPECT_EQ(c->Kerning16(l.code, r.code), bin->Kerning16(l.code, r.code))
            << CodePointName(l.code) << " " << CodePointName(r.code);
    EXPECT_NE(c->Kerning16(0x21, 0x23), 0);
  }
}

// Damaged C sources: a refusal naming what is wrong, or a finding; never a read past an array.
TEST(ExportReadBack, DamagedCSourcesAreRefusedOrFound) {
  const std::string lvgl = testing::Text(WriteLvglC(testing::SmallFont(), testing::Options(4)).at(".c"));
  const std::string u8g2 = testing::Text(WriteU8g2(testing::SmallFont(), testing::Options(1)).at(".c"));
  const std::string gfx = testing::Text(WriteGfx(testing::SmallFont(), testing::Options(1)).at(".h"));
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // The text closed after the first `n` numbers of its array.
  auto cut = [](const std::string& text, int n) {
    std::size_t at = text.find("= {");
    for (int k = 0; k < n; ++k) at = text.find(',', at + 1);
    return text.substr(0, at) + "};\n";
  };
  // The bitmap array cut to its first byte: the glyphs' bitmaps run past it.
  const std::size_t bitmapAt = lvgl.find("_glyph_bitmap[] = {");
  const std::size_t bitmapEnd = lvgl.find("};", bitmapAt);
  const std::string shortBitmap =
      lvgl.substr(0, bitmapAt) + "_glyph_bitmap[] = {\n    0x01\n" + lvgl.substr(bitmapEnd);
  struct Case {
    const char* what;
    std::string text;
    std::optional<FontFile> (*read)(std::string_view, std::string&, std::uint64_t);
    std::string error;    // the refusal, or
    std::string finding;  // the first finding
  };
  const std::vector<Case> cases = {
      {"lvgl: no font", "int x[] = {1, 2};", inspect::ReadLvglC, "no lv_font_t is defined", ""},
      {"lvgl: bpp 3", replaced(lvgl, ".bpp = 4", ".bpp = 3"), inspect::ReadLvglC,
       "testfont_dsc.bpp is 3, not 1, 2, 4 or 8", ""},
      {"lvgl: box beyond its type", replaced(lvgl, ".box_w = 1,", ".box_w = 70000,"),
       inspect::ReadLvglC, "testfont_glyph_dsc[2].box_w is 70000, beyond 0 to 65535", ""},
      {"lvgl: a byte beyond 255", replaced(lvgl, "_glyph_bitmap[] = {\n", "_glyph_bitmap[] = {\n    0x100,"),
       inspect::ReadLvglC, "testfont_glyph_bitmap[0] is 256, beyond 0 to 255", ""},
      {"lvgl: not closed", lvgl.substr(0, lvgl.find("_glyph_dsc[] = {") + 40), inspect::ReadLvglC,
       "no lv_font_t is defined", ""},
      {"lvgl: bitmap cut short", shortBitmap, inspect::ReadLvglC, "",
       "U+0021: the bitmap array ends inside its 1 x 5 box"},
      {"lvgl: a map beyond the descriptors", replaced(lvgl, ".glyph_id_start = 1", ".glyph_id_start = 9"),
       inspect::ReadLvglC, "", "U+0020: glyph id 9 beyond the 5 descriptors"},
      {"u8g2: no array", "const uint8_t f[1] U8G2_FONT_SECTION(\"f\");", inspect::ReadU8g2C,
       "no array declared with U8G2_FONT_SECTION", ""},
      {"u8g2: header cut", u8g2.substr(0, u8g2.find("= {") + 3) + " 4, 0, 2 };", inspect::ReadU8g2C,
       "testfont is shorter than u8g2's 23-byte header", ""},
      {"u8g2: cut after the header", cut(u8g2, 30), inspect::ReadU8g2C, "",
       "U+0021: a record of 5 bytes beyond the array or shorter than its head"},
      {"gfx: fields missing", replaced(gfx, "0x0020, 0x006A, 9}", "0x0020}"), inspect::ReadGfxC,
       "testfont holds 3 fields, not 5", ""},
      {"gfx: last code beyond the glyphs", replaced(gfx, "0x006A, 9}", "0x00FF, 9}"),
       inspect::ReadGfxC, "", "testfontGlyphs holds 75 glyphs, codes 32 to 255 need 224"},
      {"gfx: offset beyond the bitmaps", replaced(gfx, "{    1,   3,   2", "{   90,   3,   2"),
       inspect::ReadGfxC, "", "U+0023: its bitmap runs past the 4 bitmap bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto read = c.read(c.text, error, inspect::kMaxFontPixels);
    if (!c.error.empty()) {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, c.error);
      continue;
    }
    ASSERT_TRUE(read) << error;
    if (!c.finding.empty()) {
      ASSERT_FALSE(read->findings.empty());
      EXPECT_EQ(read->findings.front(), c.finding);
    } else {
      EXPECT_FALSE(read->findings.empty());
    }
  }
}

}  // namespace
}  // namespace tess
