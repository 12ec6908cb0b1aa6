// Layouts: which record holds which code, at the edges of every run of trail bytes, and the
// text each code draws; an invariant sweep over whole default ranges.
#include <gtest/gtest.h>

#include "generators/Generators.h"
#include "engine/layout/Layout.h"

namespace tess {
namespace {

struct RecordCase {
  const char* name;
  Layout layout;
  std::uint32_t code;
  std::int64_t record;  // -1: not in the layout
};

class LayoutRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(LayoutRecordTest, RecordOfCode) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(c.layout.RecordOf(c.code), c.record);
  if (c.record >= 0) {
    EXPECT_EQ(c.layout.Code(static_cast<std::uint64_t>(c.record)), c.code);
  }
}

const Layout kGb2312 = Gb2312Layout(0xA1, 0xF7);
const Layout kGbk = GbkLayout(0x81, 0xFE);
const Layout kBig5 = Big5Layout(0xA1, 0xF9);

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutRecordTest,
    ::testing::Values(
        // GB2312: 94 cells A1..FE a row.
        RecordCase{"gb2312_first", kGb2312, 0xA1A1, 0},
        RecordCase{"gb2312_row_end", kGb2312, 0xA1FE, 93},
        RecordCase{"gb2312_a_in_b0", kGb2312, 0xB0A1, 15 * 94},  // 啊
        RecordCase{"gb2312_last", kGb2312, 0xF7FE, 86 * 94 + 93},
        RecordCase{"gb2312_cell_a0", kGb2312, 0xA1A0, -1},
        RecordCase{"gb2312_row_after", kGb2312, 0xF8A1, -1},
        // GBK: 190 trail bytes a row, 40..7E then 80..FE; 7F is no trail byte.
        RecordCase{"gbk_first", kGbk, 0x8140, 0}, RecordCase{"gbk_7e", kGbk, 0x817E, 62},
        RecordCase{"gbk_7f", kGbk, 0x817F, -1}, RecordCase{"gbk_80", kGbk, 0x8180, 63},
        RecordCase{"gbk_row_end", kGbk, 0x81FE, 189},
        RecordCase{"gbk_second_row", kGbk, 0x8240, 190},
        RecordCase{"gbk_a_in_b0", kGbk, 0xB0A1, (0xB0 - 0x81) * 190 + (0xA1 - 0x41)},
        RecordCase{"gbk_last", kGbk, 0xFEFE, 126 * 190 - 1},
        RecordCase{"gbk_trail_3f", kGbk, 0x813F, -1}, RecordCase{"gbk_trail_ff", kGbk, 0x81FF, -1},
        RecordCase{"gbk_lead_80", kGbk, 0x8040, -1},
        // BIG5: 157 trail bytes a row, 40..7E then A1..FE.
        RecordCase{"big5_first", kBig5, 0xA140, 0}, RecordCase{"big5_7e", kBig5, 0xA17E, 62},
        RecordCase{"big5_7f", kBig5, 0xA17F, -1}, RecordCase{"big5_a0", kBig5, 0xA1A0, -1},
        RecordCase{"big5_a1", kBig5, 0xA1A1, 63}, RecordCase{"big5_row_end", kBig5, 0xA1FE, 156},
        RecordCase{"big5_zhong", kBig5, 0xA4A4, 3 * 157 + 63 + 3},  // 中
        RecordCase{"big5_last", kBig5, 0xF9FE, 89 * 157 - 1},
        RecordCase{"big5_lead_fa", kBig5, 0xFA40, -1},
        // Unicode and ASCII: one record per code.
        RecordCase{"unicode_first", UnicodeLayout(0x4E00, 0x9FA5), 0x4E00, 0},
        RecordCase{"unicode_last", UnicodeLayout(0x4E00, 0x9FA5), 0x9FA5, 0x9FA5 - 0x4E00},
        RecordCase{"unicode_outside", UnicodeLayout(0x4E00, 0x9FA5), 0x4DFF, -1},
        RecordCase{"ascii_space", AsciiLayout(), 0x20, 0},
        RecordCase{"ascii_tilde", AsciiLayout(), 0x7E, 94}),
    [](const auto& info) { return std::string(info.param.name); });

// Every record's code maps back to the record, over the whole default ranges.
TEST(LayoutTest, CodesAndRecordsAgreeOverWholeRanges) {
  for (const Layout& layout : {kGb2312, kGbk, kBig5, AsciiLayout(), UnicodeLayout(0, 0xFFFF)}) {
    for (std::uint64_t i = 0; i < layout.Count(); ++i)
      ASSERT_EQ(layout.RecordOf(layout.Code(i)), static_cast<std::int64_t>(i)) << layout.Name();
  }
  EXPECT_EQ(kGbk.Count(), 126u * 190);
  EXPECT_EQ(kBig5.Count(), 89u * 157);
  EXPECT_EQ(Gb2312Layout(0xA2, 0xA1).Count(), 0u);
}

TEST(LayoutTest, TextsDecodeWithTheLayoutsCodePage) {
  auto text = [](const Layout& l, std::uint32_t code, bool half = true) {
    return l.Text(static_cast<std::uint64_t>(l.RecordOf(code)), half);
  };
  EXPECT_EQ(text(kGbk, 0xB0A1), u"\u554A");  // 啊, as in GB2312
  EXPECT_EQ(text(kGbk, 0x8140), u"\u4E02");  // 丂, beyond GB2312
  EXPECT_EQ(text(kGbk, 0xA3C1), u"A");       // row A3 drawn from plain ASCII
  EXPECT_EQ(text(kGbk, 0xA3C1, false), u"\uFF21");
  EXPECT_EQ(text(kGbk, 0xA340), text(kGbk, 0xA340, false));  // only A3A1..A3FE turn half-width
  EXPECT_EQ(text(kBig5, 0xA4A4), u"\u4E2D");                 // 中
  EXPECT_EQ(text(kBig5, 0xA140), u"\u3000");                 // the ideographic space
  EXPECT_EQ(text(kBig5, 0xA3C0), u"");  // a code glibc's BIG5 table leaves empty
  EXPECT_EQ(text(kGb2312, 0xA3C1), u"A");
}

}  // namespace
}  // namespace tess
