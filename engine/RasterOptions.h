// How outlines and strikes become coverage: hinting, the autohinter, embedded bitmaps and a
// gamma curve. Plain values, no FreeType: engine/font/RasterFlags turns them into FreeType's
// load flags and render modes. The defaults draw exactly as the program always has.
#pragma once

#include <string>
#include <string_view>

namespace tess {

// How glyph outlines are fitted to the pixel grid before they are rasterised.
enum class Hinting : int {
  kNone,    // no hinting: the outline as designed, scaled
  kLight,   // vertical fitting only (FreeType's light target)
  kNormal,  // full hinting for grey output (FreeType's normal target; the default)
  kMono,    // hinting for one-bit output, rasterised one-bit: every pixel fully on or off
};

// Whether FreeType's autohinter replaces a font's own hinting instructions.
enum class Autohint : int {
  kDefault,  // FreeType's choice (the default)
  kForce,    // always the autohinter
  kOff,      // never the autohinter: the font's instructions, or none
};

// The rasteriser's settings of one font description.
struct RasterOptions {
  Hinting hinting = Hinting::kNormal;
  Autohint autohint = Autohint::kDefault;
  // Draw an outline font's embedded bitmap strikes where one has the size drawn. A face that
  // has only strikes (PCF, BDF) draws them whatever this says.
  bool embeddedBitmaps = true;
  // Coverage c (0 to 1) becomes c^(1/gamma) before it is blended: above 1 darkens and thickens
  // anti-aliased edges, below 1 thins them; 1 leaves coverage as it is. Must be above 0.
  double gamma = 1.0;

  bool operator==(const RasterOptions&) const = default;
};

// "none", "light", "normal", "mono", by Hinting.
inline constexpr const char* kHintingNames[] = {"none", "light", "normal", "mono"};
// "default", "force", "off", by Autohint.
inline constexpr const char* kAutohintNames[] = {"default", "force", "off"};
// The smallest and largest gamma accepted.
inline constexpr double kMinGamma = 0.1;
inline constexpr double kMaxGamma = 10.0;

// The hinting named `name` (one of kHintingNames, any case); false for another name.
bool HintingFromName(std::string_view name, Hinting& out);
// The autohinter setting named `name` (one of kAutohintNames, any case); false for another name.
bool AutohintFromName(std::string_view name, Autohint& out);
// A gamma as the command line and reports write it: the shortest text that reads back the
// same ("1", "1.8").
std::string GammaText(double gamma);

}  // namespace tess
