// Text drawing with FreeType; faces are found through fontconfig. The only part of the
// project that sees either library.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GlyphSettings.h"
#include "engine/TextFacts.h"
#include "engine/WorkBitmap.h"
#include "engine/font/FontTypes.h"

namespace tess {

// Draws text with cached faces. Faces, sizes and fallback look-ups are kept between calls,
// so drawing thousands of glyphs neither reopens nor re-resolves a font per glyph.
// Not thread-safe: one renderer serves one thread.
class FontRenderer {
 public:
  FontRenderer();
  ~FontRenderer();
  FontRenderer(const FontRenderer&) = delete;
  FontRenderer& operator=(const FontRenderer&) = delete;
  // Takes `other`'s faces: what it opened and numbered is this renderer's from then on.
  FontRenderer& operator=(FontRenderer&& other) noexcept;

  // The face `font` resolves to. A face name that is not installed resolves to the nearest
  // installed face (never an error); a font file that cannot be opened throws FontError.
  ResolvedFace Resolve(const FontDescription& font);
  // Metrics of `font` at its pixel height; throws as Resolve does. With `colour`, a face of
  // colour strikes only, which DrawGlyphImage then scales to the size asked, has its strike's
  // metrics scaled with it.
  FontMetrics Metrics(const FontDescription& font, bool colour = false);

  // Draws `text` (UTF-16) into `bitmap` in `color`, blended over the pixels already there.
  // (x, y) is the top-left of the first character's cell: the baseline lies at y + ascent and
  // characters advance to the right by their advance widths. Negative x or y move the text up
  // and left; whatever falls outside the bitmap is clipped. A bitmap face draws its strike of
  // the size asked for pixel for pixel, or its nearest strike unscaled (CharSource::otherSize
  // says so). A character the face lacks is drawn from an installed face that draws the size
  // (a scalable one, or a bitmap one with a strike of it; a bitmap one of another size only
  // when no other has the character); one no installed face has is drawn as the primary
  // face's missing-glyph box. font.raster sets hinting, the autohinter, strikes and gamma. Returns where the text's ink lies in bitmap
  // coordinates before clipping, what fell beyond each edge, and which face drew each
  // character; an empty bitmap draws nothing but still gets its facts. With a `plan`, a
  // character it gives to an added font is drawn from that font (resolved once per plan, see
  // AddedDescription) on the same baseline moved down by the font's shift, and from `font` as
  // above when the added font lacks it. Throws as Resolve does.
  TextFacts DrawText(WorkBitmap& bitmap, const FontDescription& font, ColorValue color, int x,
                     int y, std::u16string_view text, const FontPlan* plan = nullptr);

  // Draws the character `cp` alone as DrawText draws it (same face, fallback, size, bold and
  // slant; no underline or strike-out) and returns its advance, ink box and pixels; a
  // character no installed face has comes back with use kMissing, no advance and no ink.
  // With `plan`, the added fonts draw their characters as in DrawText, the box moved by their
  // shift. With `subpixel`, the glyph is drawn with FreeType's LCD rendering and its default
  // filter, three samples a pixel: its width (kHorizontal) or height (kVertical) then counts
  // samples, its left and top still pixels, and its box is FreeType's whole bitmap, uncropped
  // (a bitmap face's pixels are repeated three times). With `colour`, a colour glyph (a colour
  // bitmap, its strike scaled to the size asked, or COLR layers) is drawn as grey levels made
  // from its colours and alpha (ColourGrey in engine/font/Rasterise.h), cropped to them, and
  // its source's otherSize is 0; other glyphs are drawn as without it. Throws as Resolve does.
  GlyphImage DrawGlyphImage(const FontDescription& font, char32_t cp,
                            const FontPlan* plan = nullptr,
                            Subpixel subpixel = Subpixel::kNone, bool colour = false);

  // The pair kerning of face `index` of font file `file` among the characters `codes` (any
  // order) at `pixelsPerEm`: its GPOS `kern` feature's pairs, or its legacy kern table's,
  // scaled from font units unhinted and rounded to 1/64 px; pairs that round to 0 are left
  // out; sorted by left, then right. Empty for a face without kerning. Throws FontError when
  // the file cannot be opened.
  std::vector<CharacterKern> Kerning(const std::string& file, int index, int pixelsPerEm,
                                     const std::vector<char32_t>& codes);

  // Family, style, file and index of the face numbered `id` in CharSource::face (style and
  // family as the font file names them); an empty value for an unknown number.
  ResolvedFace FaceInfo(int id) const;
  // Face numbers are given in the order faces are first opened, so a renderer drawing part of a
  // run numbers them apart from one drawing all of it. To number them as one renderer would:
  // note the faces each drawing opens or looks up (NoteFacesUsed, TakeFacesUsed: those noted
  // since the last call, in order), then, in the order one renderer would have drawn them, give
  // each to FaceNumber of the renderer whose numbers count.
  void NoteFacesUsed(bool on);
  std::vector<std::pair<std::string, int>> TakeFacesUsed();
  // The number of face `index` of font file `file`, opened now when it is not yet. Throws
  // FontError when the file cannot be opened.
  int FaceNumber(const std::string& file, int index);

  // The FreeType library's version, such as "2.12.1".
  std::string FreeTypeVersion() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tess
