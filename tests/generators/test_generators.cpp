#include <gtest/gtest.h>

#include <sstream>

#include "FakeHost.h"
#include "engine/layout/CodePage.h"

namespace tess {
namespace {

using testing::FakeHost;
using testing::RecordAt;

constexpr std::size_t kRecord8 = 8 * 8 * 2;  // an 8 x 8 cell's record

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<int> Numbers(const std::string& line) {
  std::vector<int> numbers;
  std::stringstream in(line);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty() && item.front() == '{') item.erase(0, 1);
    if (!item.empty() && std::isdigit(static_cast<unsigned char>(item[0])))
      numbers.push_back(std::stoi(item));
  }
  return numbers;
}

TEST(Gb2312CodeToTextTest, DecodesCodePage936) {
  EXPECT_EQ(Gb2312CodeToText(0xBA, 0xBA), u"\u6C49");  // 汉
  EXPECT_EQ(Gb2312CodeToText(0xB0, 0xA1), u"\u554A");  // 啊, the first hanzi
  EXPECT_EQ(Gb2312CodeToText(0xA3, 0xA1), u"\uFF01");  // full-width !
  EXPECT_EQ(Gb2312CodeToText(0xC7, 0xAC), u"\u4E7E");  // 乾 keeps its own form
  EXPECT_EQ(Gb2312CodeToText(0x00, 0x41), u"");        // high byte 0: empty
  EXPECT_EQ(Gb2312CodeToText(0xA1, 0xA0), u"");        // does not decode
  EXPECT_EQ(Gb2312CodeToText(0xA1, 0x00), u"");        // a lone lead byte
  EXPECT_EQ(Gb2312CodeToText(0x41, 0x00), u"A");       // the text ends after the high byte
  EXPECT_EQ(Gb2312CodeToText(0x41, 0x42), u"AB");      // two ASCII bytes decode as two
  // Code page 936 fills codes GB2312 leaves empty; docs/library-format.md lists them.
  EXPECT_EQ(Gb2312CodeToText(0xA2, 0xA1), u"\u2170");  // small roman numeral one
  EXPECT_EQ(Gb2312CodeToText(0xA6, 0xF5), u"\uFE34");  // a vertical form
  EXPECT_EQ(Gb2312CodeToText(0xA8, 0xC0), u"\u0261");  // latin small script g
  EXPECT_EQ(Gb2312CodeToText(0xA6, 0xF3), u"");        // empty in both
  EXPECT_EQ(Gb2312CodeToText(0xAA, 0xA1), u"");        // user-defined rows stay empty
  EXPECT_EQ(Gb2312CodeToText(0xA1, 0xA4), u"\u00B7");  // middle dot, as code page 936 maps it
}

TEST(Gb2312GeneratorTest, DefaultRangeGivesAllRowsAndTheWidthList) {
  FakeHost host;
  EXPECT_EQ(MakeGb2312Library(host), kGeneratorDone);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 8178 * kRecord8);  // 87 rows of 94
  EXPECT_EQ(host.dialogFilter, "*.bin");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(host.library.Allocated());
  EXPECT_EQ(host.progress.front(), 0);
  EXPECT_EQ(host.progress.back(), 100);

  // Row 0xA3 holds records 188 to 281, drawn from plain ASCII with half width on.
  EXPECT_EQ(RecordAt(library, 188, kRecord8), host.ExpectedRecord(u"!", 8, 8));
  EXPECT_EQ(RecordAt(library, 281, kRecord8), host.ExpectedRecord(u"~", 8, 8));
  EXPECT_NE(RecordAt(library, 187, kRecord8), host.ExpectedRecord(u"!", 8, 8));
  // 啊 is code 0xB0A1: row 0xB0 - 0xA1 = 15, so record 15 * 94.
  EXPECT_EQ(RecordAt(library, 15 * 94, kRecord8), host.ExpectedRecord(u"\u554A", 8, 8));
  EXPECT_TRUE(host.Exists("-Addr.txt"));
}

TEST(Gb2312GeneratorTest, ProgressIsPerRowAndEventsArePumped) {
  FakeHost host;
  host.settings.startCodeText = "A1A0";
  host.settings.endCodeText = "A3FF";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  // Rows A1 and A2 report 98 * done / total; the last row leaves before its own update.
  EXPECT_EQ(host.progress, (std::vector<int>{0, 32, 65, 100}));
  // One pump per pixel row of each glyph, one per finished row and one at the end.
  EXPECT_EQ(host.events, 3 * 94 * 8 + 2 + 1);
}

