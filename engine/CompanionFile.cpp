/*
 * Names the files beside a library; the search starts after the last slash, so a folder such as
 * "a.bin/" is left whole.
 */
#include "engine/CompanionFile.h"

namespace tess {

std::string CompanionFileName(std::string_view libraryPath, std::string_view suffix) {
  const std::size_t slash = libraryPath.rfind('/');
  const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t bin = libraryPath.find(kLibraryFilePart, fileStart);
  std::string name(libraryPath.substr(0, bin));  // npos keeps the whole path
  name += suffix;
  return name;
}

}  // namespace tess
