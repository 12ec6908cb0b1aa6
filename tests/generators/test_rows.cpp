// The GBK and BIG5 libraries: whole rows of their trail bytes, each record the drawing of
// the character its code decodes to, empty cells for codes that do not decode, the GB2312
// rules for reversed codes and for row A3's width list.
#include <gtest/gtest.h>

#include "engine/layout/Layout.h"
#include "tests/generators/FakeHost.h"

namespace tess {
namespace {

using testing::FakeHost;
using testing::RecordAt;

constexpr std::size_t kRecord = 8 * 8 * 2;  // FakeHost's 8 x 8 cells in word16

struct SampleCase {
  const char* name;
  LayoutKind kind;
  const char* start;
  const char* end;
  std::uint32_t code;
  std::u16string text;  // what the code decodes to; empty: it does not decode
};

class RowsTest : public ::testing::TestWithParam<SampleCase> {};

// A sampled code's record equals the record of its character drawn alone, as the Unicode
// library draws it; a code that does not decode holds an empty (all zero) record.
TEST_P(RowsTest, RecordIsTheDecodedCharacter) {
  const SampleCase& c = GetParam();
  FakeHost host;
  host.settings.startCodeText = c.start;
  host.settings.endCodeText = c.end;
  const GenerationOutcome outcome = Generate(c.kind, host, GenerationOptions{});
  ASSERT_EQ(outcome.result, kGeneratorDone);
  const Layout layout = c.kind == LayoutKind::kGbk
                            ? GbkLayout(ParseCodeText(c.start).high, ParseCodeText(c.end).high)
                            : Big5Layout(ParseCodeText(c.start).high, ParseCodeText(c.end).high);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), layout.Count() * kRecord);
  const std::int64_t record = layout.RecordOf(c.code);
  ASSERT_GE(record, 0);
  const auto got = RecordAt(library, static_cast<std::size_t>(record), kRecord);
  if (c.text.empty()) {
    EXPECT_EQ(got, std::vector<std::uint8_t>(kRecord, 0));
  } else {
    EXPECT_EQ(layout.Text(static_cast<std::uint64_t>(record), true), c.text);
    EXPECT_EQ(got, host.ExpectedRecord(c.text, 8, 8));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowsTest,
    ::testing::Values(
        SampleCase{"gbk_a", LayoutKind::kGbk, "B0A1", "B0FE", 0xB0A1, u"\u554A"},          // 啊
        SampleCase{"gbk_low_trail", LayoutKind::kGbk, "8140", "81FE", 0x8140, u"\u4E02"},  // 丂
        SampleCase{"gbk_last_low", LayoutKind::kGbk, "8140", "81FE", 0x817E, u"\u4E8A"},
        SampleCase{"gbk_after_7f", LayoutKind::kGbk, "8140", "81FE", 0x8180, u"\u4E90"},
        SampleCase{"gbk_undecodable", LayoutKind::kGbk, "A2A0", "A2FE", 0xA2AB, u""},
        SampleCase{"big5_zhong", LayoutKind::kBig5, "A440", "A4FE", 0xA4A4, u"\u4E2D"},  // 中
        SampleCase{"big5_first", LayoutKind::kBig5, "A440", "A4FE", 0xA440, u"\u4E00"},  // 一
        SampleCase{"big5_undecodable", LayoutKind::kBig5, "A3A0", "A3FE", 0xA3C0, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowsLibraryTest, DefaultSizesAndReversedCodes) {
  for (LayoutKind kind : {LayoutKind::kGbk, LayoutKind::kBig5}) {
    FakeHost host;
    host.settings.startCodeText = "B0A1";
    host.settings.endCodeText = "AFFE";
    EXPECT_EQ(Generate(kind, host, GenerationOptions{}).result, kGeneratorReversedCodes);
    EXPECT_EQ(host.messages, std::vector<std::string>{kReversedCodesMessage});
    EXPECT_FALSE(host.library.Allocated());
    EXPECT_EQ(host.dialogs, 0);
  }
  EXPECT_EQ(GbkLayout(0x81, 0xFE).Count() * 32 * 32 * 2, 49029120u);
  EXPECT_EQ(Big5Layout(0xA1, 0xF9).Count() * 32 * 32 * 2, 28616704u);
}

// Row A3 of GBK is GB2312's row A3: with half-width ASCII its width list is the GB2312 one,
// and its cells A3A1..A3FE hold the same records. BIG5 writes no width list.
TEST(RowsLibraryTest, GbkRowA3MatchesGb2312AndBig5HasNoWidthList) {
  FakeHost gb;
  gb.settings.startCodeText = "A3A1";
  gb.settings.endCodeText = "A3FE";
  ASSERT_EQ(Generate(LayoutKind::kGb2312, gb, GenerationOptions{}).result, kGeneratorDone);
  FakeHost gbk;
  gbk.settings.startCodeText = "A340";
  gbk.settings.endCodeText = "A3FE";
  const GenerationOutcome outcome = Generate(LayoutKind::kGbk, gbk, GenerationOptions{});
  ASSERT_EQ(outcome.result, kGeneratorDone);
  EXPECT_FALSE(gb.WidthList().empty());
  EXPECT_EQ(gbk.WidthList(), gb.WidthList());
  const auto gbLibrary = gb.Library();
  const auto gbkLibrary = gbk.Library();
  ASSERT_EQ(gbkLibrary.size(), 190 * kRecord);
  // A3A1 is GBK record 96 of the row (trail A1 - 41), GB2312 record 0.
  for (std::size_t k = 0; k < 94; ++k)
    EXPECT_EQ(RecordAt(gbkLibrary, 96 + k, kRecord), RecordAt(gbLibrary, k, kRecord)) << k;

  FakeHost big5;
  big5.settings.startCodeText = "A340";
  big5.settings.endCodeText = "A3FE";
  ASSERT_EQ(Generate(LayoutKind::kBig5, big5, GenerationOptions{}).result, kGeneratorDone);
  EXPECT_FALSE(big5.Exists("-Addr.txt"));
}

// Progress and events after every row, and a stop after a row ends the run with nothing
// written, as in the GB2312 library.
TEST(RowsLibraryTest, ProgressEventsAndStopPerRow) {
  FakeHost host;
  host.settings.startCodeText = "8140";
  host.settings.endCodeText = "83FE";
  int rowsDone = 0;
  host.onGlyphStep = [&](int step) {
    if (step % 190 == 0) ++rowsDone;
    if (step == 2 * 190) host.stop = true;  // during the last glyph of the second row
  };
  EXPECT_EQ(Generate(LayoutKind::kGbk, host, GenerationOptions{}).result, kGeneratorStopped);
  EXPECT_EQ(host.glyphSteps, 2 * 190);
  EXPECT_TRUE(host.Library().empty());
  EXPECT_EQ(host.progress.size(), 3u);  // 0 at the start, then after each row
  EXPECT_EQ(rowsDone, 2);
}

}  // namespace
}  // namespace tess
