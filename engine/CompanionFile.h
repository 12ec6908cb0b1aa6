// How the files that go with a library are named beside it: a pure function of the names, so
// that the writers (output/) and the inspector (cli/, inspect/) name them alike.
#pragma once

#include <string>
#include <string_view>

namespace tess {

// The part of a library's file name that its companions' names replace.
inline constexpr std::string_view kLibraryFilePart = ".bin";
inline constexpr std::string_view kWidthListSuffix = "-Addr.txt";  // the width list's
inline constexpr std::string_view kIndexSuffix = "-Index.bin";     // a character set's index

// The file beside library `libraryPath`: in the file-name part only (the folders are kept as
// they are), everything from the first ".bin" on replaced by `suffix`; without ".bin" there,
// `suffix` appended. ("out/Menu.bin", "-Index.bin") gives "out/Menu-Index.bin".
std::string CompanionFileName(std::string_view libraryPath, std::string_view suffix);

}  // namespace tess
