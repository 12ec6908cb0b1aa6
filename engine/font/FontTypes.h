// The values drawing hands out: what a font became, its metrics, one glyph drawn alone, and the
// error a font that cannot be used raises. Shared by the renderer's face (FontRenderer.h) and
// its parts, so that the parts do not include the face they sit behind.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Error.h"
#include "engine/TextFacts.h"

namespace tess {

// Raised for a font file that cannot be opened or is not a font; what() names the file.
class FontError : public Error {
 public:
  explicit FontError(const std::string& what) : Error(Failure::kBadInput, what) {}
};

// What a font description became on this machine.
struct ResolvedFace {
  std::string family;            // family name of the face actually used ("Noto Sans CJK SC")
  std::string style;             // its style name ("Bold")
  std::string file;              // the font file
  int index = 0;                 // face index inside the file
  bool syntheticBold = false;    // bold is drawn by emboldening a regular face
  bool syntheticItalic = false;  // italic is drawn by slanting an upright face
  // What the face says of itself, for formats that name a font's look (BDF's XLFD).
  bool boldFace = false;    // the face is bold (semibold or heavier)
  bool italicFace = false;  // the face is italic or oblique
  int widthClass = 5;       // OS/2 width class: 1 ultra-condensed .. 5 normal .. 9 ultra-expanded
  std::string foundry = "";  // the maker: OS/2 vendor ID, or a bitmap font's FOUNDRY
};

// The kerning of one pair of characters: the change to the first one's advance when the second
// follows it, in pixels, unrounded: font units times pixels per em over units per em (negative
// closes the pair up). Unrounded so that a format's own rounding is the only one.
struct CharacterKern {
  char32_t left = 0;
  char32_t right = 0;
  double pixels = 0;
  bool operator==(const CharacterKern&) const = default;
};

// Vertical metrics of a resolved font at its pixel size, in whole pixels.
struct FontMetrics {
  int pixelsPerEm = 0;  // em size in pixels
  // Top of the character cell to the baseline (OS/2 winAscent, scaled; a bitmap face: the
  // ascent of the strike drawn).
  int ascent = 0;
  int descent = 0;  // baseline to the bottom of the character cell (OS/2 winDescent)
};

// How a glyph drawn alone is sampled: one grey value a pixel, or three a pixel across the
// width (kHorizontal) or the height (kVertical), as LCD panels with side-by-side or stacked
// colour stripes show them.
enum class Subpixel { kNone, kHorizontal, kVertical };

// One character drawn alone, cropped to its ink. Coordinates: the origin is the pen position on
// the baseline, x grows to the right and y grows up.
struct GlyphImage {
  CharSource source;  // the face that drew it; use kMissing: no installed face has it (empty)
  int advance16 = 0;  // pen advance in 1/16 px, as the face gives it after hinting and bold
  int left = 0;       // px from the origin to the ink box's left edge, right positive
  int top = 0;        // px from the baseline up to the ink box's top edge, up positive
  int width = 0;      // ink box width in px; 0 without ink
  int height = 0;     // ink box height in px; 0 without ink
  std::vector<std::uint8_t> pixels;  // width * height coverage (0 none .. 255 full), rows from
                                     // the top, each row from the left
};

}  // namespace tess
