// A face's em size, cell and line placement in pixels, from its OS/2, hhea and post tables.
#include "engine/font/FaceMetrics.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/PixelSize.h"
#include "engine/font/FixedPoint.h"

namespace tess::font {

namespace {

// The face's cell, in font units: OS/2 winAscent and winDescent, or hhea where the face has
// no OS/2 table, or FreeType's own figures for faces without either.
std::pair<std::int64_t, std::int64_t> CellUnits(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (hhea != nullptr && hhea->Ascender - hhea->Descender > 0)
    return {hhea->Ascender, -hhea->Descender};
  return {face->ascender, -face->descender};
}

}  // namespace

int PixelsPerEm(FT_Face face, int height) {
  const auto [ascent, descent] = CellUnits(face);
  return PixelsPerEmFor(height, face->units_per_EM, FT_IS_SCALABLE(face) ? ascent + descent : 0);
}

FontMetrics MetricsAt(FT_Face face, FT_Size size, int ppem) {
  FontMetrics m;
  if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
    const auto [ascent, descent] = CellUnits(face);
    m.pixelsPerEm = ppem;
    m.ascent = static_cast<int>(RoundDiv(ascent * ppem, face->units_per_EM));
    m.descent = static_cast<int>(RoundDiv(descent * ppem, face->units_per_EM));
  } else {
    const FT_Size_Metrics& sm = size->metrics;
    m.pixelsPerEm = sm.y_ppem;
    m.ascent = static_cast<int>(RoundDiv(sm.ascender, 64));
    m.descent = static_cast<int>(RoundDiv(-sm.descender, 64));
  }
  return m;
}

void LineMetricsOf(FT_Face face, int ppem, LineMetrics& underline, LineMetrics& strikeOut) {
  const std::int64_t upem = face->units_per_EM;
  auto scale = [&](std::int64_t units) { return RoundDiv(units * ppem, upem); };
  auto thick = [&](std::int64_t px) {
    return static_cast<int>(std::clamp<std::int64_t>(px, 1, std::max(ppem, 1)));
  };
  const int fallbackThickness = thick(RoundDiv(ppem, 14));
  underline = {static_cast<int>(std::max<std::int64_t>(RoundDiv(ppem, 10), 1)), fallbackThickness};
  strikeOut = {-static_cast<int>(RoundDiv(ppem * 3, 10)), fallbackThickness};
  if (upem <= 0) return;
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  if (post != nullptr && post->underlineThickness > 0) {
    // underlinePosition is the top of the line above the baseline (negative: below).
    underline = {static_cast<int>(-scale(post->underlinePosition)),
                 thick(scale(post->underlineThickness))};
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    strikeOut = {static_cast<int>(-scale(os2->yStrikeoutPosition)),
                 thick(scale(os2->yStrikeoutSize))};
  }
}

}  // namespace tess::font
