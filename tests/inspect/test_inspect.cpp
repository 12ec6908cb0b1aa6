// The inspector's own pieces, without the program around them: record decoding from
// hand-written bytes, the checks' findings, the contact sheet pixel by pixel and the JSON
// reader. This program links tessarine_inspect alone: no packer is there to lean on.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "inspect/FontSheet.h"
#include "inspect/Inspect.h"
#include "inspect/Json.h"
#include "inspect/LabelFont.h"
#include "inspect/Sheet.h"

namespace {

using namespace tess::inspect;
using tess::LayoutKind;

LibraryShape ShapeOf(LayoutKind kind, int w, int h, const char* format = "word16",
                     const char* order = "", const char* scan = "") {
  LibraryShape shape;
  shape.kind = kind;
  shape.cellWidth = w;
  shape.cellHeight = h;
  std::string error;
  shape.pixels = *MakePixelLayout(format, order, scan, error);
  return shape;
}

struct DecodeCase {
  const char* name;
  const char* format;
  const char* order;
  const char* scan;
  int w, h;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> grey;  // row by row
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsThePixelsWhereTheLayoutPutsThem) {
  const DecodeCase& c = GetParam();
  LibraryShape shape = ShapeOf(LayoutKind::kUnicode, c.w, c.h, c.format, c.order, c.scan);
  const Geometry g = GeometryOf(shape);
  ASSERT_EQ(g.recordBytes, c.bytes.size());
  EXPECT_EQ(DecodeRecord(c.bytes.data(), shape, g).grey, c.grey);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeTest,
    ::testing::Values(
        // word16: v × 0x1111, low byte first; the level is the low nibble.
        DecodeCase{"word16", "word16", "", "", 2, 1, {0xFF, 0xFF, 0x55, 0x55}, {255, 85}},
        DecodeCase{"gray8", "gray8", "", "", 3, 1, {0, 7, 200}, {0, 7, 200}},
        // gray4, 3 pixels a row: ceil(12 / 8) = 2 bytes; first pixel in the high nibble.
        DecodeCase{
            "gray4_msb", "gray4", "", "", 3, 2, {0xF1, 0x20, 0x03, 0x40}, {255, 17, 34, 0, 51, 68}},
        DecodeCase{"gray4_lsb", "gray4", "lsb", "", 3, 1, {0xF1, 0x02}, {17, 255, 34}},
        // gray2: 11 01 00 10 -> 3, 1, 0, 2
        DecodeCase{"gray2_msb", "gray2", "", "", 4, 1, {0b11010010}, {255, 85, 0, 170}},
        DecodeCase{"gray2_lsb", "gray2", "lsb", "", 4, 1, {0b10000111}, {255, 85, 0, 170}},
        // mono, 9 pixels a row: two bytes a row, the 9th pixel in bit 7 of the second.
        DecodeCase{"mono_msb",
                   "mono",
                   "",
                   "",
                   9,
                   1,
                   {0b10000001, 0b10000000},
                   {255, 0, 0, 0, 0, 0, 0, 255, 255}},
        DecodeCase{"mono_lsb",
                   "mono",
                   "lsb",
                   "",
                   9,
                   1,
                   {0b10000001, 0b00000001},
                   {255, 0, 0, 0, 0, 0, 0, 255, 255}},
        // columns: 2 wide, 9 high: page 0 (rows 0-7) then page 1 (row 8), bit 0 at the top.
        DecodeCase{"mono_columns",
                   "mono",
                   "",
                   "columns",
                   2,
                   9,
                   {0b00000001, 0b10000000, 0b00000000, 0b00000001},
                   {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255}},
        DecodeCase{"mono_columns_msb",
                   "mono",
                   "msb",
                   "columns",
                   2,
                   9,
                   {0b10000000, 0b00000001, 0b00000000, 0b10000000},
                   {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryTest, RecordSizesRoundEachRowOrPageUp) {
  EXPECT_EQ(GeometryOf(ShapeOf(LayoutKind::kUnicode, 13, 5, "mono")).recordBytes, 2u * 5);
  EXPECT_EQ(GeometryOf(ShapeOf(LayoutKind::kUnicode, 13, 5, "gray2")).recordBytes, 4u * 5);
  EXPECT_EQ(
      GeometryOf(ShapeOf(LayoutKind::kUnicode, 13, 17, "mono", "", "columns")).recordBytes,
      13u * 3);
  const Geometry gb = GeometryOf(ShapeOf(LayoutKind::kGb2312, 32, 32));
  EXPECT_EQ(gb.records, 8178u);
  EXPECT_EQ(gb.LibraryBytes(), 16748544u);
  LibraryShape ascii = ShapeOf(LayoutKind::kAscii, 10, 14);
  ascii.quarterTurn = true;
  const Geometry turned = GeometryOf(ascii);
  EXPECT_EQ(turned.imageWidth, 14);
  EXPECT_EQ(turned.imageHeight, 10);
  EXPECT_EQ(turned.LibraryBytes(), 97u + 95 * 280);
}

// The inspector walks a library's codes through the generators' layouts: the rows of the start
// and end codes' high bytes, the code-page trail bytes of each row, and an index as it stands.
TEST(LayoutOfTest, CodesFollowTheGeneratorsLayouts) {
  LibraryShape gbk = ShapeOf(LayoutKind::kGbk, 8, 8);
  gbk.start = 0x8140;
  gbk.end = 0x82FE;
  const std::vector<std::uint32_t> codes = LibraryCodes(gbk);
  ASSERT_EQ(codes.size(), 2u * 190);
  EXPECT_EQ(codes[62], 0x817Eu);  // the last of trail bytes 40 .. 7E
  EXPECT_EQ(codes[63], 0x8180u);  // then 80 .. FE
  EXPECT_EQ(codes[190], 0x8240u);
  EXPECT_EQ(GeometryOf(gbk).records, 380u);

  LibraryShape big5 = ShapeOf(LayoutKind::kBig5, 8, 8);
  big5.start = 0xA140;
  big5.end = 0xA1FE;
  EXPECT_EQ(LibraryCodes(big5)[63], 0xA1A1u);  // trail bytes 7F .. A0 are no codes

  LibraryShape chars = ShapeOf(LayoutKind::kChars, 8, 8);
  chars.index = {0x43, 0x41};  // out of order: kept as the index lists it
  EXPECT_EQ(LibraryCodes(chars), (std::vector<std::uint32_t>{0x43, 0x41}));

  LibraryShape reversed = ShapeOf(LayoutKind::kUnicode, 8, 8);
  reversed.start = 0x42;
  reversed.end = 0x41;
  EXPECT_TRUE(LibraryCodes(reversed).empty());
  EXPECT_EQ(GeometryOf(reversed).records, 0u);

  // Row A3 is named by its full-width characters, whatever the generators drew there.
  EXPECT_EQ(CodeCharacter(LayoutKind::kGb2312, 0xA3C1), "\xEF\xBC\xA1");  // U+FF21
  EXPECT_EQ(CodeCharacter(LayoutKind::kUnicode, 0x20), "");
  EXPECT_STREQ(KindName(LayoutKind::kChars), "character set");
  EXPECT_STREQ(KindName(LayoutKind::kBig5), "BIG5");
}

// Format names and options are read and refused as the generators read them.
TEST(PixelLayoutTest, TakesTheGeneratorsFormatChecks) {
  struct Case {
    const char* format;
    const char* order;
    const char* scan;
    const char* message;  // part of the error
  };
  const Case refused[] = {
      {"gray3", "", "", "unknown pixel format 'gray3' (choose word16, gray8, gray4, gray2, mono)"},
      {"gray4", "", "columns", "--scan columns packs 1-bit pixels only"},
      {"gray8", "lsb", "", "--bit-order lsb needs several pixels to a byte"},
      {"mono", "first", "", "unknown bit order 'first' (msb or lsb)"},
      {"mono", "", "pages", "unknown scan 'pages' (rows or columns)"},
  };
  for (const Case& c : refused) {
    std::string error;
    EXPECT_FALSE(MakePixelLayout(c.format, c.order, c.scan, error)) << c.format;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  const auto columns = MakePixelLayout("mono", "", "columns", error);
  ASSERT_TRUE(columns);
  EXPECT_TRUE(columns->columns);
  EXPECT_TRUE(columns->lsbFirst);  // the top pixel in bit 0
  const auto word16 = MakePixelLayout("word16", "msb", "rows", error);
  ASSERT_TRUE(word16);
  EXPECT_EQ(word16->bits, 16);
  EXPECT_FALSE(word16->lsbFirst);
}

TEST(CheckTest, OneFileCanFailSeveralChecks) {
  LibraryShape shape = ShapeOf(LayoutKind::kUnicode, 2, 1);
  shape.start = 0x41;
  shape.end = 0x42;
  // Two libraries of two records (8 bytes each), a word that is no level in each, and 3 bytes
  // more: one whole record and a stray byte... of a third library.
  std::vector<std::uint8_t> file(8 * 2 + 5, 0);
  file[2] = 0x34;
  file[8 + 6] = 0x01;
  const std::vector<Finding> findings = CheckLibraryFile(file, shape, {});
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].offset, 20u);
  EXPECT_NE(findings[0].text.find("1 stray byte at the end"), std::string::npos)
      << findings[0].text;
  EXPECT_EQ(findings[1].offset, 2u);
  EXPECT_NE(findings[1].text.find("2 words are no 4-bit level"), std::string::npos);
  EXPECT_NE(findings[1].text.find("at byte 2 (0x2) 0x0034, 14 (0xE) 0x0001"), std::string::npos)
      << findings[1].text;
}

TEST(CheckTest, AnIndexMustBeAscendingAndMatchTheRecords) {
  LibraryShape shape = ShapeOf(LayoutKind::kChars, 1, 1, "gray8");
  CompanionFiles companions;
  companions.indexName = "M-Index.bin";
  companions.indexBytes = std::vector<std::uint8_t>{0x41, 0, 0x43, 0, 0x42, 0};
  shape.index = IndexCodes(*companions.indexBytes);
  std::vector<std::uint8_t> file(4, 0);  // 4 records where the index lists 3
  const std::vector<Finding> findings = CheckLibraryFile(file, shape, companions);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].in, Finding::In::kIndex);
  EXPECT_EQ(findings[0].offset, 4u);
  EXPECT_EQ(findings[0].text, "M-Index.bin is not in ascending order: entry 2 (0042) follows 0043");
  EXPECT_EQ(findings[1].in, Finding::In::kLibrary);
  EXPECT_NE(findings[1].text.find("libraries of the 3 records M-Index.bin lists"),
            std::string::npos)
      << findings[1].text;

  companions.indexBytes = std::vector<std::uint8_t>{0x41, 0, 0x43};
  shape.index = IndexCodes(*companions.indexBytes);
  const std::vector<Finding> odd =
      CheckLibraryFile(std::vector<std::uint8_t>(1, 0), shape, companions);
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].offset, 2u);
  EXPECT_NE(odd[0].text.find("odd size (3 bytes)"), std::string::npos);
}

