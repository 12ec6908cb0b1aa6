#include "generators/Report.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>

#include "engine/Hex.h"
#include "engine/TextCodec.h"

namespace tess {

namespace {

// Glyphs named in one line of the short report.
constexpr std::size_t kGlyphsShown = 8;
// Largest grid of offsets the fit searches when no offsets keep every glyph whole.
constexpr std::int64_t kMaxFitGrid = std::int64_t{1} << 22;

bool AllZero(const std::uint8_t* bytes, std::size_t n) {
  // Word at a time: records are a few kilobytes and this runs once per glyph.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word != 0) return false;
  }
  for (; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

void RunReport::Add(std::uint32_t code, std::u16string text, TextFacts facts,
                    const std::uint8_t* record, std::size_t n, const FontRenderer& renderer) {
  for (const CharSource& c : facts.chars)
    if (faces.find(c.face) == faces.end()) faces.emplace(c.face, renderer.FaceInfo(c.face));
  unionInk.Add(facts.ink);
  const bool blank = HasVisibleCharacter(text) && AllZero(record, n);
  glyphs.push_back({code, std::move(text), std::move(facts), blank});
}

bool ReportSummary::Clean() const {
  for (const Category& c : cut)
    if (!c.glyphs.empty()) return false;
  return fallback.empty() && missing.glyphs.empty() && blank.glyphs.empty();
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
      c.worstSpan = std::max(c.worstSpan, loss.span);
      c.worstPixels = std::max(c.worstPixels, loss.pixels);
    }
    bool missing = false;
    for (const CharSource& c : g.facts.chars) {
      if (c.use == FaceUse::kMissing) missing = true;
      if (c.use != FaceUse::kFallback) continue;
      std::vector<std::size_t>& list = summary.fallback[c.face].glyphs;
      if (list.empty() || list.back() != i) list.push_back(i);
    }
    if (missing) summary.missing.glyphs.push_back(i);
    if (g.blank) summary.blank.glyphs.push_back(i);
  }
  return summary;
}

FitAdvice ComputeFit(const std::vector<InkBox>& boxes, int w, int h, int x, int y) {
  FitAdvice fit;
  fit.x = x;
  fit.y = y;
  InkBox all;
  std::vector<const InkBox*> inked;
  for (const InkBox& b : boxes) {
    if (b.Empty()) continue;
    all.Add(b);
    inked.push_back(&b);
  }
  if (inked.empty()) return fit;
  fit.cellWidth = all.Width();
  fit.cellHeight = all.Height();
  fit.cellX = ClampToInt(x - all.left);
  fit.cellY = ClampToInt(y - all.top);

  // Shifting the text by (dx, dy) moves every box by the same amount: glyph i stays whole
  // for dx in [-left, w - right] and dy in [-top, h - bottom].
  auto nearest = [](std::int64_t lo, std::int64_t hi) {
    return std::clamp<std::int64_t>(0, lo, hi);
  };
  if (all.Width() <= w && all.Height() <= h) {
    fit.x = ClampToInt(x + nearest(-all.left, w - all.right));
    fit.y = ClampToInt(y + nearest(-all.top, h - all.bottom));
    fit.changed = fit.x != x || fit.y != y;
    return fit;
  }

  // No shift keeps them all: count, for every shift in the grid that can matter, the glyphs
  // it keeps whole (each glyph adds one over a rectangle of shifts), and take the best shift
  // nearest to none.
  fit.possible = false;
  std::int64_t dx0 = INT64_MAX, dx1 = INT64_MIN, dy0 = INT64_MAX, dy1 = INT64_MIN;
  for (const InkBox* b : inked) {
    dx0 = std::min(dx0, -b->left);
    dx1 = std::max(dx1, w - b->right);
    dy0 = std::min(dy0, -b->top);
    dy1 = std::max(dy1, h - b->bottom);
  }
  dx0 = std::min<std::int64_t>(dx0, 0);
  dx1 = std::max<std::int64_t>(dx1, 0);
  dy0 = std::min<std::int64_t>(dy0, 0);
  dy1 = std::max<std::int64_t>(dy1, 0);
  const std::int64_t nx = dx1 - dx0 + 1;
  const std::int64_t ny = dy1 - dy0 + 1;
  std::int64_t bestDx = 0, bestDy = 0, bestWhole = -1, bestDistance = 0;
  auto consider = [&](std::int64_t dx, std::int64_t dy, std::int64_t whole) {
    const std::int64_t distance = std::abs(dx) + std::abs(dy);
    if (whole > bestWhole || (whole == bestWhole && distance < bestDistance)) {
      bestWhole = whole;
      bestDistance = distance;
      bestDx = dx;
      bestDy = dy;
    }
  };
  if (nx <= kMaxFitGrid / ny) {
    // A two-dimensional difference array over the grid of shifts.
    std::vector<std::int32_t> grid(static_cast<std::size_t>((nx + 1) * (ny + 1)), 0);
    auto at = [&](std::int64_t i, std::int64_t j) -> std::int32_t& {
      return grid[static_cast<std::size_t>(j * (nx + 1) + i)];
    };
    for (const InkBox* b : inked) {
      const std::int64_t xa = -b->left - dx0, xb = w - b->right - dx0;
      const std::int64_t ya = -b->top - dy0, yb = h - b->bottom - dy0;
      if (xa > xb || ya > yb) continue;  // too large for the cell at any shift
      at(xa, ya) += 1;
      at(xb + 1, ya) -= 1;
      at(xa, yb + 1) -= 1;
      at(xb + 1, yb + 1) += 1;
    }
    for (std::int64_t j = 0; j < ny; ++j) {
      for (std::int64_t i = 0; i < nx; ++i) {
        std::int32_t v = at(i, j);
        if (i > 0) v += at(i - 1, j);
        if (j > 0) v += at(i, j - 1);
        if (i > 0 && j > 0) v -= at(i - 1, j - 1);
        at(i, j) = v;
        consider(dx0 + i, dy0 + j, v);
      }
    }
  } else {
    // A grid too large to search (glyphs many times the cell's size): put the union box's
    // top-left at the cell's, which keeps whole every glyph that fits from there.
    bestDx = -all.left;
    bestDy = -all.top;
    bestWhole = 0;
    for (const InkBox* b : inked) bestWhole += b->right + bestDx <= w && b->bottom + bestDy <= h;
  }
  fit.x = ClampToInt(x + bestDx);
  fit.y = ClampToInt(y + bestDy);
  fit.cut = inked.size() - static_cast<std::size_t>(std::max<std::int64_t>(bestWhole, 0));
  fit.changed = fit.x != x || fit.y != y;
  return fit;
}

FitAdvice FitLayout(const Layout& layout, FontRenderer& renderer, const CellStyle& style, int w,
                    int h, bool halfWidthAscii) {
  WorkBitmap cell(w, h);
  std::vector<InkBox> boxes;
  const std::uint64_t count = layout.Count();
  boxes.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    boxes.push_back(RenderGlyph(cell, renderer, style.font, style.fontColor, style.backColor,
                                style.offsetX, style.offsetY, layout.Text(i, halfWidthAscii))
                        .ink);
  }
  return ComputeFit(boxes, w, h, style.offsetX, style.offsetY);
}

