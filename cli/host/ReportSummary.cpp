/*
 * Turns the report of one run into the text shown on the terminal. The report is summarised once;
 * a clean summary ends the work with an empty string, and otherwise each category that holds
 * something adds its lines in a fixed order: cut edges, fallback faces, other sizes, missing
 * characters, characters an added font lacks, blank records. A closing "Fit:" line follows only
 * when an edge cut something, and the small helpers word its options so they can be pasted. The
 * "preview" layout gets its own wording for cuts and sizes, since it draws a single text.
 */
#include "cli/host/ReportSummary.h"

#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/Counts.h"

namespace tess {

namespace {

// Glyphs named in one line of the short report.
constexpr std::size_t kGlyphsShown = 8;

// `glyphs` holds indexes into report.glyphs and they are used unchecked, so both must come from
// the same report. Eleven indexes give eight labels and ", and 3 more"; exactly eight give no
// tail.
std::string GlyphList(const RunReport& report, const std::vector<std::size_t>& glyphs) {
  std::string list;
  for (std::size_t k = 0; k < glyphs.size() && k < kGlyphsShown; ++k) {
    if (k > 0) list += ", ";
    list += GlyphLabel(report.glyphs[glyphs[k]]);
  }
  if (glyphs.size() > kGlyphsShown)
    list += ", and " + Grouped(glyphs.size() - kGlyphsShown) + " more";
  return list;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return Counted(n, one, many);
}

// The sizes are swapped in local copies when the report says the option is turned: 24 by 16 then
// reads "--cell 16x24".
std::string CellOption(const RunReport& report, std::int64_t w, std::int64_t h) {
  if (report.cellOptionTurned) std::swap(w, h);
  return "--cell " + std::to_string(w) + "x" + std::to_string(h);
}

// Names only the offsets that differ from the run's own, so the result is empty when neither does.
// For a run at 0, 0, the advice 0, -2 gives just "--y -2".
std::string OffsetOptions(const RunReport& report, int x, int y) {
  std::string options;
  if (x != report.offsetX) options += "--x " + std::to_string(x);
  if (y != report.offsetY) {
    if (!options.empty()) options += ' ';
    options += "--y " + std::to_string(y);
  }
  return options;
}

}  // namespace

std::string FormatReportSummary(const RunReport& report, const FitAdvice& fit,
                                const HeightAdvice& height) {
  const ReportSummary summary = Summarise(report);
  if (summary.Clean()) return {};
  std::ostringstream out;
  const std::size_t total = report.glyphs.size();
  for (int e = 0; e < kEdgeCount; ++e) {
    const Category& c = summary.cut[e];
    if (c.glyphs.empty()) continue;
    const bool rows = e == kEdgeTop || e == kEdgeBottom;
    if (report.layout == "preview") {
      out << "The text loses ink beyond the " << EdgeName(e) << " edge of the cell ("
          << Plural(c.worstSpan, rows ? "row" : "column", rows ? "rows" : "columns") << ", "
          << Plural(c.worstPixels, "pixel", "pixels") << ")\n";
      continue;
    }
    // The verb follows the number of cut glyphs, not the total: "1 of 94 glyphs loses".
    out << Grouped(c.glyphs.size()) << " of " << Counted(total, "glyph", "glyphs")
        << (c.glyphs.size() == 1 ? " loses" : " lose") << " ink beyond the " << EdgeName(e)
        << " edge of the cell (up to "
        << Plural(c.worstSpan, rows ? "row" : "column", rows ? "rows" : "columns") << ", "
        << Plural(c.worstPixels, "pixel", "pixels") << "): " << GlyphList(report, c.glyphs) << "\n";
  }
  for (const auto& [face, c] : summary.fallback) {
    // Looked up with find so that a face the report has no entry for prints as "?".
    const auto info = report.faces.find(face);
    const std::string name =
        info == report.faces.end() ? "?" : info->second.family + " " + info->second.style;
    out << Plural(c.glyphs.size(), "glyph is", "glyphs are") << " drawn from the fallback face "
        << name << ": " << GlyphList(report, c.glyphs) << "\n";
  }
  // Keyed by face and strike size together, so one face that drew two strikes gets two lines.
  for (const auto& [faceAndSize, c] : summary.otherSize) {
    const auto info = report.faces.find(faceAndSize.first);
    const std::string name =
        info == report.faces.end() ? "?" : info->second.family + " " + info->second.style;
    if (report.layout == "preview")
      out << "The text is drawn at another size: ";
    else
      out << Plural(c.glyphs.size(), "glyph is", "glyphs are") << " drawn at another size: ";
    out << name << " has no strike of the size asked for and drew its "
        << faceAndSize.second << "-pixel strike";
    if (report.layout != "preview") out << ": " << GlyphList(report, c.glyphs);
    out << "\n";
  }
  if (!summary.missing.glyphs.empty()) {
    out << Plural(summary.missing.glyphs.size(), "glyph holds", "glyphs hold")
        << " a character no installed face has (drawn as the missing-glyph box): "
        << GlyphList(report, summary.missing.glyphs) << "\n";
  }
  for (const auto& [font, c] : summary.lacked) {
    out << Plural(c.glyphs.size(), "glyph holds", "glyphs hold") << " a character added font "
        << font << " lacks (drawn from the main font): " << GlyphList(report, c.glyphs) << "\n";
  }
  if (!summary.blank.glyphs.empty()) {
    out << Plural(summary.blank.glyphs.size(), "record is", "records are")
        << " blank although the character is visible: " << GlyphList(report, summary.blank.glyphs)
        << "\n";
  }
  // Offsets and cell size can only cure cut edges, so a report with just the other categories ends
  // without advice.
  bool cut = false;
  for (const Category& c : summary.cut) cut |= !c.glyphs.empty();
  if (cut) {
    if (fit.possible) {
      out << "Fit: " << OffsetOptions(report, fit.x, fit.y) << " keeps every glyph whole"
          << (report.layout == "preview" ? "" : " (or use --fit)") << "\n";
    } else {
      out << "Fit: no offsets keep every glyph whole in a " << report.cellWidth << " x "
          << report.cellHeight << " cell; ";
      if (fit.changed) {
        out << OffsetOptions(report, fit.x, fit.y) << " cuts the fewest ("
            << Plural(fit.cut, "glyph", "glyphs") << "); ";
      }
      // A height of 0 means there is no height to suggest. Both offsets are written out here, even
      // ones equal to the run's, because they go with the new height.
      if (height.height != 0) {
        out << "--height " << height.height << " --x " << height.x << " --y " << height.y
            << " keeps them whole in this cell; ";
      }
      // The larger cell is offered whenever no offsets suffice; "at this height" sets it apart
      // from the height suggestion when that was printed too.
      out << CellOption(report, fit.cellWidth, fit.cellHeight) << " --x " << fit.cellX << " --y "
          << fit.cellY << " holds them all" << (height.height != 0 ? " at this height" : "")
          << "\n";
    }
  }
  return out.str();
}

}  // namespace tess
