// Matches a description to a face (fontconfig or a named file) and picks the styles to synthesise.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "engine/font/FontTypes.h"
#include "engine/GlyphSettings.h"
#include "engine/font/FaceCache.h"

namespace tess::font {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Initialises fontconfig the first time a face is matched through it; later calls do nothing.
// A font given by file uses fontconfig only when it lacks a character, so drawing from a file
// does not wait for fontconfig to read its configuration and caches.
void InitFontconfigOnce();

// The request fallback faces are sorted against: the character set's language, weight and
// slant of `font`, and its family with `withFamily`; initialises fontconfig first.
PatternPtr FallbackRequest(const FontDescription& font, bool withFamily);

// String `object` of pattern `p`; empty when the pattern has none.
std::string PatternString(FcPattern* p, const char* object);

// Sets the source's emboldening and slant matrix from the fontconfig pattern that chose its
// face, for the style asked for: what fontconfig prescribes where it does, otherwise bold on a
// face lighter than demibold and a 0.2 slant on a roman face.
void SynthesisFromPattern(FcPattern* font, bool wantBold, bool wantItalic, GlyphSource& source);

// Fills the face's own weight, slant, width class and maker into `info`.
void DescribeFace(FT_Face face, ResolvedFace& info);

// What a description matched, before it is sized.
struct MatchedFace {
  ResolvedFace info;           // family, style, file, index and the synthesised styles
  GlyphSource source;          // the face with its synthesis; no size yet
  // The request fallback faces are sorted against; null for a font file, whose request is
  // made (FallbackRequest(font, false)) when a character first needs a fallback face.
  PatternPtr fallbackRequest;
};

// The face `font` names: its font file when it has one (bold and italic synthesised when the
// face lacks them), else fontconfig's best match for its family, the character set's language,
// weight and slant. Throws FontError when the file cannot be opened or nothing matches.
MatchedFace MatchFace(FaceCache& faces, const FontDescription& font);

}  // namespace tess::font
