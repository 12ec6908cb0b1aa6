// What a generation drew: every glyph's facts and the categories a user needs to hear about
// (glyphs cut at an edge, drawn from a fallback face, missing from every face, blank). The
// offsets that would keep every glyph whole are in generators/Fit.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/font/FontRenderer.h"
#include "engine/font/Glyph.h"
#include "engine/TextCodec.h"
#include "engine/TextFacts.h"
#include "engine/layout/Layout.h"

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
  // Glyphs with a character a bitmap face drew from a strike of another size than the one asked
  // for (it has none of that size), by the face's number and the strike's pixels per em.
  std::map<std::pair<int, int>, Category> otherSize;
  // Glyphs with a character the plan gives to an added font that lacks it, by the font's
  // number (FontPlan numbering); the main font drew them.
  std::map<int, Category> lacked;
  Category blank;                    // blank records of visible characters
  bool Clean() const;                // nothing to tell
};

ReportSummary Summarise(const RunReport& report);

// "B0A1 啊" for a glyph: its code in hex (at least four digits) and its text in UTF-8.
std::string GlyphLabel(const GlyphEntry& glyph);

}  // namespace tess