TEST(SummaryTest, NamesBlankRecordsAndInkOnEachEdge) {
  LibraryShape shape = ShapeOf(LayoutKind::kUnicode, 3, 3, "gray8");
  shape.start = 0x41;
  shape.end = 0x44;
  std::vector<std::uint8_t> file(4 * 9, 0);
  file[9 + 4] = 9;     // B: the centre only
  file[18 + 0] = 9;    // C: top-left corner
  file[27 + 8] = 255;  // D: bottom-right corner
  const LibrarySummary s = SummarizeLibrary(file, shape, 0);
  EXPECT_EQ(s.blank, (std::vector<std::uint32_t>{0x41}));
  EXPECT_EQ(s.edge[0], (std::vector<std::uint32_t>{0x43}));
  EXPECT_EQ(s.edge[1], (std::vector<std::uint32_t>{0x44}));
  EXPECT_EQ(s.edge[2], (std::vector<std::uint32_t>{0x43}));
  EXPECT_EQ(s.edge[3], (std::vector<std::uint32_t>{0x44}));
}

// Split among threads, the records and words are still reported in the file's order, the first
// offsets named being the file's first: findings and summary alike on any count.
TEST(SummaryTest, ChecksAndSummaryAreTheSameOnEveryCountOfThreads) {
  LibraryShape shape = ShapeOf(LayoutKind::kUnicode, 2, 2);  // word16: 8 bytes a record
  shape.start = 0x4E00;
  shape.end = 0x4E00 + 39;
  // Two libraries of 40 records and half a record more; records with ink on the edges here
  // and there, and twelve words that are no level, spread over both libraries.
  std::vector<std::uint8_t> file(2 * 40 * 8 + 4, 0);
  for (std::size_t r = 0; r < 40; r += 3) file[r * 8 + (r % 4) * 2] = 0x11;
  for (std::size_t k = 0; k < 12; ++k) file[k * 53 + 7 - (k * 53 + 7) % 2] = 0x05;
  const std::vector<Finding> one = CheckLibraryFile(file, shape, {}, 1);
  ASSERT_FALSE(one.empty());
  const LibrarySummary summary = SummarizeLibrary(file, shape, 1, 1);
  EXPECT_FALSE(summary.blank.empty());
  EXPECT_FALSE(summary.edge[0].empty());
  for (unsigned jobs : {2u, 3u, 7u, 64u}) {
    const std::vector<Finding> many = CheckLibraryFile(file, shape, {}, jobs);
    ASSERT_EQ(many.size(), one.size()) << jobs;
    for (std::size_t i = 0; i < one.size(); ++i) {
      EXPECT_EQ(many[i].offset, one[i].offset) << jobs;
      EXPECT_EQ(many[i].text, one[i].text) << jobs;
    }
    const LibrarySummary s = SummarizeLibrary(file, shape, 1, jobs);
    EXPECT_EQ(s.blank, summary.blank) << jobs;
    for (int e = 0; e < 4; ++e) EXPECT_EQ(s.edge[e], summary.edge[e]) << jobs << " edge " << e;
  }
}