FitAdvice FitOfReport(const RunReport& report) {
  std::vector<InkBox> boxes;
  boxes.reserve(report.glyphs.size());
  for (const GlyphEntry& g : report.glyphs) boxes.push_back(g.facts.ink);
  return ComputeFit(boxes, report.cellWidth, report.cellHeight, report.offsetX, report.offsetY);
}

std::string GlyphLabel(const GlyphEntry& glyph) {
  std::string label = Hex(glyph.code, 4);
  if (HasVisibleCharacter(glyph.text)) label += " " + Utf16ToUtf8(glyph.text);
  return label;
}

namespace {

std::string GlyphList(const RunReport& report, const std::vector<std::size_t>& glyphs) {
  std::string list;
  for (std::size_t k = 0; k < glyphs.size() && k < kGlyphsShown; ++k) {
    if (k > 0) list += ", ";
    list += GlyphLabel(report.glyphs[glyphs[k]]);
  }
  if (glyphs.size() > kGlyphsShown)
    list += ", and " + std::to_string(glyphs.size() - kGlyphsShown) + " more";
  return list;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string CellOption(const RunReport& report, std::int64_t w, std::int64_t h) {
  if (report.cellOptionTurned) std::swap(w, h);
  return "--cell " + std::to_string(w) + "x" + std::to_string(h);
}

std::string OffsetOptions(const RunReport& report, int x, int y) {
  std::string options;
  if (x != report.offsetX) options += "--x " + std::to_string(x);
  if (y != report.offsetY) options += (options.empty() ? "" : " ") + ("--y " + std::to_string(y));
  return options;
}

}  // namespace

std::string FormatReportSummary(const RunReport& report, const FitAdvice& fit) {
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
    out << c.glyphs.size() << " of " << total << " glyphs lose ink beyond the " << EdgeName(e)
        << " edge of the cell (up to "
        << Plural(c.worstSpan, rows ? "row" : "column", rows ? "rows" : "columns") << ", "
        << Plural(c.worstPixels, "pixel", "pixels") << "): " << GlyphList(report, c.glyphs) << "\n";
  }
  for (const auto& [face, c] : summary.fallback) {
    const auto info = report.faces.find(face);
    const std::string name =
        info == report.faces.end() ? "?" : info->second.family + " " + info->second.style;
    out << Plural(c.glyphs.size(), "glyph is", "glyphs are") << " drawn from the fallback face "
        << name << ": " << GlyphList(report, c.glyphs) << "\n";
  }
  if (!summary.missing.glyphs.empty()) {
    out << Plural(summary.missing.glyphs.size(), "glyph holds", "glyphs hold")
        << " a character no installed face has (drawn as the missing-glyph box): "
        << GlyphList(report, summary.missing.glyphs) << "\n";
  }
  if (!summary.blank.glyphs.empty()) {
    out << Plural(summary.blank.glyphs.size(), "record is", "records are")
        << " blank although the character is visible: " << GlyphList(report, summary.blank.glyphs)
        << "\n";
  }
  bool cut = false;
  for (const Category& c : summary.cut) cut |= !c.glyphs.empty();
  if (cut) {
    if (fit.possible) {
      out << "Fit: " << OffsetOptions(report, fit.x, fit.y)
          << " keeps every glyph whole (or use --fit)\n";
    } else {
      out << "Fit: no offsets keep every glyph whole in a " << report.cellWidth << " x "
          << report.cellHeight << " cell; ";
      if (fit.changed) {
        out << OffsetOptions(report, fit.x, fit.y) << " cuts the fewest ("
            << Plural(fit.cut, "glyph", "glyphs") << "); ";
      }
      out << CellOption(report, fit.cellWidth, fit.cellHeight) << " --x " << fit.cellX << " --y "
          << fit.cellY << " holds them all\n";
    }
  }
  return out.str();
}

}  // namespace tess
