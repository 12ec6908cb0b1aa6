#include "inspect/Sheet.h"

#include <algorithm>

#include "inspect/LabelFont.h"

namespace tess::inspect {

namespace {

constexpr int kCodeDigits = 4;  // digits of a row label

}  // namespace

void FillRect(Picture& p, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h,
              std::uint32_t colour) {
  for (std::int64_t y = std::max<std::int64_t>(0, y0); y < std::min<std::int64_t>(p.height, y0 + h);
       ++y)
    for (std::int64_t x = std::max<std::int64_t>(0, x0);
         x < std::min<std::int64_t>(p.width, x0 + w); ++x)
      p.pixels[static_cast<std::size_t>(y) * p.width + x] = colour;
}

void DrawCodeLabel(Picture& p, int x0, int y0, int scale, std::uint32_t code, int digits) {
  for (int d = 0; d < digits; ++d) {
    const int value = static_cast<int>(code >> (4 * (digits - 1 - d)) & 0xF);
    const int left = x0 + d * (kLabelDigitWidth + 1) * scale;
    for (int y = 0; y < kLabelDigitHeight; ++y)
      for (int x = 0; x < kLabelDigitWidth; ++x)
        if (LabelPixel(value, x, y))
          FillRect(p, left + x * scale, y0 + y * scale, scale, scale, kSheetLabel);
  }
}

SheetPlan PlanSheet(const LibraryShape& shape, const Geometry& geometry, std::uint64_t count,
                    int zoom) {
  SheetPlan plan;
  plan.tileWidth = geometry.imageWidth * zoom;
  plan.tileHeight = geometry.imageHeight * zoom;
  // Labels grow with the tiles, from 3 x 5 pixels a digit up to four times that.
  plan.labelScale = std::clamp(plan.tileHeight / 8, 1, 4);
  plan.rowPitch = std::max(plan.tileHeight, kLabelDigitHeight * plan.labelScale);
  // Two font pixels of margin either side of four digits (three pixels and a gap each).
  plan.labelWidth = (kCodeDigits * (kLabelDigitWidth + 1) - 1 + 4) * plan.labelScale;
  // A row of tiles is a row of the code page for the double-byte layouts.
  const std::uint32_t codePageRow = RowLength(shape.kind);
  const std::uint64_t perRow = codePageRow != 0 ? codePageRow : 16;
  plan.columns = static_cast<int>(std::min<std::uint64_t>(perRow, count));
  const std::uint64_t rows = count == 0 ? 0 : (count + perRow - 1) / perRow;
  plan.rows = static_cast<int>(std::min<std::uint64_t>(rows, kMaxSheetSide + 1));
  plan.width =
      std::int64_t{plan.labelWidth} + 1 + std::int64_t{plan.columns} * (plan.tileWidth + 1);
  plan.height = 1 + static_cast<std::int64_t>(rows) * (plan.rowPitch + 1);
  return plan;
}

Picture DrawSheet(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                  std::uint64_t libraryStart, std::uint64_t first, std::uint64_t count, int zoom) {
  const Geometry g = GeometryOf(shape);
  const SheetPlan plan = PlanSheet(shape, g, count, zoom);
  Picture p;
  p.width = static_cast<int>(plan.width);
  p.height = static_cast<int>(plan.height);
  p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, kSheetBackground);
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  for (int r = 0; r <= plan.rows; ++r)
    FillRect(p, 0, r * (plan.rowPitch + 1), p.width, 1, kSheetGrid);
  for (int c = 0; c <= plan.columns; ++c)
    FillRect(p, plan.labelWidth + c * (plan.tileWidth + 1), 0, 1, p.height, kSheetGrid);
  for (std::uint64_t k = 0; k < count; ++k) {
    const int c = static_cast<int>(k % static_cast<std::uint64_t>(plan.columns));
    const int r = static_cast<int>(k / static_cast<std::uint64_t>(plan.columns));
    const int left = plan.labelWidth + 1 + c * (plan.tileWidth + 1);
    const int top = 1 + r * (plan.rowPitch + 1);
    const std::uint64_t record = first + k;
    if (c == 0 && record < codes.size()) {
      DrawCodeLabel(p, 2 * plan.labelScale,
                    top + (plan.rowPitch - kLabelDigitHeight * plan.labelScale) / 2,
                    plan.labelScale, codes[record], kCodeDigits);
    }
    const DecodedRecord decoded =
        DecodeRecord(file.data() + libraryStart + record * g.recordBytes, shape, g);
    for (int y = 0; y < decoded.height; ++y)
      for (int x = 0; x < decoded.width; ++x) {
        const std::uint32_t v = decoded.Grey(x, y);
        FillRect(p, left + x * zoom, top + y * zoom, zoom, zoom, v | v << 8 | v << 16);
      }
  }
  return p;
}

}  // namespace tess::inspect
