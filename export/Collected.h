// The collected font: every glyph of an export measured once into plain values, which every
// export writer (export/Writers.h) works from. No drawing, no files: the values are filled by
// whoever draws the glyphs and read by pure functions.
//
// Coordinates: the origin is the pen position on the baseline; x grows to the right and y grows
// UP (a glyph's ink above the baseline has a positive top). Sizes are whole pixels unless a
// name says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CodePoints.h"  // CodePointName, which every export message names codes with

namespace tess {

// One glyph as drawn once: its advance, its ink box and the box's grey pixels.
struct CollectedGlyph {
  char32_t code = 0;          // the code the font stores it under: its Unicode code point, or
                              // another code a mapped range gave it
  char32_t drawn = 0;         // the character drawn when it is stored under another code; 0
                              // when the code is the character
  int advance16 = 0;          // pen advance in 1/16 px, >= 0
  int left = 0;               // px from the origin to the box's left edge, right positive
  int top = 0;                // px from the baseline up to the box's top edge, up positive
  int width = 0;              // box width in px, >= 0 (0 for a glyph without ink)
  int height = 0;             // box height in px, >= 0 (0 for a glyph without ink)
  std::vector<std::uint8_t> pixels;  // width * height grey values, rows from the top, each
                                     // row from the left; 0 no ink, 255 full ink

  // The character the glyph shows: `drawn`, or the code itself.
  char32_t Character() const { return drawn != 0 ? drawn : code; }
  // The box's bottom edge in px above the baseline (top - height; negative below it).
  int Bottom() const { return top - height; }
  // The advance in whole px, rounded half up: (advance16 + 8) / 16.
  int AdvancePixels() const { return (advance16 + 8) >> 4; }
  // True when the box holds no pixel (width or height 0).
  bool Empty() const { return width == 0 || height == 0; }
  // The grey value (0..255) at column x, row y from the box's top-left; 0 outside the box.
  std::uint8_t At(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : pixels[std::size_t(y) * width + x];
  }
};

// The reasons a character asked for is left out.
inline constexpr const char* kNoFaceHasIt = "no installed face has it";
inline constexpr const char* kSurrogateIsNoCharacter = "a surrogate code point is not a character";

// A character asked for that the font does not hold, and why.
struct LeftOutCharacter {
  char32_t code = 0;    // Unicode code point
  std::string reason;   // one line for the report, e.g. "no installed face has it"
};

// How the font that drew the export looks, for formats that name it (BDF's XLFD name and
// properties).
struct CollectedStyle {
  std::string foundry;      // the face's maker ("PfEd", "GOOG"); may be empty
  bool bold = false;        // drawn bold: a bold face, or a regular one emboldened
  char slant = 'R';         // 'R' upright, 'I' an italic face, 'O' an upright face slanted
  int widthClass = 5;       // 1 ultra-condensed .. 5 normal .. 9 ultra-expanded
};

// One kerning pair of an export: when the glyph stored under `right` follows the one under
// `left`, the pen moves `pixels` px more (negative: the pair closes up).
struct CollectedKern {
  char32_t left = 0;
  char32_t right = 0;
  double pixels = 0;  // unrounded (each format rounds to its own unit), never 0
  bool operator==(const CollectedKern&) const = default;
};

// Every glyph of one export and the font's line metrics.
struct CollectedFont {
  std::vector<CollectedGlyph> glyphs;  // sorted by code, each code once
  int pixelSize = 0;    // the requested height in px (the em size the glyphs were drawn at)
  int ascent = 0;       // px from the baseline up to the line's top, >= 0
  int descent = 0;      // px from the baseline down to the line's bottom, >= 0 (below is positive)
  int lineHeight = 0;   // px from one baseline to the next, >= 0
  std::string family;   // the font family name as the user sees it (any text: sanitise it)
  CollectedStyle style;  // its look
  std::vector<CollectedKern> kerning;     // sorted by left, then right; both glyphs held
  std::vector<std::string> faces;          // the faces that drew glyphs, the requested one first
  std::vector<LeftOutCharacter> leftOut;   // characters asked for and left out, by code

  // The glyph of `code`, or nullptr.
  const CollectedGlyph* Find(char32_t code) const;
};

// Sets the line metrics from the ink of the glyphs: ascent the highest top above the baseline,
// descent the lowest bottom below it (neither below 0), line height their sum; so a line holds
// every glyph and no more, as device libraries lay out text. A font whose glyphs have no ink
// keeps the face's metrics.
void FitLineToInk(CollectedFont& font);

// Checks the collection's own rules (glyphs sorted and unique, codes at most U+10FFFF,
// non-negative sizes and advances, pixels sized width * height, metrics non-negative); returns
// "" when they hold, or a message naming the first glyph or field that breaks them.
std::string CheckCollectedFont(const CollectedFont& font);

}  // namespace tess
