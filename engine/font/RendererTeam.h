// Renderers for drawing threads, one a thread, whose drawings are numbered as one renderer
// drawing them all in order would have numbered them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/TextFacts.h"
#include "engine/font/FontRenderer.h"

namespace tess {

// The faces a drawing opened or looked up, in order (FontRenderer::TakeFacesUsed).
using FacesUsed = std::vector<std::pair<std::string, int>>;

class RendererTeam {
 public:
  // Makes `threads` renderers, each noting the faces it uses. Throws FontError as
  // FontRenderer does.
  explicit RendererTeam(unsigned threads);

  unsigned Size() const { return static_cast<unsigned>(renderers_.size()); }
  // Renderer t, to be used by one thread at a time.
  FontRenderer& operator[](unsigned t) { return *renderers_[t]; }
  // The faces renderer t used since the last call: taken after each drawing.
  FacesUsed TakeFacesUsed(unsigned t) { return renderers_[t]->TakeFacesUsed(); }

  // Gives `main` the faces a drawing of renderer t used, in order, and numbers the characters of
  // `facts` (nullptr: none) by main's face numbers. Called in the order one renderer would have
  // drawn, from one thread at a time, this leaves main's face numbers as if it had drawn them.
  void Renumber(unsigned t, const FacesUsed& used, FontRenderer& main, TextFacts* facts);

 private:
  std::vector<std::unique_ptr<FontRenderer>> renderers_;
  std::vector<std::map<int, int>> numbers_;  // per renderer: its face number -> main's
};

}  // namespace tess
