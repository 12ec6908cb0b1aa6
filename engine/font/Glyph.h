// Drawing one cell: the text into the working bitmap, then its transform
// (engine/Transform.h). Packing and measuring are in engine/pack/Pack.h.
#pragma once

#include <string_view>

#include "engine/font/FontRenderer.h"
#include "engine/GlyphSettings.h"
#include "engine/Transform.h"
#include "engine/WorkBitmap.h"

namespace tess {

// Clears `bitmap` to backColor, then draws `text` in fontColor with `font` at (offsetX, offsetY),
// the top-left of the first character's cell (negative offsets move the text up and left).
// The bitmap keeps its size. Characters `plan` gives to added fonts are drawn from them
// (FontRenderer::DrawText). Returns the drawing's facts in the bitmap's coordinates.
TextFacts RenderGlyph(WorkBitmap& bitmap, FontRenderer& renderer, const FontDescription& font,
                      ColorValue fontColor, ColorValue backColor, int offsetX, int offsetY,
                      std::u16string_view text, const FontPlan* plan = nullptr);

// Draws one cell as generators and previews do: RenderGlyph into `cell` (which keeps its
// size), then TransformGlyph; `cell` becomes the transformed cell. The facts returned are in
// the coordinates of the cell as drawn, before the transform (TransformedEdge maps an edge).
TextFacts DrawCell(WorkBitmap& cell, FontRenderer& renderer, const CellStyle& style,
                   std::u16string_view text);

}  // namespace tess
