// The export's run report as JSON (docs/report-format.md, "Export reports"): a pure function
// returning text, stored by the front end through the output module.
#pragma once

#include <string>
#include <vector>

#include "export/collect/Collect.h"
#include "export/Writers.h"

namespace tess {

// What the report records beside the collection, known to the front end.
struct ExportReportContext {
  std::string program;               // "tessarine-cli"
  std::string version;               // the program's version
  std::string freetypeVersion;       // "2.12.1"
  std::vector<std::string> command;  // the command line that makes the same font again
  std::string format;                // the --to name
  std::vector<std::string> files;    // the files written
  // The kerning written, for a format that holds it (kerningForm empty: the report has no
  // kerning entry): pairs, "pairs", "classes" or "none", and the scale of the stored values.
  std::size_t kerningPairs = 0;
  std::string kerningForm;
  double kerningScale = 1;
};

// The report: the font's line metrics, the faces (fallbacks marked), every glyph (code,
// advance in 1/16 px, box relative to the origin on the baseline, y up, and its face) and the
// characters left out with why; one glyph a line.
std::string ExportReportJson(const Collection& collection, const ExportOptions& options,
                             const ExportReportContext& context);

}  // namespace tess
