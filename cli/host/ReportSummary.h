// The command line's short report of a run for a terminal: the categories of the run's report
// in words, and the fit's advice as the command line's options (--x, --y, --cell) to paste.
#pragma once

#include <string>

#include "generators/Fit.h"
#include "generators/Report.h"

namespace tess {

// A smaller --height at which offsets keep every glyph whole in the cell as it is.
struct HeightAdvice {
  int height = 0;  // the --height value (its sign as given); 0: none was found
  int x = 0;       // the offsets that keep every glyph whole at that height
  int y = 0;
};

// The short report for a terminal: one line per category that is not empty, each with its
// count, worst loss and the first few glyphs, then the fit advice as options to paste (with
// `height`, when it names one, as the smaller --height to use where no offsets fit). A
// preview's advice leaves out --fit, which preview does not take. Empty when the library is
// whole.
std::string FormatReportSummary(const RunReport& report, const FitAdvice& fit,
                                const HeightAdvice& height = {});

}  // namespace tess
