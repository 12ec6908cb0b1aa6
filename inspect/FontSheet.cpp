#include "inspect/FontSheet.h"

#include <algorithm>

#include "engine/Parallel.h"

namespace tess::inspect {

namespace {

constexpr int kCodeDigits = 6;  // digits of a row label: code points up to 10FFFF
constexpr int kTilesPerRow = 16;
// Tiles a drawing thread takes at least.
constexpr std::size_t kTilesPerThread = 256;

}  // namespace

FontSheetPlan PlanFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom) {
  FontSheetPlan plan;
  plan.lineTop = std::max(font.ascent, 1);
  plan.lineBottom = std::max(font.descent, 0);
  plan.lineRight = 1;
  for (std::size_t i = first; i < first + count && i < font.glyphs.size(); ++i) {
    const FontFileGlyph& g = font.glyphs[i];
    plan.lineRight = std::max<std::int64_t>(plan.lineRight, (std::int64_t{g.advance16} + 8) / 16);
    if (g.width == 0 || g.height == 0) continue;
    plan.lineLeft = std::max<std::int64_t>(plan.lineLeft, -std::int64_t{g.left});
    plan.lineRight = std::max<std::int64_t>(plan.lineRight, std::int64_t{g.left} + g.width);
    plan.lineTop = std::max<std::int64_t>(plan.lineTop, std::int64_t{g.bottom} + g.height);
    plan.lineBottom = std::max<std::int64_t>(plan.lineBottom, -std::int64_t{g.bottom});
  }
  // Lines of ints, times a zoom of an int: far inside an int64_t.
  const std::int64_t tileWidth = (plan.lineLeft + plan.lineRight) * zoom;
  const std::int64_t tileHeight = (plan.lineTop + plan.lineBottom) * zoom;
  // 16 tiles a row; a font too tall for the sheet that way gets twice, four times ... as many
  // while they fit its width.
  std::uint64_t perRow = kTilesPerRow;
  auto grid = [&](std::uint64_t columns) {
    return PlanGrid(tileWidth, tileHeight, kCodeDigits, count, columns);
  };
  auto widthOf = [&](std::uint64_t columns) {  // of `columns` tiles, however few glyphs there are
    return PlanGrid(tileWidth, tileHeight, kCodeDigits, columns, columns).width;
  };
  while (grid(perRow).height > kMaxSheetSide && widthOf(2 * perRow) <= kMaxSheetSide &&
         perRow < count)
    perRow *= 2;
  static_cast<SheetGrid&>(plan) = grid(perRow);
  return plan;
}

Picture DrawFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom,
                      unsigned jobs) {
  const FontSheetPlan plan = PlanFontSheet(font, first, count, zoom);
  Picture p = DrawGrid(plan);
  count = first < font.glyphs.size() ? std::min(count, font.glyphs.size() - first) : 0;
  // Every glyph lies inside its tile (the plan's line holds them all) and each row label in the
  // label column: the threads draw apart.
  auto drawTile = [&](std::size_t k) {
    const FontFileGlyph& g = font.glyphs[first + k];
    const auto c = static_cast<std::int64_t>(k % static_cast<std::size_t>(plan.columns));
    const auto r = static_cast<std::int64_t>(k / static_cast<std::size_t>(plan.columns));
    const std::int64_t left = plan.TileLeft(c);
    const std::int64_t top = plan.TileTop(r);
    if (c == 0) DrawRowLabel(p, plan, r, g.code);
    // The tile's black line box, the baseline across it and the origin's column.
    FillRect(p, left, top, plan.tileWidth, plan.tileHeight, 0);
    const std::int64_t originX = left + plan.lineLeft * zoom;
    const std::int64_t baselineY = top + plan.lineTop * zoom;
    FillRect(p, left, baselineY, plan.tileWidth, 1, kSheetBaseline);
    FillRect(p, originX, top, 1, plan.tileHeight, kSheetBaseline);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const std::uint32_t v = g.grey[static_cast<std::size_t>(y) * g.width + x];
        if (v == 0) continue;
        FillRect(p, originX + (std::int64_t{g.left} + x) * zoom,
                 baselineY - (std::int64_t{g.bottom} + g.height - y) * zoom, zoom, zoom,
                 v | v << 8 | v << 16);
      }
  };
  const unsigned threads = ThreadsForJobs(jobs, count, kTilesPerThread);
  RunOnParts(threads, count, [&](unsigned, std::size_t from, std::size_t end) {
    for (std::size_t k = from; k < end; ++k) drawTile(k);
  });
  return p;
}

