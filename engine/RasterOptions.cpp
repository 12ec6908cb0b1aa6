// Names of the rasteriser's settings.
#include "engine/RasterOptions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace tess {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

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
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, gamma);
    if (std::strtod(text, nullptr) == gamma) break;
  }
  return text;
}

}  // namespace tess
