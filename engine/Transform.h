// The transform of a drawn cell: quarter turns, mirrors, grey and the move to the left edge.
#pragma once

#include "engine/GlyphSettings.h"
#include "engine/WorkBitmap.h"

namespace tess {

// Rotates (a quarter turn exchanges width and height), mirrors, converts to grey and moves
// the ink to the left edge, in that order, as `options` say. Returns the transformed cell;
// `src` is consumed.
WorkBitmap TransformGlyph(WorkBitmap src, const TransformOptions& options);

// Smallest x whose column holds a lit pixel; 0 when none is lit.
int FindLeftmostLitColumn(const WorkBitmap& bitmap);

}  // namespace tess
