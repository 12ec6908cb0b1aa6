/*
 * Checks the path of a glyph bitmap to its packed record: TransformGlyph turns, mirrors, converts
 * to grey and can shift the ink to column 0, PackGlyphPixels writes two bytes per pixel, and
 * MeasureGlyphWidth gives the ink extent. Small cells and value tables pin down single steps, a
 * seeded random run checks rules for the whole chain, and the last tests cover sizing, moving and
 * clipped drawing of the bitmap itself. The four braced options are rotation (0 none, 1 right, 2
 * left), horizontal mirror, vertical mirror and left alignment.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/font/Glyph.h"
#include "engine/pack/Pack.h"

namespace tess {
namespace {

// A bitmap whose pixel (x, y) holds the distinct value 0x010000 * (y + 1) + x + 1, so every
// move of a pixel is visible.
WorkBitmap Numbered(int w, int h) {
  WorkBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, 0x010000 * (y + 1) + x + 1);
  return b;
}

// Rotation and mirroring without grey conversion get in the way: compare the geometry by
// mapping each source pixel through the transform with the grey step run on both sides.
WorkBitmap Grey(WorkBitmap b) {
  // With rotation 0 and every flag off only the grey step changes pixels, so the geometry stays
  // that of the source.
  return TransformGlyph(std::move(b), {0, false, false, false});
}

// Rotation 1 is clockwise, so the left pixel A ends on top; rotation 2 is counter-clockwise and
// puts B there.
TEST(TransformGlyphTest, QuarterTurnsOfTwoByOne) {
  // A at x = 0, B at x = 1. Grey values: A = white (255), B = mid grey.
  const ColorValue a = 0xFFFFFF, b = 0x808080;
  struct Case {
    int rotation;
    ColorValue top, bottom;
  } cases[] = {{1, a, b}, {2, b, a}};
  for (const auto& c : cases) {
    WorkBitmap src(2, 1);
    src.SetPixel(0, 0, a);
    src.SetPixel(1, 0, b);
    const WorkBitmap r = TransformGlyph(std::move(src), {c.rotation, false, false, false});
    ASSERT_EQ(r.Width(), 1);
    ASSERT_EQ(r.Height(), 2);
    EXPECT_EQ(r.Pixel(0, 0), c.top) << "rotation " << c.rotation;
    EXPECT_EQ(r.Pixel(0, 1), c.bottom) << "rotation " << c.rotation;
  }
}

TEST(TransformGlyphTest, RotationsMapEveryPixelAndExchangeTheSize) {
  const int w = 5, h = 3;
  const WorkBitmap grey = Grey(Numbered(w, h));
  const WorkBitmap right = TransformGlyph(Numbered(w, h), {1, false, false, false});
  const WorkBitmap left = TransformGlyph(Numbered(w, h), {2, false, false, false});
  ASSERT_EQ(right.Width(), h);
  ASSERT_EQ(right.Height(), w);
  ASSERT_EQ(left.Width(), h);
  ASSERT_EQ(left.Height(), w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // With w = 5 and h = 3 the top right pixel (4, 0) lands at (2, 4) after the right turn and
      // at (0, 0) after the left one.
      EXPECT_EQ(right.Pixel(h - 1 - y, x), grey.Pixel(x, y));
      EXPECT_EQ(left.Pixel(y, w - 1 - x), grey.Pixel(x, y));
    }
  }
}

TEST(TransformGlyphTest, MirrorsKeepOddMiddleAndTogetherMakeAHalfTurn) {
  const int w = 5, h = 3;
  const WorkBitmap grey = Grey(Numbered(w, h));
  const WorkBitmap mx = TransformGlyph(Numbered(w, h), {0, true, false, false});
  const WorkBitmap both = TransformGlyph(Numbered(w, h), {0, true, true, false});
  // Two right turns take 5 x 3 to 3 x 5 and back, so coordinates match again. The grey step runs
  // twice here and must leave grey pixels unchanged.
  const WorkBitmap halfTurn = TransformGlyph(
      TransformGlyph(Numbered(w, h), {1, false, false, false}), {1, false, false, false});
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(mx.Pixel(2, y), grey.Pixel(2, y));  // middle column stays
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(mx.Pixel(x, y), grey.Pixel(w - 1 - x, y));
      EXPECT_EQ(both.Pixel(x, y), halfTurn.Pixel(x, y));
    }
  }
}

// Turning 4 x 2 right gives 2 x 4, and mirroring that swaps its two columns. Mirroring before the
// turn would reverse the four rows instead.
TEST(TransformGlyphTest, MirrorAppliesToTheRotatedImage) {
  const int w = 4, h = 2;
  const WorkBitmap rotated = TransformGlyph(Numbered(w, h), {1, false, false, false});
  const WorkBitmap both = TransformGlyph(Numbered(w, h), {1, true, false, false});
  ASSERT_EQ(both.Width(), h);
  for (int y = 0; y < both.Height(); ++y)
    for (int x = 0; x < both.Width(); ++x)
      EXPECT_EQ(both.Pixel(x, y), rotated.Pixel(both.Width() - 1 - x, y));
}

// Red is the low byte of colour, then green, then blue; grey is the level expected in each of the
// three channels.
struct GreyCase {
  ColorValue colour;
  ColorValue grey;
};

class GreyConversionTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyConversionTest, WeightsChannels) {
  WorkBitmap b(1, 1);
  b.SetPixel(0, 0, GetParam().colour);
  EXPECT_EQ(TransformGlyph(std::move(b), {0, false, false, false}).Pixel(0, 0),
            GetParam().grey * 0x010101);
}

// The single channels truncate to 76, 149 and 29, which add up to 254, yet white must give 255.
// The weighted channels therefore have to be summed before the fraction is dropped.
INSTANTIATE_TEST_SUITE_P(Table, GreyConversionTest,
                         ::testing::Values(GreyCase{0x0000FF, 76},     // red
                                           GreyCase{0x00FF00, 149},    // green
                                           GreyCase{0xFF0000, 29},     // blue
                                           GreyCase{0xFFFFFF, 255},    // white
                                           GreyCase{0x010000, 0},      // blue 1 truncates to 0
                                           GreyCase{0xFF000000, 0}));  // high byte ignored

TEST(TransformGlyphTest, LeftAlignmentMovesInkAndBlackensTheTail) {
  // Cell 32 wide, ink first at column 5.
  WorkBitmap src(32, 2);
  src.Fill(0);
  // Levels run from 40 to 248, so they fit a byte and differ by column. Row 0 has no ink, so the
  // search must look beyond it.
  for (int x = 5; x < 32; ++x) src.SetPixel(x, 1, 0x010101 * static_cast<ColorValue>(x * 8));
  const WorkBitmap r = TransformGlyph(src, {0, false, false, true});
  // The shift is 5: column 31 lands at 26, and columns 27 to 31 have no source pixel left.
  for (int x = 0; x <= 26; ++x) EXPECT_EQ(r.Pixel(x, 1), src.Pixel(x + 5, 1)) << x;
  for (int x = 27; x < 32; ++x) EXPECT_EQ(r.Pixel(x, 1), 0u) << x;
}

TEST(TransformGlyphTest, LeftAlignmentTailIsBlackWhateverTheBackground) {
  WorkBitmap src(8, 1);
  src.Fill(0);
  src.SetPixel(3, 0, 0xFFFFFF);
  src.SetPixel(7, 0, 0x808080);
  // Ink starts at column 3, so the pixel at 7 moves to 4. Its old place must be cleared, not left
  // as a second copy.
  const WorkBitmap r = TransformGlyph(src, {0, false, false, true});
  EXPECT_EQ(r.Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(r.Pixel(4, 0), 0x808080u);
  for (int x = 5; x < 8; ++x) EXPECT_EQ(r.Pixel(x, 0), 0u);
}

// FindLeftmostLitColumn returns 0 both for ink in column 0 and for no ink at all; either way the
// shift is 0.
TEST(TransformGlyphTest, LeftAlignmentLeavesColumnZeroInkAndEmptyCellsAlone) {
  WorkBitmap first(6, 2);
  first.Fill(0);
  first.SetPixel(0, 1, 0xFFFFFF);
  first.SetPixel(4, 0, 0xFFFFFF);
  EXPECT_EQ(FindLeftmostLitColumn(first), 0);
  const WorkBitmap r = TransformGlyph(first, {0, false, false, true});
  EXPECT_EQ(r.Pixel(4, 0), 0xFFFFFFu);

  WorkBitmap empty(6, 2);
  empty.Fill(0x000001);  // lit before the grey conversion (red 1), unlit after it
  const WorkBitmap e = TransformGlyph(empty, {0, false, false, true});
  EXPECT_EQ(FindLeftmostLitColumn(e), 0);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(e.Pixel(x, 0), 0u);
}

TEST(TransformGlyphTest, PixelUnlitByGreyConversionDoesNotCountForAlignment) {
  WorkBitmap src(6, 1);
  src.Fill(0);
  src.SetPixel(1, 0, 0x010000);  // blue 1: grey 0
  src.SetPixel(3, 0, 0xFFFFFF);
  // A search before the grey step would stop at column 1 and put white at 3 - 1 = 2. It has to run
  // on the grey pixels, where the shift is 3.
  const WorkBitmap r = TransformGlyph(src, {0, false, false, true});
  EXPECT_EQ(r.Pixel(0, 0), 0xFFFFFFu);
}

TEST(FindLeftmostLitColumnTest, FindsSmallestLitColumnAcrossRows) {
  WorkBitmap b(10, 3);
  b.Fill(0);
  EXPECT_EQ(FindLeftmostLitColumn(b), 0);
  // The function tests the raw colour, so red 1 is lit here although the grey step would turn it
  // to 0.
  b.SetPixel(7, 0, 1);
  b.SetPixel(4, 2, 0x01000000);  // only the high byte: not lit
  EXPECT_EQ(FindLeftmostLitColumn(b), 7);
  // Row 0 already has ink at 7; the smallest column over all rows must win, not the first hit in
  // row order.
  b.SetPixel(3, 2, 0x100);
  EXPECT_EQ(FindLeftmostLitColumn(b), 3);
}

// The bytes are in memory order. In 0x123456 red is 0x56, green 0x34 and blue 0x12, so the word is
// 0x5531 and the bytes are 0x31, 0x55.
struct PackCase {
  ColorValue colour;
  std::uint8_t low;
  std::uint8_t high;
};

class PackGlyphPixelsTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackGlyphPixelsTest, EncodesOneWordLowByteFirst) {
  WorkBitmap b(1, 1);
  b.SetPixel(0, 0, GetParam().colour);
  // No table row expects 0xAA, so a byte left unwritten fails the comparison.
  std::uint8_t out[2] = {0xAA, 0xAA};
  PackGlyphPixels(b, out);
  EXPECT_EQ(out[0], GetParam().low);
  EXPECT_EQ(out[1], GetParam().high);
}

// Word bits: 15-12 red, 11-8 red again, 7-4 green, 3-0 blue (high nibbles).
INSTANTIATE_TEST_SUITE_P(Table, PackGlyphPixelsTest,
                         ::testing::Values(PackCase{0xFFFFFF, 0xFF, 0xFF},    // white: 0xFFFF
                                           PackCase{0x000000, 0x00, 0x00},    // black
                                           PackCase{0x808080, 0x88, 0x88},    // grey 0x80: 0x8888
                                           PackCase{0x7F7F7F, 0x77, 0x77},    // grey 0x7F: 0x7777
                                           PackCase{0x123456, 0x31, 0x55}));  // r5 r5 g3 b1

TEST(PackGlyphPixelsTest, LaysOutRowsAndCallsBackPerRow) {
  WorkBitmap b(3, 2);
  b.Fill(0);
  b.SetPixel(0, 1, 0xFFFFFF);
  std::vector<std::uint8_t> out(3 * 2 * 2 + 2, 0xAA);
  int rows = 0;
  PackGlyphPixels(b, out.data(), [&] { ++rows; });
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(out[6], 0xFF);  // pixel (0, 1) starts at byte 6
  EXPECT_EQ(out[7], 0xFF);
  EXPECT_EQ(out[5], 0x00);
  EXPECT_EQ(out[12], 0xAA);  // nothing past W * H * 2 bytes
}

// The width is last lit column - first + 1, as in 9 - 2 + 1 = 8, but a single column gives 0. A
// result of 0 thus does not tell a one-column glyph from an empty cell.
struct WidthCase {
  std::vector<int> columns;
  int expected;
};

class MeasureGlyphWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(MeasureGlyphWidthTest, MeasuresInkExtent) {
  WorkBitmap b(16, 4);
  b.Fill(0);
  int y = 0;
  // The rows take turns, so with two or more columns no row holds the whole extent and the
  // measurement has to join all rows.
  for (int x : GetParam().columns) b.SetPixel(x, (y++) % 4, 0x808080);
  EXPECT_EQ(MeasureGlyphWidth(b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MeasureGlyphWidthTest,
                         ::testing::Values(WidthCase{{3, 4, 5, 6, 7, 8, 9, 10}, 8},
                                           WidthCase{{2, 9}, 8},  // gaps count
                                           WidthCase{{4}, 0},     // one column measures 0
                                           WidthCase{{}, 0},      // empty cell
                                           WidthCase{{0, 15}, 16}, WidthCase{{5, 6}, 2}));

TEST(ZeroSizedCellTest, PacksNothingAndMeasuresZero) {
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    WorkBitmap b(w, h);
    std::uint8_t guard = 0xAA;
    PackGlyphPixels(b, &guard);
    EXPECT_EQ(guard, 0xAA);
    EXPECT_EQ(MeasureGlyphWidth(b), 0);
    EXPECT_EQ(FindLeftmostLitColumn(b), 0);
    const WorkBitmap r = TransformGlyph(std::move(b), {1, true, true, true});
    // The turn exchanges the sides even without pixels: 0 x 5 becomes 5 x 0.
    EXPECT_EQ(r.Width(), h);
    EXPECT_EQ(r.Height(), w);
  }
}

// Invariants over random cells, options and pixels: the record is W x H x 2 bytes of grey
// words v * 0x1111, a blank cell packs to zeros, widths stay within 0..W.
TEST(PipelineInvariantTest, RandomCellsKeepRecordShape) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    const int w = static_cast<int>(random() % 40);
    const int h = static_cast<int>(random() % 40);
    WorkBitmap b(w, h);
    const bool blank = round % 7 == 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, blank ? 0 : (random() % 3 == 0 ? random() : 0));
    // Braces evaluate their parts from left to right, so with the fixed seed each run draws the
    // same options.
    const TransformOptions options{static_cast<int>(random() % 3), random() % 2 == 0,
                                   random() % 2 == 0, random() % 2 == 0};
    const WorkBitmap r = TransformGlyph(std::move(b), options);
    // The size comes from r because a turn exchanges the sides. The extra byte is a guard and
    // keeps the vector non-empty when the cell has no pixels.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(r.Width()) * r.Height() * 2 + 1,
                                     0x5A);
    PackGlyphPixels(r, record.data());
    EXPECT_EQ(record.back(), 0x5A);
    EXPECT_EQ(static_cast<std::size_t>(r.Width()) * r.Height(), static_cast<std::size_t>(w) * h);
    // With n pixels the vector has 2n + 1 bytes, so the loop reads n words and leaves the guard
    // out.
    for (std::size_t i = 0; i + 1 < record.size(); i += 2) {
      const unsigned word = record[i] | record[i + 1] << 8;
      // Grey has equal channels, so the four nibbles of a word match: 0x80 gives 0x8888 = 8 *
      // 0x1111.
      EXPECT_EQ(word % 0x1111, 0u);
      if (blank) {
        EXPECT_EQ(word, 0u);
      }
    }
    const int width = MeasureGlyphWidth(r);
    EXPECT_GE(width, 0);
    EXPECT_LE(width, r.Width());
  }
}

TEST(WorkBitmapTest, RefusesHugeCellsAndClampsNegativeSizes) {
  WorkBitmap b(4, 4);
  try {
    // The pixel count, 10000000000, does not fit 32 bits, so the size check must not rely on a
    // wrapped product.
    b.SetSize(100000, 100000);
    FAIL() << "a 100000 x 100000 cell was allocated";
  } catch (const CellAllocationError& error) {
    EXPECT_NE(std::string(error.what()).find("100000 x 100000"), std::string::npos);
  }
  EXPECT_EQ(b.Width(), 4);  // unchanged after the failure
  b.SetSize(-3, 7);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 7);
}

TEST(WorkBitmapTest, MovedFromBitmapIsEmptyAndCanBeSizedAgain) {
  // A transform that fails after taking the working bitmap must not leave a size behind
  // that has no pixels: the next SetSize to that size would skip the allocation.
  WorkBitmap cell(16, 8);
  WorkBitmap taken = std::move(cell);
  EXPECT_EQ(taken.Width(), 16);
  EXPECT_EQ(cell.Width(), 0);  // NOLINT(bugprone-use-after-move): the state is the point
  EXPECT_EQ(cell.Height(), 0);
  cell.SetSize(16, 8);
  cell.Fill(0xFFFFFF);
  EXPECT_EQ(cell.Pixel(15, 7), 0xFFFFFFu);

  WorkBitmap other(4, 4);
  // Move assignment must empty its source as the move constructor does, here into a target that
  // already holds a 4 x 4 cell.
  other = std::move(taken);
  EXPECT_EQ(other.Width(), 16);
  EXPECT_EQ(taken.Height(), 0);  // NOLINT(bugprone-use-after-move)
}

TEST(WorkBitmapTest, DrawClipsOnAllSides) {
  WorkBitmap source(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, static_cast<ColorValue>(10 * y + x + 1));
  // The offsets give partial overlaps, misses and the ends of int, where 2147483647 + 3 would
  // overflow. At (-2, 2) only source column 2 shows, with its rows 0 and 1 at (0, 2) and (0, 3).
  struct Case {
    int x, y;
  } cases[] = {{-1, -1}, {3, 3}, {-2, 2}, {100, 0}, {-2147483647, 0}, {2147483647, 2147483647}};
  for (const auto& c : cases) {
    WorkBitmap target(4, 4);
    target.Fill(0);
    target.Draw(c.x, c.y, source);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // Taken in 64 bits because 3 - (-2147483647) = 2147483650 is above the int range.
        const long long sx = static_cast<long long>(x) - c.x;
        const long long sy = static_cast<long long>(y) - c.y;
        const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
        EXPECT_EQ(target.Pixel(x, y),
                  inside ? source.Pixel(static_cast<int>(sx), static_cast<int>(sy)) : 0u)
            << c.x << "," << c.y << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tess
