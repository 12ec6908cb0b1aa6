#include "inspect/FontSheet.h"

#include <algorithm>

namespace tess::inspect {

namespace {

constexpr int kCodeDigits = 6;  // digits of a row label: code points up to 10FFFF
constexpr int kTilesPerRow = 16;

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

Picture DrawFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom) {
  const FontSheetPlan plan = PlanFontSheet(font, first, count, zoom);
  Picture p = DrawGrid(plan);
  for (std::size_t k = 0; k < count && first + k < font.glyphs.size(); ++k) {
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
  }
  return p;
}

}  // namespace tess::inspect
