// The one place where the rasteriser's settings become FreeType's load flags, the renderer
// outlines are drawn with, and the curve coverage passes through.
#include "engine/font/RasterFlags.h"

#include <cmath>

namespace tess::font {

FT_Int32 LoadFlags(const RasterOptions& options, bool bitmapOnly) {
  FT_Int32 flags = FT_LOAD_DEFAULT;  // hinted for FT_LOAD_TARGET_NORMAL, strikes where they fit
  switch (options.hinting) {
    case Hinting::kNone:
      flags |= FT_LOAD_NO_HINTING;
      break;
    case Hinting::kLight:
      flags |= FT_LOAD_TARGET_LIGHT;
      break;
    case Hinting::kNormal:
      break;
    case Hinting::kMono:
      flags |= FT_LOAD_TARGET_MONO;
      break;
  }
  if (options.autohint == Autohint::kForce) flags |= FT_LOAD_FORCE_AUTOHINT;
  if (options.autohint == Autohint::kOff) flags |= FT_LOAD_NO_AUTOHINT;
  if (!options.embeddedBitmaps && !bitmapOnly) flags |= FT_LOAD_NO_BITMAP;
  return flags;
}

bool OneBit(const RasterOptions& options) {
  return options.hinting == Hinting::kMono;
}

CoverageCurve::CoverageCurve(double gamma) {
  identity = gamma == 1.0 || !(gamma > 0.0);
  for (int c = 0; c < 256; ++c) {
    long v = c;
    if (!identity && c != 0 && c != 255)
      v = std::lround(255.0 * std::pow(c / 255.0, 1.0 / gamma));
    table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(v);
  }
}

}  // namespace tess::font
