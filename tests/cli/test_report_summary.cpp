// The command line's short report of a run: the categories in words and the fit as options to
// paste, from real runs of the generators.
#include <gtest/gtest.h>

#include <string>

#include "cli/host/ReportSummary.h"
#include "tests/generators/FakeHost.h"

namespace tess {
namespace {

using testing::FakeHost;

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Private-use codes that no installed face has are named as drawn from no face.
TEST(ReportSummaryTest, NamesGlyphsThatNoFaceHas) {
  FakeHost host;
  host.settings.font.fontFile = kDejaVuSansFile;
  host.settings.font.height = -12;
  host.bitmap.SetSize(16, 16);
  host.settings.startCodeText = "E000";
  host.settings.endCodeText = "E001";
  RunReport missing;
  ASSERT_EQ(MakeUnicodeLibrary(host, &missing), kGeneratorDone);
  EXPECT_NE(FormatReportSummary(missing, FitOfReport(missing))
                .find("2 glyphs hold a character no installed face has"),
            std::string::npos);
}

// Descenders cut at the bottom are named with the offsets that keep them whole; drawn again
// at those offsets, the run has nothing to tell.
TEST(ReportSummaryTest, CutGlyphsAndTheFitAsOptions) {
  FakeHost host;
  host.settings.font.fontFile = kDejaVuSansFile;
  host.settings.font.height = -12;
  host.settings.offsetX = 0;
  host.settings.offsetY = 4;
  host.bitmap.SetSize(14, 16);  // descenders fall below a 16-row cell four rows down
  host.settings.startCodeText = "0061";
  host.settings.endCodeText = "007A";
  RunReport report;
  ASSERT_EQ(MakeUnicodeLibrary(host, &report), kGeneratorDone);
  const FitAdvice fit = FitOfReport(report);
  ASSERT_TRUE(fit.possible);
  const std::string text = FormatReportSummary(report, fit);
  EXPECT_NE(text.find("glyphs lose ink beyond the bottom edge of the cell"), std::string::npos);
  EXPECT_NE(text.find("Fit: --x 1 --y " + std::to_string(fit.y) + " keeps every glyph whole"),
            std::string::npos)
      << text;

  host.settings.offsetX = fit.x;
  host.settings.offsetY = fit.y;
  RunReport again;
  ASSERT_EQ(MakeUnicodeLibrary(host, &again), kGeneratorDone);
  EXPECT_EQ(FormatReportSummary(again, FitOfReport(again)), "");
}

}  // namespace
}  // namespace tess
