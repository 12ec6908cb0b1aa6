// The run report: what each category collects from a real generation, the fit of offsets
// (a table over hand-made ink boxes, and the fit pass over a real layout), the short report's
// lines, and the JSON document.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "generators/Fit.h"
#include "engine/layout/Layout.h"
#include "generators/Report.h"
#include "generators/ReportJson.h"
#include "tests/generators/FakeHost.h"

namespace tess {
namespace {

using testing::FakeHost;

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::set<std::uint32_t> Codes(const RunReport& report, const Category& c) {
  std::set<std::uint32_t> codes;
  for (std::size_t i : c.glyphs) codes.insert(report.glyphs[i].code);
  return codes;
}

// A Unicode range run with DejaVu Sans as the primary face: hanzi come from a fallback
// face, a private-use code from no face, and every glyph is reported with its code and text.
TEST(RunReportTest, CategoriesOfARealRun) {
  FakeHost host;
  host.settings.font.fontFile = kDejaVuSansFile;
  host.settings.font.height = -12;
  host.bitmap.SetSize(16, 16);
  host.settings.startCodeText = "6C48";
  host.settings.endCodeText = "6C49";
  RunReport report;
  ASSERT_EQ(MakeUnicodeLibrary(host, &report), kGeneratorDone);
  ASSERT_EQ(report.glyphs.size(), 2u);
  EXPECT_EQ(report.glyphs[1].code, 0x6C49u);
  EXPECT_EQ(report.glyphs[1].text, u"\u6C49");
  EXPECT_EQ(report.layout, "Unicode");
  EXPECT_EQ(report.cellWidth, 16);
  ReportSummary summary = Summarise(report);
  ASSERT_EQ(summary.fallback.size(), 1u);
  EXPECT_EQ(Codes(report, summary.fallback.begin()->second),
            (std::set<std::uint32_t>{0x6C48, 0x6C49}));
  const ResolvedFace& face = report.faces.at(summary.fallback.begin()->first);
  EXPECT_NE(face.file, kDejaVuSansFile);
  EXPECT_TRUE(summary.missing.glyphs.empty());
  EXPECT_EQ(report.libraryBytes, 2u * 16 * 16 * 2);

  RunReport missing;
  host.settings.startCodeText = "E000";
  host.settings.endCodeText = "E001";
  ASSERT_EQ(MakeUnicodeLibrary(host, &missing), kGeneratorDone);
  summary = Summarise(missing);
  EXPECT_EQ(Codes(missing, summary.missing), (std::set<std::uint32_t>{0xE000, 0xE001}));
  EXPECT_TRUE(summary.fallback.empty());

  // A glyph of two characters from the same fallback face is one glyph of that face's list.
  RunReport two;
  TextFacts facts;
  facts.chars = {{U'\u6C48', FaceUse::kFallback, 1}, {U'\u6C49', FaceUse::kFallback, 1}};
  two.glyphs.push_back({0x6C48, u"\u6C48\u6C49", facts, false});
  two.glyphs.push_back({0x6C49, u"\u6C49", facts, false});
  summary = Summarise(two);
  ASSERT_EQ(summary.fallback.size(), 1u);
  EXPECT_EQ(summary.fallback.at(1).glyphs, (std::vector<std::size_t>{0, 1}));
}

// Text pushed out of the cell leaves blank records of visible characters; spaces and
// controls are never reported blank.
TEST(RunReportTest, BlankRecordsOfVisibleCharacters) {
  FakeHost host;
  host.settings.font.fontFile = kDejaVuSansFile;
  host.settings.offsetY = 40;  // every glyph below an 8-row cell
  host.settings.startCodeText = "001F";
  host.settings.endCodeText = "0022";
  RunReport report;
  ASSERT_EQ(MakeUnicodeLibrary(host, &report), kGeneratorDone);
  const ReportSummary summary = Summarise(report);
  EXPECT_EQ(Codes(report, summary.blank), (std::set<std::uint32_t>{0x21, 0x22}));
  // '!' and '"' lose all their ink below the cell, and so does the missing-glyph box drawn
  // for the control character U+001F.
  EXPECT_EQ(Codes(report, summary.cut[kEdgeBottom]), (std::set<std::uint32_t>{0x1F, 0x21, 0x22}));
  EXPECT_EQ(report.glyphs[2].facts.lost[kEdgeBottom].pixels > 0, true);

  // A tiny height whose glyphs have ink but nothing that survives: still blank-checked by
  // the record, which is all zero only when no pixel reached a level.
  EXPECT_TRUE(HasVisibleCharacter(u"A"));
  EXPECT_FALSE(HasVisibleCharacter(u" \u3000\t\u200B"));
  EXPECT_FALSE(HasVisibleCharacter(u"\xD800"));
  EXPECT_FALSE(HasVisibleCharacter(u""));
}

TEST(RunReportTest, GlyphsCutAtTheBottomAndTheFitThatKeepsThemWhole) {
  FakeHost host;
  host.settings.font.fontFile = kDejaVuSansFile;
  host.settings.font.height = -12;
  host.settings.offsetX = 0;
  host.settings.offsetY = 0;
  host.settings.offsetY = 4;
  host.bitmap.SetSize(14, 16);  // descenders fall below a 16-row cell four rows down
  host.settings.startCodeText = "0061";
  host.settings.endCodeText = "007A";
  RunReport report;
  ASSERT_EQ(MakeUnicodeLibrary(host, &report), kGeneratorDone);
  const ReportSummary summary = Summarise(report);
  const std::set<std::uint32_t> cut = Codes(report, summary.cut[kEdgeBottom]);
  for (char32_t c : std::u32string_view(U"gjpqy"))
    EXPECT_TRUE(cut.count(c)) << static_cast<char>(c);
  EXPECT_FALSE(cut.count('a'));
  const FitAdvice fit = FitOfReport(report);
  ASSERT_TRUE(fit.possible) << report.unionInk.left << "," << report.unionInk.top << " "
                            << report.unionInk.right << "," << report.unionInk.bottom;
  EXPECT_TRUE(fit.changed);
  EXPECT_EQ(fit.x, 1);  // j reaches a column left of the cell
  EXPECT_LT(fit.y, 4);  // descenders need the text higher

  // Drawn again at the advised offsets, nothing is cut; the fit pass over the same layout
  // gives the same advice without a host.
  CellStyle style;
  style.font = host.settings.font;
  style.offsetX = 0;
  style.offsetY = 4;
  const FitAdvice pass = FitLayout(UnicodeLayout(0x61, 0x7A), host.Fonts(), style, 14, 16, true);
  EXPECT_EQ(pass.x, fit.x);
  EXPECT_EQ(pass.y, fit.y);
  host.settings.offsetX = fit.x;
  host.settings.offsetY = fit.y;
  RunReport again;
  ASSERT_EQ(MakeUnicodeLibrary(host, &again), kGeneratorDone);
  EXPECT_TRUE(Summarise(again).Clean());
}

struct FitCase {
  const char* name;
  std::vector<InkBox> boxes;  // found at offsets (1, -4) in a 10 x 10 cell
  bool possible;
  int x, y;
  std::size_t cut;
  std::int64_t cellWidth, cellHeight;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, OffsetsNearestToTheGivenOnes) {
  const FitCase& c = GetParam();
  const FitAdvice fit = ComputeFit(c.boxes, 10, 10, 1, -4);
  EXPECT_EQ(fit.possible, c.possible);
  EXPECT_EQ(fit.x, c.x);
  EXPECT_EQ(fit.y, c.y);
  EXPECT_EQ(fit.cut, c.cut);
  EXPECT_EQ(fit.cellWidth, c.cellWidth);
  EXPECT_EQ(fit.cellHeight, c.cellHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitTest,
    ::testing::Values(
        // Already whole: the offsets stay.
        FitCase{"whole", {{0, 0, 10, 10}, {2, 2, 5, 5}}, true, 1, -4, 0, 10, 10},
        // Two rows below the cell: up by two, no further.
        FitCase{"below", {{1, 3, 8, 12}, {1, 2, 8, 9}}, true, 1, -6, 0, 7, 10},
        // Above and left: down and right by just enough.
        FitCase{"above_left", {{-3, -1, 5, 6}}, true, 4, -3, 0, 8, 7},
        // No ink at all: nothing to move.
        FitCase{"no_ink", {{}, {}}, true, 1, -4, 0, 0, 0},
        // Union taller than the cell: the shift that keeps the most whole, nearest to none.
        // Box A needs dy = -2, box B dy = -1, box C (11 rows) never fits: one of A and B can
        // be whole, and B's shift is the nearer.
        FitCase{"too_tall", {{0, 2, 5, 12}, {0, 1, 5, 11}, {0, 0, 5, 11}}, false, 1, -5, 2, 5, 12},
        // A is whole only at dy = -3, B at 0 .. 6, C at -2 .. 3: B and C together beat A,
        // and of their shared shifts none at all is the nearest.
        FitCase{"most_whole", {{0, 3, 5, 13}, {0, 0, 5, 4}, {0, 2, 5, 7}}, false, 1, -4, 1, 5, 13},
        // Too wide in x, whole in y: x keeps the given offset where it cuts no more.
        FitCase{"too_wide", {{0, 0, 12, 5}, {0, 0, 4, 5}}, false, 1, -4, 1, 12, 5},
        // A box exactly as wide as the cell is whole at one shift only (dx = -2), which wins
        // over none though the 11-row box fits nowhere.
        FitCase{"exactly_wide", {{2, 0, 12, 5}, {0, 0, 5, 11}}, false, -1, -4, 1, 12, 11},
        // The same box alone: the union fits, at that one shift.
        FitCase{"exactly_wide_alone", {{2, 3, 12, 5}}, true, -1, -4, 0, 10, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportJsonTest, EscapesAndFields) {
  EXPECT_EQ(JsonString("a\"b\\c\n\x01\xE6\xB1\x89"), "\"a\\\"b\\\\c\\u000a\\u0001\xE6\xB1\x89\"");
  RunReport report;
  report.layout = "GB2312";
  report.cellWidth = 32;
  report.cellHeight = 32;
  TextFacts facts;
  facts.ink = {0, 2, 30, 34};
  facts.lost[kEdgeBottom] = {40, 2};
  facts.chars.push_back({U'\u554A', FaceUse::kPrimary, 0});
  report.glyphs.push_back({0xB0A1, u"\u554A", facts, false});
  report.faces[0] = ResolvedFace{"Noto Sans CJK SC", "Bold", "/f.ttc", 2};
  ReportContext context;
  context.program = "tessarine-cli";
  context.command = {"tessarine-cli", "gb2312", "--out", "x y"};
  context.faceSha256[0] = "ab";
  const std::string json = ReportToJson(report, FitOfReport(report), context);
  for (const char* part :
       {"\"command\": [\"tessarine-cli\", \"gb2312\", \"--out\", \"x y\"]",
        "\"family\": \"Noto Sans CJK SC\"", "\"sha256\": \"ab\"",
        "\"bottom\": {\"count\": 1, \"worstSpan\": 2, \"worstPixels\": 40, \"codes\": [\"B0A1\"]}",
        "{\"code\": \"B0A1\", \"text\": \"\xE5\x95\x8A\"",
        "\"lost\": {\"bottom\": {\"pixels\": 40, \"span\": 2}}",
        "\"fit\": {\"possible\": true, \"x\": 0, \"y\": -2"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
}

}  // namespace
}  // namespace tess
