// Names of the rasteriser's settings.
#include "engine/RasterOptions.h"

#include <cctype>
#include <charconv>
#include <iterator>

namespace tess {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char are needed because std::tolower is undefined for negative values
  // other than EOF.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The position of the matching name becomes the enum value, so a name table must keep the order of
// its enumerators: "mono" at index 3 gives Hinting::kMono. When nothing matches, `out` keeps its
// old value.
template <typename Enum, std::size_t N>
bool FromName(const char* const (&names)[N], std::string_view name, Enum& out) {
  for (std::size_t i = 0; i < N; ++i) {
    if (SameName(names[i], name)) {
      out = static_cast<Enum>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

bool HintingFromName(std::string_view name, Hinting& out) {
  return FromName(kHintingNames, name, out);
}

bool AutohintFromName(std::string_view name, Autohint& out) {
  return FromName(kAutohintNames, name, out);
}

std::string GammaText(double gamma) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, gamma, std::chars_format::fixed).ptr;
  // Copies the fixed form out, because the next conversion writes over the same buffer.
  std::string shortest(text, end);
  const auto general = std::to_chars(text, text + sizeof text, gamma).ptr;
  // The shortest text that reads back the same, without an exponent where that is as short.
  if (static_cast<std::size_t>(general - text) < shortest.size()) shortest.assign(text, general);
  return shortest;
}

}  // namespace tess
