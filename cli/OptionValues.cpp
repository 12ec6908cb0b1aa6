/*
 * Turns a --rotate name into its index in kRotationNames, whatever its case.
 */
#include "cli/OptionValues.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace tess::cli {

int RotationOf(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kRotationNames)); ++i) {
    const std::string_view rotation = kRotationNames[i];
    // Only the typed name is lowered, so the entries of kRotationNames have to be lower case.
    if (name.size() == rotation.size() &&
        std::equal(name.begin(), name.end(), rotation.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return i;
  }
  return 0;
}

}  // namespace tess::cli