// A sheet of three 3 x 6 records at zoom 1: label column 19 pixels wide (scale 1), then a grid
// line, three tiles four pixels apart, a closing line; a grid line above and below the row.
TEST(SheetTest, TilesGridAndLabelLandOnTheirPixels) {
  LibraryShape shape = ShapeOf(LayoutKind::kUnicode, 3, 6, "gray8");
  shape.start = 0x0A41;
  shape.end = 0x0A43;
  std::vector<std::uint8_t> file(3 * 18, 0);
  file[18 + 5 * 3 + 2] = 200;  // record 1, pixel (2, 5)
  file[36 + 0] = 255;          // record 2, pixel (0, 0)
  const Picture p = DrawSheet(file, shape, 0, 0, 3, 1);
  ASSERT_EQ(p.width, 19 + 1 + 3 * 4);
  ASSERT_EQ(p.height, 1 + 6 + 1);
  auto at = [&](int x, int y) { return p.pixels[static_cast<std::size_t>(y) * p.width + x]; };

  for (int x = 0; x < p.width; ++x) {
    EXPECT_EQ(at(x, 0), kSheetGrid) << x;
    EXPECT_EQ(at(x, 7), kSheetGrid) << x;
  }
  for (int y = 0; y < p.height; ++y)
    for (int x : {19, 23, 27, 31}) EXPECT_EQ(at(x, y), kSheetGrid) << x << ", " << y;
  // Tiles start at x = 20, 24, 28 and y = 1.
  EXPECT_EQ(at(24 + 2, 1 + 5), 0xC8C8C8u);
  EXPECT_EQ(at(28, 1), 0xFFFFFFu);
  int lit = 0;
  for (int y = 1; y < 7; ++y)
    for (int x = 20; x < 31; ++x)
      if (x % 4 != 3) lit += at(x, y) != 0;
  EXPECT_EQ(lit, 2);
  // The label "0A41" starts at (2, 1): a '0' is lit at its top-left, open in its middle; the
  // 'A' (x 6 to 8) is open at its top-left, lit at the top of its middle column.
  EXPECT_EQ(at(2, 1), kSheetLabel);
  EXPECT_EQ(at(3, 2), kSheetBackground);
  EXPECT_EQ(at(6, 1), kSheetBackground);
  EXPECT_EQ(at(7, 1), kSheetLabel);
  for (int y = 1; y < 6; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(at(14 + x, 1 + y - 1) == kSheetLabel, LabelPixel(1, x, y - 1)) << x << y;
}

TEST(SheetTest, RowsHoldNinetyFourGb2312CodesOrSixteenOthers) {
  const LibraryShape gb = ShapeOf(LayoutKind::kGb2312, 32, 32);
  const SheetPlan plan = PlanSheet(gb, GeometryOf(gb), 8178, 2);
  EXPECT_EQ(plan.columns, 94);
  EXPECT_EQ(plan.rows, 87);
  EXPECT_LE(plan.width, kMaxSheetSide);
  LibraryShape uni = ShapeOf(LayoutKind::kUnicode, 32, 32);
  const SheetPlan wide = PlanSheet(uni, GeometryOf(uni), 20902, 2);
  EXPECT_EQ(wide.columns, 16);
  EXPECT_GT(wide.height, kMaxSheetSide);
}

TEST(JsonTest, ReadsAReportsOptions) {
  std::string error;
  const auto json = ParseJson(
      R"({"command": ["tessarine-cli", "unicode"], "options": {"cell": "9x11", "y": "-4",
      "text": "\u554A\ud83d\ude00\n"}, "n": -1.5e3, "ok": true, "none": null, "list": []})",
      error);
  ASSERT_TRUE(json) << error;
  EXPECT_EQ((*json)["command"][1], "unicode");
  const JsonValue& options = (*json)["options"];
  EXPECT_EQ(*JsonStringMember(options, "cell"), "9x11");
  EXPECT_EQ(*JsonStringMember(options, "text"), "\xE5\x95\x8A\xF0\x9F\x98\x80\n");
  EXPECT_EQ((*json)["n"].get<double>(), -1.5e3);
  EXPECT_TRUE((*json)["ok"].get<bool>());
  EXPECT_FALSE(json->contains("missing"));
  EXPECT_EQ(JsonStringMember(*json, "missing"), nullptr);
  EXPECT_EQ(JsonStringMember(*json, "n"), nullptr);  // not a string
  // A member named twice reads as the last.
  const auto twice = ParseJson(R"({"cell": "8x8", "end": "0041", "cell": "9x11"})", error);
  ASSERT_TRUE(twice) << error;
  EXPECT_EQ(*JsonStringMember(*twice, "cell"), "9x11");

  for (const char* bad : {"", "{", "{\"a\" 1}", "[1,]", "\"\\x\"", "{} x", "nul"}) {
    EXPECT_FALSE(ParseJson(bad, error)) << bad;
    EXPECT_NE(error.find("not JSON at byte"), std::string::npos) << bad;
  }
  EXPECT_FALSE(ParseJson(std::string(1000, '['), error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos);
}

