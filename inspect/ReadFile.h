// The one way the program reads a file the user named (a --chars file, a library, its index
// and width list, a run report): a folder, a missing or unreadable file give a message that
// names the file and the reason instead of an exception.
#pragma once

#include <string>

namespace tess {

// Reads the whole file at `path` into `bytes`. False, with one line in `error` naming the file
// and the reason ("cannot read 'DIR': it is a folder, not a file", "cannot read 'x': No such
// file or directory"), when it is a folder, cannot be opened or a read fails.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace tess
