// Fuzzes the library and width list file names on arbitrary paths (any bytes, NUL and
// non-UTF-8 included), checking the naming rules against the path's folder and file parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "output/LibraryFiles.h"

namespace {

constexpr std::string_view kBin = ".bin";
constexpr std::string_view kSuffix = "-Addr.txt";

// The folder part of a path: everything up to and including the last '/'.
std::string_view Folder(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void CheckWidthListName(std::string_view library) {
  const std::string list = tess::WidthListFileName(library);
  FUZZ_CHECK(EndsWith(list, kSuffix), "width list name does not end in -Addr.txt");
  FUZZ_CHECK(Folder(list) == Folder(library), "the folder changed");
  // The file part is the library's file part cut before its first ".bin", if any.
  const std::string_view file = library.substr(Folder(library).size());
  const std::string_view stem = file.substr(0, file.find(kBin));
  FUZZ_CHECK(list.size() == Folder(library).size() + stem.size() + kSuffix.size() &&
                 std::string_view(list).substr(Folder(library).size(), stem.size()) == stem,
             "the file part is not the name before its first .bin");
  FUZZ_CHECK(stem.find(kBin) == std::string_view::npos, "a .bin stayed in the file part");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view dialogName(reinterpret_cast<const char*>(data), size);

  const std::string library = tess::LibraryFileName(dialogName);
  if (dialogName.find(kBin) != std::string_view::npos) {
    FUZZ_CHECK(library == dialogName, "a name holding .bin was changed");
  } else {
    FUZZ_CHECK(library == std::string(dialogName) + ".bin", "\".bin\" was not appended");
    FUZZ_CHECK(EndsWith(library, kBin), "does not end in .bin");
  }
  FUZZ_CHECK(library.find(kBin) != std::string::npos, "no .bin in the library name");
  FUZZ_CHECK(tess::LibraryFileName(library) == library, "naming twice changed the name");

  CheckWidthListName(library);
  CheckWidthListName(dialogName);
  return 0;
}
