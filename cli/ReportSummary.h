// The command line's short report of a run for a terminal: the categories of the run's report
// in words, and the fit's advice as the command line's options (--x, --y, --cell) to paste.
#pragma once

#include <string>

#include "generators/Fit.h"
#include "generators/Report.h"

namespace tess {

// The short report for a terminal: one line per category that is not empty, each with its
// count, worst loss and the first few glyphs, then the fit advice as options to paste.
// Empty when the library is whole.
std::string FormatReportSummary(const RunReport& report, const FitAdvice& fit);

}  // namespace tess