TextLayout LayOutText(const FontFile& font, const std::u32string& text) {
  TextLayout line;
  std::vector<std::uint32_t> codes;
  for (char32_t c : text) {
    if (font.Find(c) != nullptr)
      codes.push_back(c);
    else
      line.missing.push_back(c);
  }
  std::int64_t pen = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const FontFileGlyph* g = font.Find(codes[i]);
    line.glyphs.push_back(g);
    line.origins.push_back(pen);
    const int kern = i + 1 < codes.size() ? font.Kerning16(codes[i], codes[i + 1]) : 0;
    line.kerning16 += kern;
    line.kernedPairs += kern != 0;
    pen += (std::int64_t{g->advance16} + kern + 8) >> 4;
  }
  line.width = pen;
  return line;
}

namespace {

// The line's extent in px from its start and from the baseline (y up): [left, right) x
// [bottom, top), holding the pen's run, the font's line and every glyph's ink.
struct Extent {
  std::int64_t left = 0, right = 1, bottom = 0, top = 1;
};
Extent ExtentOf(const FontFile& font, const TextLayout& line) {
  Extent e;
  e.right = std::max<std::int64_t>(1, line.width);
  e.top = std::max(1, font.ascent);
  e.bottom = -std::max(0, font.descent);
  for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
    const FontFileGlyph& g = *line.glyphs[i];
    if (g.width == 0 || g.height == 0) continue;
    e.left = std::min<std::int64_t>(e.left, line.origins[i] + g.left);
    e.right = std::max<std::int64_t>(e.right, line.origins[i] + g.left + g.width);
    e.bottom = std::min<std::int64_t>(e.bottom, g.bottom);
    e.top = std::max<std::int64_t>(e.top, std::int64_t{g.bottom} + g.height);
  }
  return e;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> TextPictureSize(const FontFile& font, const TextLayout& line,
                                                      int zoom) {
  const Extent e = ExtentOf(font, line);
  return {(e.right - e.left + 2) * zoom, (e.top - e.bottom + 2) * zoom};
}

Picture DrawText(const FontFile& font, const TextLayout& line, int zoom) {
  const Extent e = ExtentOf(font, line);
  const auto [width, height] = TextPictureSize(font, line, zoom);
  Picture p;
  p.width = int(width);
  p.height = int(height);
  p.pixels.assign(std::size_t(width) * std::size_t(height), 0);
  const std::int64_t originX = (1 - e.left) * zoom;  // the line's start
  const std::int64_t baselineY = (1 + e.top) * zoom;  // the row under the baseline
  FillRect(p, 0, baselineY, width, 1, kSheetBaseline);
  for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
    const FontFileGlyph& g = *line.glyphs[i];
    const std::int64_t x0 = originX + line.origins[i] * zoom;
    FillRect(p, x0, baselineY - std::int64_t{font.ascent} * zoom, 1,
             std::int64_t{font.ascent} * zoom, kSheetBaseline);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const std::uint32_t v = g.grey[std::size_t(y) * g.width + x];
        if (v == 0) continue;
        // Where kerning lets two glyphs overlap, the darker ink of the two stays.
        const std::int64_t px = x0 + (std::int64_t{g.left} + x) * zoom;
        const std::int64_t py = baselineY - (std::int64_t{g.bottom} + g.height - y) * zoom;
        const std::uint32_t under = p.pixels[std::size_t(py) * std::size_t(p.width) + std::size_t(px)];
        const bool grey = (under & 0xFF) == (under >> 8 & 0xFF) && (under & 0xFF) == (under >> 16);
        const std::uint32_t w = std::max(v, grey ? under & 0xFF : 0u);
        FillRect(p, px, py, zoom, zoom, w | w << 8 | w << 16);
      }
  }
  return p;
}

}  // namespace tess::inspect
