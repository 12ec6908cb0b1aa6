// Finds, for a character a font's primary face lacks, an installed face that has it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/font/FaceCache.h"
#include "engine/font/FaceMatch.h"

namespace tess::font {

// Where a character the primary face lacks is drawn from.
struct FallbackHit {
  int source = -1;  // index into FallbackFaces::sources; -1: no installed face has it
  FT_UInt glyph = 0;
};

// The fallback faces of one resolved font: what they are chosen by, and those found so far.
struct FallbackFaces {
  // The request the fallback faces are sorted against, the primary face (never its own
  // fallback), the em size they are drawn at and the style they synthesise as needed.
  PatternPtr request;
  // A font file's description, from which `request` is made when it is first needed.
  std::optional<FontDescription> requestFor;
  const FaceEntry* primary = nullptr;
  int pixelsPerEm = 0;
  bool wantBold = false;
  bool wantItalic = false;
  RasterOptions raster;  // the load flags and strikes they are drawn with
  // The sorted list of installed faces, made on the first character the primary face lacks.
  FontSetPtr sorted;
  bool sortedYet = false;
  std::vector<GlyphSource> sources;                // the faces used so far, sized
  std::unordered_map<char32_t, FallbackHit> hits;  // by code point, each looked up once
};

// Fallback look-ups of a renderer, which remembers the faces that failed to open so that it
// does not try them again.
class FallbackSearch {
 public:
  // The first face in fontconfig's order for `fonts`' request that has `cp` and draws the size
  // asked for (a scalable face, or a bitmap face with a strike of that size), opened, sized and
  // added to `fonts.sources`; looked up once per code point. A bitmap face of another size is
  // taken only when no face of the size has `cp` (its source says the size it draws at).
  const FallbackHit& Find(FaceCache& faces, FallbackFaces& fonts, char32_t cp);

 private:
  FallbackHit Search(FaceCache& faces, FallbackFaces& fonts, char32_t cp);
  // The face of candidate `pattern` as a source for `cp`; source -1 when it lacks `cp` or cannot
  // be opened.
  FallbackHit Use(FaceCache& faces, FallbackFaces& fonts, FcPattern* pattern, char32_t cp);

  std::set<std::pair<std::string, int>> broken_;
};

}  // namespace tess::font
