// Faces that hold bitmap strikes only: which strike draws a size, whether a face fits a size
// before it is opened, and matching a family's strike files by size.
#include "engine/font/Strikes.h"

#include <cmath>
#include <cstdlib>

#include "engine/font/RasterFlags.h"

namespace tess::font {

bool BitmapOnly(FT_Face face) {
  return !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0;
}

int StrikeSize(FT_Face face, int index) {
  const FT_Bitmap_Size& strike = face->available_sizes[index];
  // y_ppem is in 26.6; some drivers leave it 0 and give only the strike's height.
  return strike.y_ppem > 0 ? static_cast<int>((strike.y_ppem + 32) / 64) : strike.height;
}

int NearestStrike(FT_Face face, int ppem) {
  // Strike 0 stands without a comparison, so the face must hold at least one strike, as BitmapOnly
  // checks.
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    const int d = std::abs(StrikeSize(face, i) - ppem);
    const int bestD = std::abs(StrikeSize(face, best) - ppem);
    // The size test settles ties whatever the strikes' order: for 13 px, strikes of 12 and 14 are
    // both 1 away and 12 wins.
    if (d < bestD || (d == bestD && StrikeSize(face, i) < StrikeSize(face, best))) best = i;
  }
  return best;
}

void SizeSource(FaceCache& faces, GlyphSource& source, int ppem, const RasterOptions& options) {
  FT_Face face = source.face->face;
  const bool bitmapOnly = BitmapOnly(face);
  source.size = faces.SizeFor(*source.face, ppem);
  source.loadFlags = LoadFlags(options, bitmapOnly);
  // Cleared first, so that a scalable face, or a strike of exactly `ppem`, leaves no size from an
  // earlier call.
  source.otherSize = 0;
  source.ppem = ppem;
  if (!bitmapOnly) return;
  const int drawn = StrikeSize(face, NearestStrike(face, ppem));
  if (drawn != ppem) source.otherSize = drawn;
  source.transform = false;
  source.matrix = FT_Matrix{kOne, 0, 0, kOne};
}

bool PatternFitsSize(FcPattern* pattern, int ppem) {
  FcBool scalable = FcTrue;
  // A pattern that does not say whether it is scalable counts as scalable and so fits every size.
  if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable)
    return true;
  double size = 0;
  // A pattern may list several pixel sizes, so each value is tried until fontconfig has no more.
  for (int n = 0; FcPatternGetDouble(pattern, FC_PIXEL_SIZE, n, &size) == FcResultMatch; ++n)
    if (std::lround(size) == ppem) return true;
  return false;
}

PatternPtr MatchStrikeFile(FcPattern* request, FcPattern* firstMatch, int ppem) {
  FcBool scalable = FcTrue;
  if (FcPatternGetBool(firstMatch, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable)
    return nullptr;
  PatternPtr sized(FcPatternDuplicate(request));
  if (!sized) return nullptr;
  // Adding a value appends it to those already there, so the old sizes must go first. The work is
  // done on a duplicate, which leaves the caller's request as it was.
  FcPatternDel(sized.get(), FC_PIXEL_SIZE);
  FcPatternAddDouble(sized.get(), FC_PIXEL_SIZE, ppem);
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, sized.get(), &result));
  // A match that names no file is treated as no match.
  if (!match || PatternString(match.get(), FC_FILE).empty()) return nullptr;
  return match;
}

}  // namespace tess::font
