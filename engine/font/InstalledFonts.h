// The fonts installed on this machine as fontconfig lists them: families, their faces, files,
// sizes and languages. Plain values: no fontconfig types cross this header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tess {

// One installed face.
struct InstalledFace {
  std::string style;            // "Bold", "Regular"
  std::string file;             // its font file
  int index = 0;                // face index inside the file
  bool scalable = true;         // an outline face; false: bitmap strikes only
  std::vector<int> pixelSizes;  // the strikes' pixel sizes, ascending (bitmap faces)
};

// One installed family and its faces.
struct InstalledFamily {
  std::string name;                    // the family name fontconfig gives first ("DejaVu Sans")
  std::vector<InstalledFace> faces;    // by style, then file
  std::vector<std::string> languages;  // the languages some face covers, as fontconfig names
                                       // them ("en", "zh-cn"), sorted
};

// The installed families whose name holds `pattern` (any case; "" for all) and, with `language`
// given, that cover it; sorted by name. Starts fontconfig if it has not started.
std::vector<InstalledFamily> InstalledFamilies(std::string_view pattern = {},
                                               std::string_view language = {});

// True when an installed face has `family` among its family names (any case).
bool FamilyInstalled(std::string_view family);

// The installed family names nearest to `family` (engine/Nearest.h's rule, names holding it
// included), nearest first, at most `count`.
std::vector<std::string> NearestInstalledFamilies(std::string_view family, std::size_t count);

}  // namespace tess