// A member named twice reads as the last, wherever it is read from.
TEST(JsonTest, ARepeatedMemberReadsAsTheLast) {
  std::string error;
  const auto json =
      ParseJson(R"({"options": {"cell": "8x8", "cell": "9x11"}, "a": 1, "a": 2})", error);
  ASSERT_TRUE(json) << error;
  EXPECT_EQ(*JsonStringMember((*json)["options"], "cell"), "9x11");
  EXPECT_EQ((*json)["a"].get<int>(), 2);
}

// Nesting up to the limit reads; one level more is refused at the bracket that opens it.
TEST(JsonTest, NestingLimit) {
  std::string error;
  const int levels = kMaxJsonDepth + 1;  // the document's own level 0 .. kMaxJsonDepth
  EXPECT_TRUE(ParseJson(std::string(levels, '[') + std::string(levels, ']'), error)) << error;
  const std::string deep =
      " {\"a\": \"[[\", \"b\": " + std::string(levels, '[') + std::string(levels + 1, ']') + "}";
  EXPECT_FALSE(ParseJson(deep, error));
  const std::size_t opener = deep.find('[', deep.find("\"b\"")) + levels - 1;
  EXPECT_NE(error.find("not JSON at byte " + std::to_string(opener) + ": nested too deeply"),
            std::string::npos)
      << error;
}

