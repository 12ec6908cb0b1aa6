/*
 * Collects what each drawn glyph was like and sorts the results into categories. Add() runs once
 * per glyph and keeps its facts, the faces it used and the growing union of ink boxes. Summarise()
 * then walks the finished list and files glyph indexes, so one glyph can stand in several
 * categories.
 */
#include "generators/Report.h"

#include <algorithm>
#include <cstring>

#include "engine/Hex.h"
#include "engine/TextCodec.h"

namespace tess {

namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t n) {
  // Word at a time: records are a few kilobytes and this runs once per glyph.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    // memcpy reads the word without requiring bytes + i to be aligned.
    std::memcpy(&word, bytes + i, sizeof word);
    if (word != 0) return false;
  }
  // The last 0 to 7 bytes that do not fill a word.
  for (; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

void RunReport::Add(std::uint32_t code, std::u16string text, TextFacts facts,
                    const std::uint8_t* record, std::size_t n, const FontRenderer& renderer) {
  for (const CharSource& c : facts.chars)
    if (faces.find(c.face) == faces.end()) faces.emplace(c.face, renderer.FaceInfo(c.face));
  unionInk.Add(facts.ink);
  // Worked out before the push_back below, which moves text away.
  const bool blank = HasVisibleCharacter(text) && AllZero(record, n);
  glyphs.push_back({code, std::move(text), std::move(facts), blank});
}

bool ReportSummary::Clean() const {
  for (const Category& c : cut)
    if (!c.glyphs.empty()) return false;
  return fallback.empty() && missing.glyphs.empty() && blank.glyphs.empty() && otherSize.empty() &&
         lacked.empty();
}

ReportSummary Summarise(const RunReport& report) {
  ReportSummary summary;
  for (std::size_t i = 0; i < report.glyphs.size(); ++i) {
    const GlyphEntry& g = report.glyphs[i];
    for (int e = 0; e < kEdgeCount; ++e) {
      const EdgeLoss& loss = g.facts.lost[e];
      if (loss.pixels == 0) continue;
      Category& c = summary.cut[e];
      c.glyphs.push_back(i);
      // The two maxima are kept apart, so they may come from different glyphs.
      c.worstSpan = std::max(c.worstSpan, loss.span);
      c.worstPixels = std::max(c.worstPixels, loss.pixels);
    }
    bool missing = false;
    for (const CharSource& c : g.facts.chars) {
      if (c.use == FaceUse::kMissing) missing = true;
      if (c.otherSize != 0) {
        std::vector<std::size_t>& list = summary.otherSize[{c.face, c.otherSize}].glyphs;
        // Indexes arrive in ascending order, so comparing with the last one is enough to list a
        // glyph once, even when two of its characters match.
        if (list.empty() || list.back() != i) list.push_back(i);
      }
      if (c.planned != 0 && c.font != c.planned) {
        std::vector<std::size_t>& lacked = summary.lacked[c.planned].glyphs;
        if (lacked.empty() || lacked.back() != i) lacked.push_back(i);
      }
      // Stands after the size and plan checks, which apply to characters of any use.
      if (c.use != FaceUse::kFallback) continue;
      std::vector<std::size_t>& list = summary.fallback[c.face].glyphs;
      if (list.empty() || list.back() != i) list.push_back(i);
    }
    if (missing) summary.missing.glyphs.push_back(i);
    if (g.blank) summary.blank.glyphs.push_back(i);
  }
  return summary;
}

std::string GlyphLabel(const GlyphEntry& glyph) {
  std::string label = Hex(glyph.code, 4);
  if (HasVisibleCharacter(glyph.text)) {
    label += ' ';
    label += Utf16ToUtf8(glyph.text);
  }
  return label;
}

}  // namespace tess
