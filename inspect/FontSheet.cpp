#include "inspect/FontSheet.h"

#include <algorithm>

#include "inspect/LabelFont.h"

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
    plan.lineRight = std::max(plan.lineRight, (g.advance16 + 8) / 16);
    if (g.width == 0 || g.height == 0) continue;
    plan.lineLeft = std::max(plan.lineLeft, -g.left);
    plan.lineRight = std::max(plan.lineRight, g.left + g.width);
    plan.lineTop = std::max(plan.lineTop, g.Top());
    plan.lineBottom = std::max(plan.lineBottom, -g.bottom);
  }
  plan.tileWidth = (plan.lineLeft + plan.lineRight) * zoom;
  plan.tileHeight = (plan.lineTop + plan.lineBottom) * zoom;
  plan.labelScale = std::clamp(plan.tileHeight / 8, 1, 4);
  plan.rowPitch = std::max(plan.tileHeight, kLabelDigitHeight * plan.labelScale);
  plan.labelWidth = (kCodeDigits * (kLabelDigitWidth + 1) - 1 + 4) * plan.labelScale;
  // 16 tiles a row; a font too tall for the sheet that way gets twice, four times ... as many
  // while they fit its width.
  std::int64_t perRow = kTilesPerRow;
  auto width = [&](std::int64_t columns) {
    return std::int64_t{plan.labelWidth} + 1 + columns * (std::int64_t{plan.tileWidth} + 1);
  };
  auto height = [&](std::int64_t columns) {
    const std::int64_t rows = (static_cast<std::int64_t>(count) + columns - 1) / columns;
    return 1 + rows * (std::int64_t{plan.rowPitch} + 1);
  };
  while (height(perRow) > kMaxSheetSide && width(2 * perRow) <= kMaxSheetSide &&
         perRow < static_cast<std::int64_t>(count))
    perRow *= 2;
  plan.columns = static_cast<int>(std::min<std::int64_t>(perRow, count));
  const std::int64_t rows = count == 0 ? 0 : (static_cast<std::int64_t>(count) + perRow - 1) / perRow;
  plan.rows = static_cast<int>(std::min<std::int64_t>(rows, kMaxSheetSide + 1));
  plan.width = width(plan.columns);
  plan.height = 1 + rows * (std::int64_t{plan.rowPitch} + 1);
  return plan;
}

Picture DrawFontSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom) {
  const FontSheetPlan plan = PlanFontSheet(font, first, count, zoom);
  Picture p;
  p.width = static_cast<int>(plan.width);
  p.height = static_cast<int>(plan.height);
  p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, kSheetBackground);
  for (int r = 0; r <= plan.rows; ++r)
    FillRect(p, 0, r * (plan.rowPitch + 1), p.width, 1, kSheetGrid);
  for (int c = 0; c <= plan.columns; ++c)
    FillRect(p, plan.labelWidth + c * (plan.tileWidth + 1), 0, 1, p.height, kSheetGrid);
  for (std::size_t k = 0; k < count && first + k < font.glyphs.size(); ++k) {
    const FontFileGlyph& g = font.glyphs[first + k];
    const int c = static_cast<int>(k % std::size_t(plan.columns));
    const int r = static_cast<int>(k / std::size_t(plan.columns));
    const int left = plan.labelWidth + 1 + c * (plan.tileWidth + 1);
    const int top = 1 + r * (plan.rowPitch + 1);
    if (c == 0)
      DrawCodeLabel(p, 2 * plan.labelScale,
                    top + (plan.rowPitch - kLabelDigitHeight * plan.labelScale) / 2,
                    plan.labelScale, g.code, kCodeDigits);
    // The tile's black line box, the baseline across it and the origin's column.
    FillRect(p, left, top, plan.tileWidth, plan.tileHeight, 0);
    const int originX = left + plan.lineLeft * zoom;
    const int baselineY = top + plan.lineTop * zoom;
    FillRect(p, left, baselineY, plan.tileWidth, 1, kSheetBaseline);
    FillRect(p, originX, top, 1, plan.tileHeight, kSheetBaseline);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const std::uint32_t v = g.grey[static_cast<std::size_t>(y) * g.width + x];
        if (v == 0) continue;
        FillRect(p, originX + (g.left + x) * zoom, baselineY - (g.Top() - y) * zoom, zoom, zoom,
                 v | v << 8 | v << 16);
      }
  }
  return p;
}

}  // namespace tess::inspect