// What is not JSON, each refused with the offset of the byte where reading stopped.
TEST(JsonTest, RefusesWhatIsNotJsonWithItsOffset) {
  struct Bad {
    const char* what;
    std::string text;
    std::size_t at;  // the offset the message names: the last byte read, or the end
  };
  const Bad cases[] = {
      // Numbers.
      {"minus inside a number", "[1-2]", 3},
      {"exponent without digits", "[1e]", 3},
      {"leading zero", "[01]", 2},
      {"no digit before the point", "[.5]", 1},
      {"no digit after the point", "[1.]", 3},
      {"plus sign", "[+1]", 1},
      {"hex number", "[0x10]", 2},
      {"bare minus", "[-]", 2},
      // Strings.
      {"raw line feed", "[\"a\nb\"]", 3},
      {"raw tab", "[\"a\tb\"]", 3},
      {"unknown escape", "[\"a\\qb\"]", 4},
      {"short \\u escape", "[\"\\u12\"]", 6},
      {"lone surrogate escape", "[\"\\ud800\"]", 8},
      {"Latin-1 byte", "[\"caf\xE9\"]", 6},
      {"overlong slash", "[\"\xC0\xAF\"]", 2},
      {"four-byte overlong", "[\"\xF0\x8F\xBF\xBF\"]", 3},
      {"UTF-8 surrogate", "[\"\xED\xA0\x80\"]", 3},
      {"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", 3},
      {"string not closed", "[\"abc", 5},
      {"single quotes", "['a']", 1},
      // Nesting.
      {"array not closed", "[1, 2", 5},
      {"object closed by a bracket", "{\"a\": 1]", 7},
      {"array closed by a brace", "[1}", 2},
      {"trailing comma", "[1,]", 3},
      {"member without a value", "{\"a\":}", 5},
      {"member name not a string", "{a: 1}", 1},
      {"missing colon", "{\"a\" 1}", 5},
      // The document.
      {"empty", "", 0},
      {"only white space", "  \n ", 4},
      {"trailing garbage", "{} x", 3},
      {"two documents", "[1] [2]", 4},
      {"unknown word", "nul", 3},
      {"comment", "[1] // note", 4},
      // Numbers beyond a double's range.
      {"number too large", "[1, 1e999]", 4},
      {"number too large at the top", "11e1311", 0},
      {"number too large after the same text in a string", "[\"1e999\", 1e999]", 10},
  };
  for (const Bad& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseJson(c.text, error)) << c.what;
    EXPECT_EQ(error.rfind("not JSON at byte " + std::to_string(c.at) + ": ", 0), 0u)
        << c.what << ": " << error;
  }
}

}  // namespace

