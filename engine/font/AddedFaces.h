// The added fonts of a plan (engine/FontPlan.h), each resolved once beside its main font.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/FontPlan.h"
#include "engine/GlyphSettings.h"
#include "engine/font/FaceCache.h"

namespace tess::font {

// An added font ready to draw: its face at its own size, and where its baseline lies.
struct AddedFace {
  GlyphSource source;
  int shift = 0;  // pixels from the main font's baseline; positive is lower
};

// The faces of the last plan asked for; asking with another plan or main font starts anew
// (the faces themselves stay open in the FaceCache).
class AddedFaces {
 public:
  // Added font k (1 <= k < plan.Count()) of `plan`, drawn beside `main`, resolved on first use.
  // Throws FontError as MatchFace does.
  const AddedFace& Get(FaceCache& faces, const FontPlan& plan, const FontDescription& main, int k);

 private:
  std::uint64_t serial_ = 0;
  FontDescription main_;
  std::vector<std::unique_ptr<AddedFace>> fonts_;  // by k-1; null until first used
};

}  // namespace tess::font