TEST(Gb2312GeneratorTest, OneRowOutsideA3WritesNoWidthList) {
  FakeHost host;
  host.settings.startCodeText = "A1A0";
  host.settings.endCodeText = "A1FF";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  EXPECT_EQ(host.Library().size(), 94 * kRecord8);
  EXPECT_FALSE(host.Exists("-Addr.txt"));
  EXPECT_TRUE(host.messages.empty());  // no "The file does not exist." either
}

TEST(Gb2312GeneratorTest, RowA3AloneGivesTenLinesOfWidths) {
  FakeHost host;
  host.settings.startCodeText = "A3A1";
  host.settings.endCodeText = "A3FE";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 94 * kRecord8);
  const std::vector<std::string> lines = Lines(host.WidthList());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].substr(0, 3), "{0,");
  EXPECT_EQ(Numbers(lines[0]).size(), 10u);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(Numbers(lines[i]).size(), 10u) << i;
  EXPECT_EQ(Numbers(lines[9]).size(), 5u);
  EXPECT_EQ(lines[10], "};");
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(lines[i].back(), ',') << i;

  // Each width is the measure of its own transformed glyph.
  std::vector<int> widths;
  for (const auto& line : lines) {
    auto n = Numbers(line);
    widths.insert(widths.end(), n.begin(), n.end());
  }
  ASSERT_EQ(widths.size(), 95u);
  for (int k = 1; k <= 94; ++k) {
    WorkBitmap cell(8, 8);
    const char16_t c = static_cast<char16_t>(k + 32);
    RenderGlyph(cell, host.Fonts(), host.settings.font, 0xFFFFFF, 0, 0, 0,
                std::u16string_view(&c, 1));
    cell = TransformGlyph(std::move(cell), host.settings.transform);
    EXPECT_EQ(widths[k], MeasureGlyphWidth(cell)) << "code " << k + 32;
    EXPECT_LE(widths[k], 8);
  }
}

TEST(Gb2312GeneratorTest, LowBytesPlayNoPart) {
  FakeHost a, b;
  a.settings.startCodeText = "A1FF";
  a.settings.endCodeText = "A2A1";
  b.settings.startCodeText = "A100";
  b.settings.endCodeText = "A2FF";
  ASSERT_EQ(MakeGb2312Library(a), kGeneratorDone);
  ASSERT_EQ(MakeGb2312Library(b), kGeneratorDone);
  EXPECT_EQ(a.Library().size(), 2 * 94 * kRecord8);
  EXPECT_EQ(a.Library(), b.Library());
}

// Only the rows are compared: an end code below the start code in the same row (A1A0 < A1FF)
// is one row, not reversed codes.
TEST(Gb2312GeneratorTest, EndCodeBelowStartCodeInTheSameRowIsOneRow) {
  FakeHost host;
  host.settings.startCodeText = "A1FF";
  host.settings.endCodeText = "A1A0";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  EXPECT_TRUE(host.messages.empty());
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 94 * kRecord8);
  EXPECT_EQ(RecordAt(library, 93, kRecord8),
            host.ExpectedRecord(Gb2312CodeToText(0xA1, 0xFE), 8, 8));
}

TEST(ReversedCodesTest, EveryRangeGeneratorRefusesWithoutAllocating) {
  for (auto make : {&MakeGb2312Library, &MakeUnicodeLibrary}) {
    FakeHost host;
    host.settings.startCodeText = "F7FF";
    host.settings.endCodeText = "A1A0";
    EXPECT_EQ(make(host, nullptr), kGeneratorReversedCodes);
    EXPECT_EQ(host.messages, std::vector<std::string>{kReversedCodesMessage});
    EXPECT_FALSE(host.library.Allocated());
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_EQ(host.glyphSteps, 0);
    EXPECT_TRUE(host.progress.empty());
    EXPECT_FALSE(host.Exists(".bin"));
  }
}

TEST(Gb2312GeneratorTest, HalfWidthChangesRowA3Only) {
  FakeHost half, full;
  for (FakeHost* h : {&half, &full}) {
    h->settings.startCodeText = "A2A1";
    h->settings.endCodeText = "A3FE";
  }
  full.settings.halfWidthAscii = false;
  ASSERT_EQ(MakeGb2312Library(half), kGeneratorDone);
  ASSERT_EQ(MakeGb2312Library(full), kGeneratorDone);
  const auto a = half.Library(), b = full.Library();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 94 * kRecord8, b.begin()));   // row A2 alike
  EXPECT_NE(RecordAt(a, 94 + 32, kRecord8), RecordAt(b, 94 + 32, kRecord8));  // 'A' vs 'Ａ'
  EXPECT_EQ(RecordAt(b, 94 + 32, kRecord8), full.ExpectedRecord(u"\uFF21", 8, 8));
}

