/*
 * Draws a text into a cell and then transforms that cell. The facts are gathered before the
 * transform, so their edges and coordinates belong to the cell as drawn, not as turned or
 * mirrored.
 */
#include "engine/Glyph.h"

namespace tess {

TextFacts RenderGlyph(WorkBitmap& bitmap, FontRenderer& renderer, const FontDescription& font,
                      ColorValue fontColor, ColorValue backColor, int offsetX, int offsetY,
                      std::u16string_view text) {
  bitmap.Fill(backColor);
  // Empty text leaves a plain background and default facts.
  if (text.empty()) return {};
  return renderer.DrawText(bitmap, font, fontColor, offsetX, offsetY, text);
}

TextFacts DrawCell(WorkBitmap& cell, FontRenderer& renderer, const CellStyle& style,
                   std::u16string_view text) {
  TextFacts facts = RenderGlyph(cell, renderer, style.font, style.fontColor, style.backColor,
                                style.offsetX, style.offsetY, text);
  cell = TransformGlyph(std::move(cell), style.transform);
  return facts;
}

}  // namespace tess
