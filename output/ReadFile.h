// The one way the program reads a file the user named (a --chars file, a settings file, a
// library, its index and width list, a report, an exported font, a library whose digest a
// report records): a folder, a missing or unreadable file give a message that names the file
// and the reason instead of an exception. Beside the writer (output/FileIO.h), so that reading
// and writing the user's files each have one home.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tess {

// Hands the content of the file at `path` to `take` a piece at a time, in order. False, with
// one line in `error` naming the file and the reason ("cannot read 'DIR': it is a folder, not
// a file", "cannot read 'x': No such file or directory"), when it is a folder, cannot be
// opened or a read fails (`take` may then have seen part of the file).
bool ReadFileInPieces(const std::string& path,
                      const std::function<void(const char* bytes, std::size_t size)>& take,
                      std::string& error);

// Reads the whole file at `path` into `bytes`; false as ReadFileInPieces, with `bytes` empty.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace tess
