#include "engine/font/RendererTeam.h"

namespace tess {

RendererTeam::RendererTeam(unsigned threads) : numbers_(threads) {
  for (unsigned t = 0; t < threads; ++t) {
    renderers_.push_back(std::make_unique<FontRenderer>());
    renderers_.back()->NoteFacesUsed(true);
  }
}

void RendererTeam::Renumber(unsigned t, const FacesUsed& used, FontRenderer& main,
                            TextFacts* facts) {
  // A renderer that draws every record opens a face the first time a record uses it; the faces
  // a record of renderer t used are a superset of those, and the others are open already.
  for (const auto& [file, index] : used) main.FaceNumber(file, index);
  if (facts == nullptr) return;
  std::map<int, int>& known = numbers_[t];
  for (CharSource& c : facts->chars) {
    auto [it, added] = known.try_emplace(c.face, 0);
    if (added) {
      const ResolvedFace info = renderers_[t]->FaceInfo(c.face);
      it->second = main.FaceNumber(info.file, info.index);
    }
    c.face = it->second;
  }
}

}  // namespace tess
