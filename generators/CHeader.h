// The C header that describes a library just written: a pure function returning the header's
// text, stored by the generator through the output module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/CText.h"  // CNameFromPath, IsCIdentifier
#include "engine/pack/PixelFormat.h"
#include "engine/layout/Layout.h"

namespace tess {

// Largest library --c-array embeds in a header.
inline constexpr std::uint64_t kMaxCArrayBytes = std::uint64_t{16} << 20;

// What the header describes.
struct CHeaderInput {
  std::string prefix;              // a C identifier that starts every name in the header
  std::string libraryFile;         // the library file, named in the header's comment
  std::uint64_t libraryStart = 0;  // where the library starts in that file (after appending)
  const Layout* layout = nullptr;  // the library's layout
  RecordFormat format;             // its pixel format
  int imageWidth = 0;              // each record's image, in pixels
  int imageHeight = 0;
  std::uint64_t recordBytes = 0;       // bytes of one record
  std::uint64_t headerBytes = 0;       // bytes before the first record (97 for ASCII)
  std::uint64_t libraryBytes = 0;      // the whole library
  const std::uint8_t* data = nullptr;  // when set, the libraryBytes bytes to embed as an array
};

// The header's text: macros for the cell, format, layout and codes, a static inline function
// `<prefix>_offset(code)` returning a code's record offset from the library's start (-1 when
// the library does not hold it; for a character set a binary search over `<prefix>_index`),
// `<prefix>_pixel(record, x, y)` returning one stored pixel value, and with `data` the
// library as `<prefix>_data` with `<prefix>_glyph(code)`. Compiles warning-free as C99 and
// C++17.
std::string MakeCHeader(const CHeaderInput& input);

}  // namespace tess
