// Files the command line's preview writes: a picture of the cell and its packed record.
#pragma once

#include <cstdint>
#include <string>

namespace tess {

// Writes a w x h RGB PNG of `pixels` (row by row, 0x00BBGGRR colour values) to `path`,
// replacing the file only once the whole picture is written. On failure returns false with
// a message naming the file in `error`; an existing file keeps its content.
bool WritePngFile(const std::string& path, int w, int h, const std::uint32_t* pixels,
                  std::string& error);

// Replaces the content of `path` by the n bytes at `data`, through a temporary file in the
// same folder that is renamed over it once written and flushed. On failure returns false with
// a message naming the file in `error`; an existing file keeps its content.
bool ReplaceFileContent(const std::string& path, const std::uint8_t* data, std::uint64_t n,
                        std::string& error);

}  // namespace tess
