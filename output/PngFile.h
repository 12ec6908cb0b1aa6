// PNG pictures: the preview's cell and the inspector's contact sheet.
#pragma once

#include <cstdint>
#include <string>

#include "output/FileIO.h"  // ReplaceFileContent, which stores the picture

namespace tess {

// How hard the encoder works: for the smallest file (zlib's default level, each row's filter
// chosen), or fast for large pictures such as the inspector's sheets, which it would take
// seconds to compress that hard for a file a little smaller: zlib's fastest level, each row
// stored as its difference from the row above (a sheet's tiles repeat rows: zoomed pixels,
// blank margins, grid lines) and runs only, the rows compressed in parts on several threads.
enum class PngEffort { kSmallest, kFast };

// Writes a w x h RGB PNG of `pixels` (row by row, 0x00BBGGRR colour values) to `path`: the
// picture is encoded in memory and replaces the file's content as ReplaceFileContent does. On
// failure returns false with a message naming the file in `error`; an existing file keeps its
// content. The fast effort compresses on `jobs` threads (0: one per processor); the file is the
// same on any count.
bool WritePngFile(const std::string& path, int w, int h, const std::uint32_t* pixels,
                  std::string& error, PngEffort effort = PngEffort::kSmallest,
                  unsigned jobs = 0);

}  // namespace tess
