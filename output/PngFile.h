// PNG pictures: the preview's cell and the inspector's contact sheet.
#pragma once

#include <cstdint>
#include <string>

#include "output/FileIO.h"  // ReplaceFileContent, which stores the picture

namespace tess {

// How hard the encoder works: for the smallest file (zlib's default level, each row's filter
// chosen), or fast for large pictures such as the inspector's sheets, which it would take
// seconds to compress that hard for a file a little smaller.
enum class PngEffort { kSmallest, kFast };

// Writes a w x h RGB PNG of `pixels` (row by row, 0x00BBGGRR colour values) to `path`: the
// picture is encoded in memory and replaces the file's content as ReplaceFileContent does. On
// failure returns false with a message naming the file in `error`; an existing file keeps its
// content.
bool WritePngFile(const std::string& path, int w, int h, const std::uint32_t* pixels,
                  std::string& error, PngEffort effort = PngEffort::kSmallest);

}  // namespace tess
