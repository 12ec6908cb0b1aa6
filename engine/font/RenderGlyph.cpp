/*
 * Draws one text in two stages: the bitmap is filled and drawn on as it stands, then the whole
 * cell is replaced by its transformed image.
 */
#include "engine/font/Glyph.h"

namespace tess {

TextFacts RenderGlyph(WorkBitmap& bitmap, FontRenderer& renderer, const FontDescription& font,
                      ColorValue fontColor, ColorValue backColor, int offsetX, int offsetY,
                      std::u16string_view text, const FontPlan* plan) {
  bitmap.Fill(backColor);
  if (text.empty()) return {};
  return renderer.DrawText(bitmap, font, fontColor, offsetX, offsetY, text, plan);
}

TextFacts DrawCell(WorkBitmap& cell, FontRenderer& renderer, const CellStyle& style,
                   std::u16string_view text) {
  TextFacts facts = RenderGlyph(cell, renderer, style.font, style.fontColor, style.backColor,
                                style.offsetX, style.offsetY, text, style.addedFonts.get());
  // The facts were gathered before this step, so they describe the cell before its transform.
  cell = TransformGlyph(std::move(cell), style.transform);
  return facts;
}

}  // namespace tess
