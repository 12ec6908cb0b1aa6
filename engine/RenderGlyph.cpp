#include "engine/Glyph.h"

namespace tess {

void RenderGlyph(WorkBitmap& bitmap, FontRenderer& renderer, const FontDescription& font,
                 ColorValue fontColor, ColorValue backColor, int offsetX, int offsetY,
                 std::u16string_view text) {
  bitmap.Fill(backColor);
  if (bitmap.Empty() || text.empty()) return;
  renderer.DrawText(bitmap, font, fontColor, offsetX, offsetY, text);
}

}  // namespace tess