namespace tess::inspect {
namespace {

// A font sheet keeps 16 tiles a row while the sheet fits; a font too tall for that (the GB2312
// hanzi at 16 px) gets as many more columns as it needs, and every tile stays inside.
TEST(FontSheetTest, AFontTooTallForSixteenTilesARowGetsMoreColumns) {
  struct Case { std::size_t glyphs; int columns; };
  const Case cases[] = {{5, 5}, {300, 16}, {7478, 32}, {20000, 64}, {40000, 128}};
  for (const Case& c : cases) {
    FontFile font;
    font.ascent = 19;
    font.descent = 5;
    for (std::size_t i = 0; i < c.glyphs; ++i) {
      FontFileGlyph g;
      g.code = std::uint32_t(0x4E00 + i);
      g.advance16 = 16 * 16;
      font.glyphs.push_back(g);
    }
    const FontSheetPlan plan = PlanFontSheet(font, 0, c.glyphs, 2);
    EXPECT_EQ(plan.columns, c.columns) << c.glyphs << " glyphs";
    EXPECT_LE(plan.width, kMaxSheetSide) << c.glyphs << " glyphs";
    EXPECT_LE(plan.height, kMaxSheetSide) << c.glyphs << " glyphs";
    EXPECT_EQ(plan.rows, int((c.glyphs + c.columns - 1) / c.columns)) << c.glyphs << " glyphs";
  }
}

// A sheet is measured in 64 bits, and a measure beyond any sheet stops at kSheetSizeLimit: a
// glyph at the ends of an int, or tiles and counts at the ends of their types, make a sheet too
// large to draw, never a small or negative one.
TEST(FontSheetTest, ExtremeBoxesMakeSheetsTooLargeNeverWrapped) {
  struct Case {
    const char* what;
    int left, bottom, width, height, advance16;
  };
  const Case cases[] = {
      {"left at INT_MIN", INT_MIN, 0, 1, 1, 16},
      {"right edge past INT_MAX", INT_MAX, 0, 1, 1, 16},
      {"top past INT_MAX", 0, INT_MAX, 1, 1, 16},
      {"bottom at INT_MIN", 0, INT_MIN, 1, 1, 16},
      {"advance at INT_MAX", 0, 0, 0, 0, INT_MAX},
  };
  for (const Case& c : cases) {
    FontFile font;
    font.ascent = 7;
    font.descent = 1;
    FontFileGlyph g;
    g.code = 0x41;
    g.left = c.left, g.bottom = c.bottom, g.width = c.width, g.height = c.height;
    g.advance16 = c.advance16;
    g.grey.assign(std::size_t(c.width) * c.height, 255);
    font.glyphs.push_back(g);
    const FontSheetPlan plan = PlanFontSheet(font, 0, 1, 64);
    EXPECT_FALSE(plan.Fits()) << c.what;
    EXPECT_GT(plan.width, 0) << c.what;
    EXPECT_GT(plan.height, 0) << c.what;
  }
  const SheetGrid huge = PlanGrid(std::int64_t(1) << 62, std::int64_t(1) << 62, 4,
                                  std::numeric_limits<std::uint64_t>::max(), 16);
  EXPECT_EQ(huge.width, kSheetSizeLimit);
  EXPECT_EQ(huge.height, kSheetSizeLimit);
  EXPECT_FALSE(huge.Fits());
}

}  // namespace
}  // namespace tess::inspect
