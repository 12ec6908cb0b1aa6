/*
 * Finds glyphs by binary search, fits the line metrics to the ink and checks a font's rules. The
 * search relies on the glyph order that the check verifies, so the check proves the order first
 * and looks up the kerning pairs' glyphs afterwards.
 */
#include "export/Collected.h"

#include <algorithm>

namespace tess {

const CollectedGlyph* CollectedFont::Find(char32_t code) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                             [](const CollectedGlyph& g, char32_t c) { return g.code < c; });
  return (it != glyphs.end() && it->code == code) ? &*it : nullptr;
}

void FitLineToInk(CollectedFont& font) {
  int ascent = 0, descent = 0;
  bool inked = false;
  for (const CollectedGlyph& g : font.glyphs) {
    // A glyph without ink, such as a space, must not count, since its top and bottom say nothing
    // about ink.
    if (g.Empty()) continue;
    ascent = std::max(ascent, g.top);
    descent = std::max(descent, -g.Bottom());
    inked = true;
  }
  // The results are held in locals until here, so a font without ink keeps its metrics.
  if (!inked) return;
  font.ascent = ascent;
  font.descent = descent;
  font.lineHeight = ascent + descent;
}

std::string CheckCollectedFont(const CollectedFont& font) {
  if (font.pixelSize <= 0) return "the pixel size is not positive";
  if (font.ascent < 0 || font.descent < 0 || font.lineHeight < 0)
    return "the ascent, descent and line height must not be negative";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const CollectedGlyph& g = font.glyphs[i];
    const auto name = [&] { return CodePointName(g.code); };
    if (g.code > 0x10FFFF) return name() + " is beyond U+10FFFF";
    // One strict comparison catches both a wrong order and a duplicate.
    if (i > 0 && font.glyphs[i - 1].code >= g.code)
      return name() + " is out of order or given twice";
    if (g.advance16 < 0) return name() + " has a negative advance";
    if (g.width < 0 || g.height < 0) return name() + " has a negative box size";
    // The sizes are known to be non-negative here, so the casts cannot wrap.
    if (g.pixels.size() != std::size_t(g.width) * std::size_t(g.height))
      return name() + " has " + std::to_string(g.pixels.size()) + " pixels for a " +
             std::to_string(g.width) + " x " + std::to_string(g.height) + " box";
  }
  for (std::size_t i = 0; i < font.kerning.size(); ++i) {
    const CollectedKern& k = font.kerning[i];
    const std::string name = "the kerning pair " + CodePointName(k.left) + " " + CodePointName(k.right);
    if (!font.Find(k.left) || !font.Find(k.right)) return name + " names a glyph the font lacks";
    // Pairs must rise strictly by left, then right: (65, 86) may follow (65, 84) but not itself.
    if (i > 0 && (font.kerning[i - 1].left > k.left ||
                  (font.kerning[i - 1].left == k.left && font.kerning[i - 1].right >= k.right)))
      return name + " is out of order or given twice";
    if (k.pixels == 0) return name + " has no value";
  }
  return "";
}

}  // namespace tess
