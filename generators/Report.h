// What a generation drew: every glyph's facts, the categories a user needs to hear about
// (glyphs cut at an edge, drawn from a fallback face, missing from every face, blank), and
// the offsets that would keep every glyph whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/FontRenderer.h"
#include "engine/Glyph.h"
#include "engine/TextCodec.h"
#include "engine/TextFacts.h"
#include "generators/Layout.h"

namespace tess {

// One drawn glyph.
struct GlyphEntry {
  std::uint32_t code = 0;  // its code in the library's layout
  std::u16string text;     // the text drawn for it
  TextFacts facts;         // in the coordinates of the cell as drawn, before the transform
  bool blank = false;      // its text holds a visible character, yet its record is all zero
};

// The glyphs of a run and the faces that drew them.
struct RunReport {
  std::string layout;  // "GB2312", "ASCII", "Unicode"
  int cellWidth = 0;   // the cell the glyphs were drawn into, before any quarter turn
  int cellHeight = 0;
  int offsetX = 0;  // the offsets they were drawn at
  int offsetY = 0;
  // The --cell option reads height x width of the drawn cell: a quarter-turned GB2312 or
  // Unicode library is drawn into the cell its turned preview leaves.
  bool cellOptionTurned = false;
  std::vector<GlyphEntry> glyphs;
  std::map<int, ResolvedFace> faces;  // every face that drew a character, by its number
  InkBox unionInk;                    // the union of every glyph's ink box
  // Filled by the generators when wantDigest is set before the run: the library's bytes.
  bool wantDigest = false;
  std::uint64_t libraryBytes = 0;
  std::string librarySha256;

  // Adds a glyph drawn with `renderer`; `record` is its packed record of n bytes.
  void Add(std::uint32_t code, std::u16string text, TextFacts facts, const std::uint8_t* record,
           std::size_t n, const FontRenderer& renderer);
};

// The glyphs of one category.
struct Category {
  std::vector<std::size_t> glyphs;  // indexes into RunReport::glyphs, in record order
  std::int64_t worstSpan = 0;       // cut categories: most rows or columns lost by one glyph
  std::int64_t worstPixels = 0;     // cut categories: most pixels lost by one glyph
};

struct ReportSummary {
  Category cut[kEdgeCount];          // glyphs losing ink beyond each edge
  std::map<int, Category> fallback;  // glyphs with a character drawn by each fallback face
  Category missing;                  // glyphs with a character no installed face has
  Category blank;                    // blank records of visible characters
  bool Clean() const;                // nothing to tell
};

ReportSummary Summarise(const RunReport& report);

// Offsets for a range of glyphs, from each glyph's ink box.
struct FitAdvice {
  bool possible = true;  // some offsets keep every glyph whole
  int x = 0;             // the offsets advised
  int y = 0;
  std::size_t cut = 0;   // glyphs those offsets still cut (0 when possible)
  bool changed = false;  // the advised offsets differ from the offsets given
  // The smallest cell that holds every glyph whole, and the offsets that do it there.
  std::int64_t cellWidth = 0;
  std::int64_t cellHeight = 0;
  int cellX = 0;
  int cellY = 0;
};

// The fit for glyphs whose ink boxes `boxes` were found at offsets (x, y) in a w x h cell:
// the offsets nearest to (x, y) that keep every glyph inside the cell; when none can, the
// offsets that cut the fewest glyphs (nearest to (x, y) among those). Empty boxes (glyphs
// without ink) fit anywhere.
FitAdvice ComputeFit(const std::vector<InkBox>& boxes, int w, int h, int x, int y);
// Draws every glyph of `layout` into a w x h cell with `style` (its offsets included) as a
// generation draws them, without transforming or packing, and returns the fit for them.
// Needs no host and writes nothing. Throws FontError and CellAllocationError as drawing does.
FitAdvice FitLayout(const Layout& layout, FontRenderer& renderer, const CellStyle& style, int w,
                    int h, bool halfWidthAscii);
// ComputeFit over the glyphs of a report.
FitAdvice FitOfReport(const RunReport& report);

// "B0A1 啊" for a glyph: its code in hex (at least four digits) and its text in UTF-8.
std::string GlyphLabel(const GlyphEntry& glyph);

// The short report for a terminal: one line per category that is not empty, each with its
// count, worst loss and the first few glyphs, then the fit advice as options to paste.
// Empty when the library is whole.
std::string FormatReportSummary(const RunReport& report, const FitAdvice& fit);

}  // namespace tess
