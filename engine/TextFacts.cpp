#include "engine/TextFacts.h"

#include <algorithm>

namespace tess {

void InkBox::Add(const InkBox& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

const char* EdgeName(int edge) {
  switch (edge) {
    case kEdgeTop:
      return "top";
    case kEdgeBottom:
      return "bottom";
    case kEdgeLeft:
      return "left";
    default:
      return "right";
  }
}

bool TextFacts::Cut() const {
  return std::any_of(lost.begin(), lost.end(), [](const EdgeLoss& l) { return l.pixels > 0; });
}

void TextFacts::SetSpans(int w, int h) {
  const bool any = !ink.Empty();
  lost[kEdgeTop].span = any ? std::max<std::int64_t>(0, -ink.top) : 0;
  lost[kEdgeBottom].span = any ? std::max<std::int64_t>(0, ink.bottom - h) : 0;
  lost[kEdgeLeft].span = any ? std::max<std::int64_t>(0, -ink.left) : 0;
  lost[kEdgeRight].span = any ? std::max<std::int64_t>(0, ink.right - w) : 0;
}

int TransformedEdge(int edge, int rotation, bool mirrorX, bool mirrorY) {
  // A quarter turn clockwise takes the top edge to the right, the right to the bottom, the
  // bottom to the left and the left to the top; counter-clockwise the other way round.
  static constexpr int kClockwise[kEdgeCount] = {kEdgeRight, kEdgeLeft, kEdgeTop, kEdgeBottom};
  static constexpr int kCounter[kEdgeCount] = {kEdgeLeft, kEdgeRight, kEdgeBottom, kEdgeTop};
  int e = rotation == 1 ? kClockwise[edge] : rotation == 2 ? kCounter[edge] : edge;
  if (mirrorX && (e == kEdgeLeft || e == kEdgeRight)) e = e == kEdgeLeft ? kEdgeRight : kEdgeLeft;
  if (mirrorY && (e == kEdgeTop || e == kEdgeBottom)) e = e == kEdgeTop ? kEdgeBottom : kEdgeTop;
  return e;
}

}  // namespace tess
