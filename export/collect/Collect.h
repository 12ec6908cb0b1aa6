// Collecting an export: which characters it holds (code point ranges, a character set, a code
// page's rows walked through its layout) and drawing each of them once into a CollectedFont.
// Walking the characters is apart from drawing them, and both apart from the writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CodePoints.h"
#include "engine/font/FontRenderer.h"
#include "export/Collected.h"
#include "engine/layout/Layout.h"

namespace tess {

// Appends the character each record of `layout` draws (its text, without row A3's half-width
// substitution) to `codes`; records whose code decodes to nothing or to more than one
// character are skipped.
void AddLayoutCharacters(const Layout& layout, std::vector<char32_t>& codes);

// A face that drew glyphs of a collection.
struct CollectedFace {
  ResolvedFace info;       // family, style, file and index
  bool fallback = false;   // drew characters the requested face lacks
  int font = 0;            // the font it drew for: 0 the main font, k the k-th added font
  int glyphs = 0;          // glyphs it drew
  char32_t firstCode = 0;  // the first of them
};

// A collected font and the faces that drew it.
struct Collection {
  CollectedFont font;
  std::vector<CollectedFace> faces;  // the requested face first, then fallback and added fonts' faces in order of use
  std::vector<int> glyphFace;        // per glyph of font.glyphs: its index into faces
};

// Draws each of `codes` (any order, repeats allowed) once with `font` into a collection: the
// glyphs sorted by code with their advance, ink box and pixels; the line metrics from the
// face (ascent and descent as the face's cell, line height their sum); a character no
// installed face has is left out and listed. With `plan`, its added fonts draw the characters
// of their ranges, on the main font's baseline plus their shifts. Throws FontError as the
// renderer does.
//
// `threads` draws on that many threads at once (at most one per character), the caller's
// included, each beyond the first with a renderer of its own; 0 takes one per processor, at
// most 8, each with 256 characters or more. The collection is the same whatever the count.
//
// With `subpixel`, every glyph is drawn as FontRenderer::DrawGlyphImage draws it so: three
// samples a pixel, its width (kHorizontal) or height (kVertical) counting samples. With
// `colour`, colour glyphs are drawn as grey levels made from their colours, as
// FontRenderer::DrawGlyphImage draws them so.
Collection CollectFont(FontRenderer& renderer, const FontDescription& font,
                       std::vector<char32_t> codes, const FontPlan* plan = nullptr,
                       unsigned threads = 0, Subpixel subpixel = Subpixel::kNone,
                       bool colour = false);

// Adds the pair kerning of the faces that drew `collection` (engine: FontRenderer::Kerning):
// the pairs of glyphs one face drew, each face at the size it drew them (an added font's own
// height), so that each font kerns within itself. `font` and `plan` are the collection's.
// Throws FontError as the renderer does.
void AddKerning(FontRenderer& renderer, const FontDescription& font, const FontPlan* plan,
                Collection& collection);

// Stores the collected glyphs under the codes asked for: each character under its own code when
// `ownCodes` (ascending) holds it, and under code storedFirst + (c - first) for each range of
// `moved` that holds it (the glyph's `drawn` then names the character). Glyphs stay sorted by
// code; kerning pairs follow their glyphs to every code they are stored under. Returns "" or,
// when two characters are asked under one code, a message naming both (the collection is then
// left as it was).
std::string StoreUnderCodes(Collection& collection, const std::vector<char32_t>& ownCodes,
                            const std::vector<MappedRange>& moved);

}  // namespace tess
