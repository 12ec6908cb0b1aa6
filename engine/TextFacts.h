// What drawing a text into a cell did: where its ink lies before clipping, what the cell's
// edges cut off, and which face drew each character. Plain values, no FreeType.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tess {

// A box of pixels in bitmap coordinates (x to the right, y downwards, origin at the
// bitmap's top-left pixel): columns left .. right-1, rows top .. bottom-1. Coordinates may be
// negative or lie beyond the bitmap.
struct InkBox {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;   // exclusive
  std::int64_t bottom = 0;  // exclusive

  // True when the box holds no pixel.
  bool Empty() const { return right <= left || bottom <= top; }
  std::int64_t Width() const { return Empty() ? 0 : right - left; }
  std::int64_t Height() const { return Empty() ? 0 : bottom - top; }
  // Grows the box to hold `other` too; an empty box adds nothing.
  void Add(const InkBox& other);
  // Grows the box to hold pixel (x, y).
  void AddPixel(std::int64_t x, std::int64_t y) { Add({x, y, x + 1, y + 1}); }
  // The box moved by (dx, dy) pixels.
  InkBox Shifted(std::int64_t dx, std::int64_t dy) const {
    return Empty() ? *this : InkBox{left + dx, top + dy, right + dx, bottom + dy};
  }
  bool operator==(const InkBox&) const = default;
};

// The four edges of a cell, in the order facts are kept.
enum Edge : int { kEdgeTop = 0, kEdgeBottom = 1, kEdgeLeft = 2, kEdgeRight = 3 };
inline constexpr int kEdgeCount = 4;
// "top", "bottom", "left", "right".
const char* EdgeName(int edge);

// Lit pixels that fell beyond one edge of the bitmap. A pixel beyond two edges (a corner)
// counts at both.
struct EdgeLoss {
  std::int64_t pixels = 0;  // lit pixels beyond the edge
  std::int64_t span = 0;    // rows (top, bottom) or columns (left, right) beyond it that hold ink
  bool operator==(const EdgeLoss&) const = default;
};

// Which face drew one character of a text.
enum class FaceUse : std::uint8_t {
  kPrimary,   // the face the font description resolved to
  kFallback,  // another installed face that has the character
  kMissing,   // no installed face has it: the primary face's missing-glyph box was drawn
};

struct CharSource {
  char32_t cp = 0;  // the character (a lone surrogate as itself)
  FaceUse use = FaceUse::kPrimary;
  int face = -1;  // the face that drew it, as FontRenderer::FaceInfo numbers faces
  // A bitmap face without a strike of the size asked for drew it from its nearest strike,
  // unscaled: that strike's pixels per em. 0: drawn at the size asked for.
  int otherSize = 0;
  // The given font whose face drew it with use kPrimary: 0 the main font, k the k-th added
  // font (FontPlan numbering); 0 with the other uses.
  int font = 0;
  // The font the plan chose for it; differs from `font` when that added font lacks it.
  int planned = 0;
  bool operator==(const CharSource&) const = default;
};

// Everything drawing one text found out.
struct TextFacts {
  InkBox ink;                             // the lit pixels of the whole text, before clipping
  std::array<EdgeLoss, kEdgeCount> lost;  // indexed by Edge
  std::vector<CharSource> chars;          // one per character, in text order

  // True when some lit pixel fell outside the bitmap.
  bool Cut() const;
  // Fills the spans of `lost` from the ink box and a w x h bitmap.
  void SetSpans(int w, int h);
};

// The edge of a cell that edge `edge` of the drawn text becomes after the cell is turned by
// `rotation` (0 none, 1 a quarter turn clockwise, 2 counter-clockwise) and then mirrored
// left to right (mirrorX) and top to bottom (mirrorY), as the glyph transform does.
int TransformedEdge(int edge, int rotation, bool mirrorX, bool mirrorY);

}  // namespace tess
