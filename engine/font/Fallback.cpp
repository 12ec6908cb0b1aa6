// Finds, for a character a font's primary face lacks, an installed face that has it.
#include "engine/font/Fallback.h"

#include "engine/font/Strikes.h"

namespace tess::font {

const FallbackHit& FallbackSearch::Find(FaceCache& faces, FallbackFaces& fonts, char32_t cp) {
  if (auto it = fonts.hits.find(cp); it != fonts.hits.end()) return it->second;
  return fonts.hits.emplace(cp, Search(faces, fonts, cp)).first->second;
}

FallbackHit FallbackSearch::Search(FaceCache& faces, FallbackFaces& fonts, char32_t cp) {
  if (!fonts.sortedYet) {
    fonts.sortedYet = true;
    if (!fonts.request && fonts.requestFor) fonts.request = FallbackRequest(*fonts.requestFor, false);
    if (!fonts.request) return {};
    FcResult result = FcResultNoMatch;
    // Untrimmed: trimming drops a face whose characters earlier faces already have, such as
    // every strike file of a bitmap family but the first, and a face of the size asked for may
    // be among them. The first face that has a character is the same either way.
    fonts.sorted.reset(FcFontSort(nullptr, fonts.request.get(), FcFalse, nullptr, &result));
  }
  if (!fonts.sorted) return {};
  const FcFontSet& set = *fonts.sorted;
  // Bitmap faces without a strike of the size, in order: the last resort.
  std::vector<FcPattern*> otherSizes;
  for (int i = 0; i < set.nfont; ++i) {
    FcPattern* candidate = set.fonts[i];
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, cp))
      continue;
    if (!PatternFitsSize(candidate, fonts.pixelsPerEm)) {
      otherSizes.push_back(candidate);
      continue;
    }
    const FallbackHit hit = Use(faces, fonts, candidate, cp);
    if (hit.source >= 0) return hit;
  }
  for (FcPattern* candidate : otherSizes) {
    const FallbackHit hit = Use(faces, fonts, candidate, cp);
    if (hit.source >= 0) return hit;
  }
  return {};
}

FallbackHit FallbackSearch::Use(FaceCache& faces, FallbackFaces& fonts, FcPattern* candidate,
                                char32_t cp) {
  const std::string file = PatternString(candidate, FC_FILE);
  int index = 0;
  FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
  if (file.empty() || (file == fonts.primary->file && index == fonts.primary->index)) return {};
  // A face already used for other characters.
  for (std::size_t s = 0; s < fonts.sources.size(); ++s) {
    const FaceEntry& entry = *fonts.sources[s].face;
    if (entry.file == file && entry.index == index) {
      if (FT_UInt glyph = entry.CharIndex(cp)) return {static_cast<int>(s), glyph};
      return {};
    }
  }
  auto key = std::make_pair(file, index);
  if (broken_.count(key) != 0) return {};
  try {
    FaceEntry& entry = faces.Open(file, index);
    const FT_UInt glyph = entry.CharIndex(cp);
    if (glyph == 0) return {};
    GlyphSource source;
    source.face = &entry;
    PatternPtr prepared(FcFontRenderPrepare(nullptr, fonts.request.get(), candidate));
    SynthesisFromPattern(prepared ? prepared.get() : candidate, fonts.wantBold, fonts.wantItalic,
                         source);
    SizeSource(faces, source, fonts.pixelsPerEm, fonts.raster);
    fonts.sources.push_back(source);
    return {static_cast<int>(fonts.sources.size() - 1), glyph};
  } catch (const FontError&) {
    broken_.insert(std::move(key));
  }
  return {};
}

}  // namespace tess::font
