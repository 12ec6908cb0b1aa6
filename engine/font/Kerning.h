// A face's pair kerning among characters, from its GPOS and kern tables (engine/KernTables.h)
// read through FreeType once per face.
#pragma once

#include <vector>

#include "engine/font/FaceCache.h"
#include "engine/font/FontTypes.h"

namespace tess::font {

// The kerning of `face` among `codes` at `pixelsPerEm`, as FontRenderer::Kerning gives it.
std::vector<CharacterKern> KerningAmong(FaceEntry& face, int pixelsPerEm,
                                        const std::vector<char32_t>& codes);

}  // namespace tess::font