struct StopCase {
  const char* name;
  int (*make)(GeneratorHost&, RunReport*);
  const char* start;
  const char* end;
  int stopAt;   // the stop is raised while this glyph (counted from 1) is drawn
  int result;   // kGeneratorStopped, or kGeneratorDone when the stop came too late to count
  int steps;    // glyphs drawn in all
  int records;  // records written; 0 with nothing written
  bool widthList;
};

class StopTest : public ::testing::TestWithParam<StopCase> {};

// GB2312 checks for a stop after each row, Unicode after each glyph; neither checks after the
// glyph that fills the library. A stop raised then still writes the library (and its width
// list); a stop raised one check earlier writes nothing.
TEST_P(StopTest, StopsAtItsNextCheckOrWritesTheFullLibrary) {
  const StopCase& c = GetParam();
  FakeHost host;
  host.settings.startCodeText = c.start;
  host.settings.endCodeText = c.end;
  host.onGlyphStep = [&](int steps) {
    if (steps == c.stopAt) host.stop = true;
  };
  EXPECT_EQ(c.make(host, nullptr), c.result);
  EXPECT_EQ(host.glyphSteps, c.steps);
  EXPECT_FALSE(host.library.Allocated());
  EXPECT_EQ(host.dialogs, c.records > 0 ? 1 : 0);
  EXPECT_EQ(host.Exists(".bin"), c.records > 0);
  EXPECT_EQ(host.Library().size(), static_cast<std::size_t>(c.records) * kRecord8);
  EXPECT_EQ(host.Exists("-Addr.txt"), c.widthList);
  EXPECT_TRUE(host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopTest,
    ::testing::Values(
        // Raised in the middle of the first row: the row is finished, no glyph of the next one
        // is drawn.
        StopCase{"gb2312_first_row", &MakeGb2312Library, "A1A0", "F7FF", 3, kGeneratorStopped, 94,
                 0, false},
        // The last glyph of the row before the last: that row's check still sees it.
        StopCase{"gb2312_row_before_the_last", &MakeGb2312Library, "A1A0", "A3FF", 188,
                 kGeneratorStopped, 188, 0, false},
        // Anywhere in the last row: no check follows, the library and its list are written.
        StopCase{"gb2312_last_row_first_glyph", &MakeGb2312Library, "A2A0", "A3FF", 95,
                 kGeneratorDone, 188, 188, true},
        StopCase{"gb2312_last_row_last_glyph", &MakeGb2312Library, "A2A0", "A3FF", 188,
                 kGeneratorDone, 188, 188, true},
        StopCase{"gb2312_only_row", &MakeGb2312Library, "A1A0", "A1FF", 1, kGeneratorDone, 94, 94,
                 false},
        StopCase{"unicode_fifth_glyph", &MakeUnicodeLibrary, "4E00", "4EFF", 5, kGeneratorStopped,
                 5, 0, false},
        StopCase{"unicode_glyph_before_the_last", &MakeUnicodeLibrary, "4E00", "4E07", 7,
                 kGeneratorStopped, 7, 0, false},
        StopCase{"unicode_last_glyph", &MakeUnicodeLibrary, "4E00", "4E07", 8, kGeneratorDone, 8, 8,
                 false},
        StopCase{"unicode_only_glyph", &MakeUnicodeLibrary, "4E00", "4E00", 1, kGeneratorDone, 1, 1,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidthListTest, NotWrittenWhenTheSaveIsCancelledOrFails) {
  FakeHost host;
  host.settings.startCodeText = "A3A1";
  host.settings.endCodeText = "A3FE";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  const std::string firstList = host.WidthList();
  ASSERT_FALSE(firstList.empty());

  // A cancelled save must not overwrite the earlier library's list with other widths.
  host.cancelDialog = true;
  host.settings.font.height = -6;
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  EXPECT_EQ(host.output.LastLibraryResult(), kLibraryNotConfirmed);
  EXPECT_EQ(host.WidthList(), firstList);
  EXPECT_FALSE(host.library.Allocated());

  // A failed save (a folder that does not exist) writes no list beside the new name.
  host.cancelDialog = false;
  host.saveName = host.folder + "/missing/lib";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  EXPECT_EQ(host.output.LastLibraryResult(), kLibraryOpenFailed);
  EXPECT_FALSE(std::filesystem::exists(host.folder + "/missing"));
  EXPECT_EQ(host.messages.back(), "open Creat file error!\n");
}

TEST(AsciiGeneratorTest, DefaultCellGivesHeaderAndRecords) {
  FakeHost host;
  host.settings.font.height = -29;
  host.settings.offsetX = 1;
  host.settings.offsetY = -4;
  host.settings.cellWidthText = "32";
  host.settings.cellHeightText = "32";
  ASSERT_EQ(MakeAsciiLibrary(host), kGeneratorDone);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 194657u);  // 95 * 2048 + 97
  EXPECT_EQ(library[0], 32);
  EXPECT_EQ(library[1], 32);
  EXPECT_EQ(library[2], library[15]);  // the space takes the hyphen-minus's width
  EXPECT_EQ(RecordAt(library, 33, 2048, 97), host.ExpectedRecord(u"A", 32, 32));
  EXPECT_EQ(host.bitmap.Width(), 32);

  const std::vector<std::string> lines = Lines(host.WidthList());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].substr(0, 4), "{32,");  // entry 0 is W, not the space's width
  EXPECT_EQ(lines[10], "};");
  std::vector<int> widths;
  for (const auto& line : lines) {
    auto n = Numbers(line);
    widths.insert(widths.end(), n.begin(), n.end());
  }
  ASSERT_EQ(widths.size(), 95u);
  for (int j = 1; j < 95; ++j) EXPECT_EQ(widths[j], library[2 + j]) << j;
  EXPECT_EQ(host.progress.back(), 100);
}

