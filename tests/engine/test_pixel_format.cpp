#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pack/PixelFormat.h"

namespace tess {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A hand-drawn 5 x 10 cell (grey values; every other pixel 0):
//
//   x:  0    1    2    3    4
//   y0  FF   .    .    .    80      levels (v >> 4): F at (0,0), 8 at (4,0)
//   y1  .    70   .    .    .       7 at (1,1): below the default mono threshold of 8
//   y8  .    .    .    C0   .       C at (3,8)
//   y9  .    .    FF   .    .       F at (2,9)
//
// Five pixels wide, so rows of 4- and 2-bit pixels end in a partly used byte; ten rows high,
// so the second page of a column record holds only two rows.
WorkBitmap HandDrawnCell() {
  WorkBitmap cell(5, 10);
  cell.Fill(0);
  auto grey = [&cell](int x, int y, ColorValue v) { cell.SetPixel(x, y, v * 0x010101u); };
  grey(0, 0, 0xFF);
  grey(4, 0, 0x80);
  grey(1, 1, 0x70);
  grey(3, 8, 0xC0);
  grey(2, 9, 0xFF);
  return cell;
}

// A record of `rowBytes` per row with the given rows filled in and the others zero.
Bytes Rows(int rowBytes, std::initializer_list<std::pair<int, Bytes>> rows) {
  Bytes record(static_cast<std::size_t>(rowBytes) * 10, 0);
  for (const auto& [y, bytes] : rows)
    std::copy(bytes.begin(), bytes.end(), record.begin() + y * rowBytes);
  return record;
}

struct PackCase {
  const char* format;
  const char* order;  // "", "msb", "lsb"
  Scan scan;
  int threshold;
  Bytes expected;
};

std::string Name(const ::testing::TestParamInfo<PackCase>& info) {
  const PackCase& c = info.param;
  return std::string(c.format) + "_" + (c.order[0] ? c.order : "default") + "_" + ScanName(c.scan) +
         "_t" + std::to_string(c.threshold);
}

class HandDrawnCellTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(HandDrawnCellTest, PacksToTheBytesWorkedOutByHand) {
  const PackCase& c = GetParam();
  std::optional<BitOrder> order;
  if (std::string(c.order) == "msb") order = BitOrder::kMsbFirst;
  if (std::string(c.order) == "lsb") order = BitOrder::kLsbFirst;
  std::string error;
  const std::optional<RecordFormat> format =
      MakeRecordFormat(c.format, order, c.scan, c.threshold, error);
  ASSERT_TRUE(format) << error;
  const WorkBitmap cell = HandDrawnCell();
  ASSERT_EQ(format->RecordBytes(5, 10), c.expected.size());
  // Every byte is written, whatever the buffer held before.
  Bytes record(c.expected.size(), 0xA5);
  int rows = 0;
  format->Pack(cell, record.data(), [&rows] { ++rows; });
  EXPECT_EQ(record, c.expected);
  EXPECT_EQ(rows, c.scan == Scan::kColumns ? 2 : 10);
}

// word16: pixel (x, y) is the little-endian word v * 0x1111 at byte 2 * (y * 5 + x).
Bytes Word16Record() {
  Bytes r(100, 0);
  auto word = [&r](int x, int y, std::uint8_t both) {
    r[2 * (y * 5 + x)] = r[2 * (y * 5 + x) + 1] = both;
  };
  word(0, 0, 0xFF);
  word(4, 0, 0x88);
  word(1, 1, 0x77);
  word(3, 8, 0xCC);
  word(2, 9, 0xFF);
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, HandDrawnCellTest,
    ::testing::Values(
        PackCase{"word16", "", Scan::kRows, 8, Word16Record()},
        // gray8: one byte per pixel, the grey value itself.
        PackCase{"gray8", "", Scan::kRows, 8,
                 Rows(5, {{0, {0xFF, 0, 0, 0, 0x80}},
                          {1, {0, 0x70, 0, 0, 0}},
                          {8, {0, 0, 0, 0xC0, 0}},
                          {9, {0, 0, 0xFF, 0, 0}}})},
        // gray4 msb: byte 0 = px0 << 4 | px1, byte 1 = px2 << 4 | px3, byte 2 = px4 << 4.
        PackCase{"gray4", "", Scan::kRows, 8,
                 Rows(3, {{0, {0xF0, 0x00, 0x80}},
                          {1, {0x07, 0x00, 0x00}},
                          {8, {0x00, 0x0C, 0x00}},
                          {9, {0x00, 0xF0, 0x00}}})},
        PackCase{"gray4", "msb", Scan::kRows, 8,
                 Rows(3, {{0, {0xF0, 0x00, 0x80}},
                          {1, {0x07, 0x00, 0x00}},
                          {8, {0x00, 0x0C, 0x00}},
                          {9, {0x00, 0xF0, 0x00}}})},
        // gray4 lsb: byte 0 = px1 << 4 | px0, byte 2 = px4.
        PackCase{"gray4", "lsb", Scan::kRows, 8,
                 Rows(3, {{0, {0x0F, 0x00, 0x08}},
                          {1, {0x70, 0x00, 0x00}},
                          {8, {0x00, 0xC0, 0x00}},
                          {9, {0x00, 0x0F, 0x00}}})},
        // gray2 msb: levels v >> 6 are 3 (0,0), 2 (4,0), 1 (1,1), 3 (3,8), 3 (2,9);
        // byte 0 bits 7-6 px0, 5-4 px1, 3-2 px2, 1-0 px3; byte 1 bits 7-6 px4.
        PackCase{
            "gray2", "msb", Scan::kRows, 8,
            Rows(2, {{0, {0xC0, 0x80}}, {1, {0x10, 0x00}}, {8, {0x03, 0x00}}, {9, {0x0C, 0x00}}})},
        // gray2 lsb: byte 0 bits 1-0 px0, 3-2 px1, 5-4 px2, 7-6 px3; byte 1 bits 1-0 px4.
        PackCase{
            "gray2", "lsb", Scan::kRows, 8,
            Rows(2, {{0, {0x03, 0x02}}, {1, {0x04, 0x00}}, {8, {0xC0, 0x00}}, {9, {0x30, 0x00}}})},
        // mono, threshold 8: set are (0,0) F, (4,0) 8, (3,8) C, (2,9) F; (1,1) at 7 is not.
        // msb: bit 7 px0 .. bit 3 px4.
        PackCase{"mono", "msb", Scan::kRows, 8, Rows(1, {{0, {0x88}}, {8, {0x10}}, {9, {0x20}}})},
        // lsb: bit 0 px0 .. bit 4 px4.
        PackCase{"mono", "lsb", Scan::kRows, 8, Rows(1, {{0, {0x11}}, {8, {0x08}}, {9, {0x04}}})},
        // Threshold 7 sets (1,1) as well: bit 6.
        PackCase{"mono", "msb", Scan::kRows, 7,
                 Rows(1, {{0, {0x88}}, {1, {0x40}}, {8, {0x10}}, {9, {0x20}}})},
        // Threshold 15 keeps the two full pixels only.
        PackCase{"mono", "msb", Scan::kRows, 15, Rows(1, {{0, {0x80}}, {9, {0x20}}})},
        // Columns: page 0 (rows 0-7) then page 1 (rows 8, 9), one byte per column x = 0..4;
        // by default the top row of a page in bit 0: (0,0) and (4,0) bit 0; (3,8) bit 0 and
        // (2,9) bit 1 of page 1.
        PackCase{"mono", "", Scan::kColumns, 8, {0x01, 0, 0, 0, 0x01, 0, 0, 0x02, 0x01, 0}},
        PackCase{"mono", "lsb", Scan::kColumns, 8, {0x01, 0, 0, 0, 0x01, 0, 0, 0x02, 0x01, 0}},
        // msb: the top row in bit 7.
        PackCase{"mono", "msb", Scan::kColumns, 8, {0x80, 0, 0, 0, 0x80, 0, 0, 0x40, 0x80, 0}},
        // Threshold 7: (1,1) is bit 1 of column 1 in page 0.
        PackCase{"mono", "lsb", Scan::kColumns, 7, {0x01, 0x02, 0, 0, 0x01, 0, 0, 0x02, 0x01, 0}}),
    Name);

TEST(RecordGeometryTest, RowsAndPagesRoundUpToWholeBytes) {
  struct Case {
    int bits;
    Scan scan;
    int w, h;
    std::uint64_t bytes;
  };
  const Case cases[] = {
      {16, Scan::kRows, 7, 3, 42},  {8, Scan::kRows, 7, 3, 21},   {4, Scan::kRows, 5, 10, 30},
      {4, Scan::kRows, 8, 2, 8},    {2, Scan::kRows, 5, 3, 6},    {2, Scan::kRows, 9, 1, 3},
      {1, Scan::kRows, 9, 2, 4},    {1, Scan::kRows, 17, 1, 3},   {1, Scan::kRows, 32, 32, 128},
      {1, Scan::kColumns, 3, 9, 6}, {1, Scan::kColumns, 3, 8, 3}, {1, Scan::kColumns, 32, 17, 96},
      {1, Scan::kRows, 0, 5, 0},    {4, Scan::kRows, -3, 5, 0},   {1, Scan::kColumns, 4, 0, 0},
  };
  for (const Case& c : cases) {
    RecordGeometry g{c.bits, BitOrder::kMsbFirst, c.scan};
    EXPECT_EQ(g.RecordBytes(c.w, c.h), c.bytes)
        << c.bits << " bits " << ScanName(c.scan) << " " << c.w << "x" << c.h;
  }
}

TEST(RecordFormatTest, Word16IsTodaysPacking) {
  std::string error;
  const RecordFormat word16 = *MakeRecordFormat("word16", std::nullopt, Scan::kRows, 8, error);
  WorkBitmap cell(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      cell.SetPixel(x, y, static_cast<ColorValue>((x * 37 + y * 91) & 0xFF) * 0x010101u);
  Bytes today(7 * 3 * 2);
  PackGlyphPixels(cell, today.data());
  EXPECT_EQ(word16.PackToVector(cell), today);
  EXPECT_STREQ(RecordFormat{}.Name(), "word16");
  EXPECT_EQ(RecordFormat{}.RecordBytes(7, 3), 42u);
}

TEST(RecordFormatTest, RefusesOptionsThatDoNotApply) {
  struct Case {
    const char* name;
    std::optional<BitOrder> order;
    Scan scan;
    int threshold;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {"gray3", std::nullopt, Scan::kRows, 8, "unknown pixel format 'gray3'"},
      {"gray4", std::nullopt, Scan::kColumns, 8, "--scan columns"},
      {"word16", std::nullopt, Scan::kColumns, 8, "not word16"},
      {"gray8", BitOrder::kLsbFirst, Scan::kRows, 8, "--bit-order lsb"},
      {"word16", BitOrder::kLsbFirst, Scan::kRows, 8, "--bit-order lsb"},
      {"mono", std::nullopt, Scan::kRows, 0, "--threshold 0"},
      {"mono", std::nullopt, Scan::kRows, 16, "--threshold 16"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(MakeRecordFormat(c.name, c.order, c.scan, c.threshold, error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(MakeRecordFormat("gray8", BitOrder::kMsbFirst, Scan::kRows, 8, error));
}

TEST(RecordFormatTest, FormatsAreListedByName) {
  EXPECT_EQ(PixelFormatNames("|"), "word16|gray8|gray4|gray2|mono");
  for (const FormatEntry& f : PixelFormats()) {
    EXPECT_EQ(FindPixelFormat(f.name), &f);
    EXPECT_EQ(f.bitOrderApplies, f.bits < 8) << f.name;
  }
  EXPECT_EQ(FindPixelFormat("Mono"), nullptr);
}

}  // namespace
}  // namespace tess