struct AsciiWidthCase {
  const char* name;
  const char* cellWidth;
  const char* cellHeight;
  const char* ink;  // font and background colour alike: the drawn text makes no difference
  int rotation;
  int expectedWidth;  // of every character but the space
};

class AsciiWidthTest : public ::testing::TestWithParam<AsciiWidthCase> {};

// Grey 1 (0x010101) is lit, black is not: a cell filled with either gives every character the
// same ink. A 5 x 1 cell turned a quarter holds one lit column, a 5 x 2 cell two.
TEST_P(AsciiWidthTest, WidthIsInkPlusThreeCappedAtW) {
  const AsciiWidthCase& c = GetParam();
  FakeHost host;
  host.settings.cellWidthText = c.cellWidth;
  host.settings.cellHeightText = c.cellHeight;
  host.settings.fontColorText = c.ink;
  host.settings.backColorText = c.ink;
  host.settings.transform.rotation = c.rotation;
  ASSERT_EQ(MakeAsciiLibrary(host), kGeneratorDone);
  const auto library = host.Library();
  ASSERT_GE(library.size(), 97u);
  for (int j = 0; j < 95; ++j) EXPECT_EQ(library[2 + j], c.expectedWidth) << c.name << " " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AsciiWidthTest,
    ::testing::Values(AsciiWidthCase{"empty", "8", "4", "000000", 0, 3},
                      AsciiWidthCase{"one column", "5", "1", "010101", 1, 3},
                      AsciiWidthCase{"two columns", "5", "2", "010101", 1, 5},
                      AsciiWidthCase{"capped at W = 2", "2", "2", "010101", 0, 2},
                      AsciiWidthCase{"empty, W = 2", "2", "2", "000000", 0, 2}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(AsciiGeneratorTest, WideCellStoresSizeModulo256) {
  FakeHost host;
  host.settings.cellWidthText = "300";
  host.settings.cellHeightText = "2";
  ASSERT_EQ(MakeAsciiLibrary(host), kGeneratorDone);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 95u * 300 * 2 * 2 + 97);
  EXPECT_EQ(library[0], 44);
  EXPECT_EQ(library[1], 2);
  EXPECT_EQ(Lines(host.WidthList())[0].substr(0, 5), "{300,");
}

TEST(AsciiGeneratorTest, SizeFieldThatIsNotANumberStopsBeforeAllocating) {
  FakeHost host;
  host.settings.cellWidthText = "";
  EXPECT_THROW(MakeAsciiLibrary(host), ConversionError);
  EXPECT_FALSE(host.library.Allocated());
  EXPECT_EQ(host.dialogs, 0);
}

TEST(AsciiGeneratorTest, CellTooLargeIsRefusedWithItsSize) {
  FakeHost host;
  host.settings.cellWidthText = "100000";
  host.settings.cellHeightText = "100000";
  EXPECT_THROW(MakeAsciiLibrary(host), CellAllocationError);
  EXPECT_FALSE(host.library.Allocated());
  EXPECT_FALSE(host.Exists(".bin"));
}

TEST(UnicodeGeneratorTest, RangesGiveOneRecordPerCodeUnit) {
  struct Case {
    const char* start;
    const char* end;
    std::size_t records;
  } cases[] = {{"0020", "007E", 95}, {"4E00", "4E00", 1}, {"D7FF", "E000", 0x802}};
  for (const auto& c : cases) {
    FakeHost host;
    host.settings.startCodeText = c.start;
    host.settings.endCodeText = c.end;
    ASSERT_EQ(MakeUnicodeLibrary(host), kGeneratorDone) << c.start;
    const auto library = host.Library();
    EXPECT_EQ(library.size(), c.records * kRecord8) << c.start;
    EXPECT_FALSE(host.Exists("-Addr.txt"));
    if (std::string(c.start) == "0020") {
      EXPECT_EQ(RecordAt(library, 'A' - 0x20, kRecord8), host.ExpectedRecord(u"A", 8, 8));
    }
  }
}

TEST(QuarterTurnTest, EveryRecordIsDrawnInTheStartingCell) {
  // W = 8, H = 4 turned a quarter: each record is the 4 x 8 image of an 8 x 4 drawing, for
  // the second glyph as much as for the first.
  for (auto make : {&MakeGb2312Library, &MakeUnicodeLibrary}) {
    FakeHost host;
    host.bitmap.SetSize(8, 4);
    host.settings.transform.rotation = 1;
    host.settings.startCodeText = make == &MakeUnicodeLibrary ? "0041" : "B0A1";
    host.settings.endCodeText = make == &MakeUnicodeLibrary ? "0044" : "B0FE";
    ASSERT_EQ(make(host, nullptr), kGeneratorDone);
    const auto library = host.Library();
    const std::size_t size = 8 * 4 * 2;
    if (make == &MakeUnicodeLibrary) {
      ASSERT_EQ(library.size(), 4 * size);
      for (char16_t c = u'A'; c <= u'D'; ++c)
        EXPECT_EQ(RecordAt(library, c - u'A', size), host.ExpectedRecord({&c, 1}, 8, 4));
    } else {
      ASSERT_EQ(library.size(), 94 * size);
      EXPECT_EQ(RecordAt(library, 1, size),
                host.ExpectedRecord(Gb2312CodeToText(0xB0, 0xA2), 8, 4));
      EXPECT_EQ(RecordAt(library, 2, size),
                host.ExpectedRecord(Gb2312CodeToText(0xB0, 0xA3), 8, 4));
    }
    EXPECT_EQ(host.bitmap.Width(), 4);  // the last transform's result, exchanged
  }
}

TEST(ZeroCellTest, GeneratorsWriteEmptyLibraries) {
  FakeHost host;
  host.bitmap.SetSize(0, 8);
  host.settings.startCodeText = "A1A0";
  host.settings.endCodeText = "A2FF";
  ASSERT_EQ(MakeGb2312Library(host), kGeneratorDone);
  EXPECT_TRUE(host.Exists(".bin"));
  EXPECT_EQ(host.Library().size(), 0u);

  FakeHost ascii;
  ascii.settings.cellWidthText = "0";
  ASSERT_EQ(MakeAsciiLibrary(ascii), kGeneratorDone);
  const auto library = ascii.Library();
  ASSERT_EQ(library.size(), 97u);
  EXPECT_EQ(library[0], 0);
  for (int j = 2; j < 97; ++j) EXPECT_EQ(library[j], 0) << j;  // widths capped at W = 0
}

TEST(AllocationTest, LibraryTooLargeGivesItsByteCount) {
  FakeHost host;
  host.bitmap.SetSize(4096, 4096);  // 32 MiB records: 8178 of them cannot be had
  EXPECT_EQ(MakeGb2312Library(host), kGeneratorNoMemory);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("274,408,144,896 bytes"), std::string::npos) << host.messages[0];
  EXPECT_FALSE(host.library.Allocated());
  EXPECT_EQ(host.dialogs, 0);
}

TEST(FontErrorTest, UnusableFontFileEndsTheGenerationWithItsName) {
  FakeHost host;
  const std::string bad = host.folder + "/not-a-font.ttf";
  std::ofstream(bad) << "this is not a font";
  host.settings.font.fontFile = bad;
  host.settings.startCodeText = "A1A0";
  host.settings.endCodeText = "A1FF";
  EXPECT_EQ(MakeGb2312Library(host), kGeneratorFailed);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().find(bad), std::string::npos);
  EXPECT_FALSE(host.library.Allocated());
  EXPECT_FALSE(host.Exists(".bin"));
}

}  // namespace
}  // namespace tess
