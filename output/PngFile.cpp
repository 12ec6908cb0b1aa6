#include "output/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <vector>

namespace tess {

namespace {

void AppendToVector(png_structp png, png_bytep bytes, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + size);
}

void NoFlush(png_structp) {}

// Encodes the picture into `encoded`; false when libpng fails.
bool EncodePng(int w, int h, const std::uint32_t* pixels, PngEffort effort,
               std::vector<std::uint8_t>& encoded) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_set_write_fn(png, &encoded, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (effort == PngEffort::kFast) {
      // zlib's fastest level, each row stored as its difference from the row above (a sheet's
      // tiles repeat rows: zoomed pixels, blank margins, grid lines), and runs only: about a
      // quarter of the default's time for a file about half as large again.
      png_set_compression_level(png, 1);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
      png_set_compression_strategy(png, Z_RLE);
    }
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        row[x * 3 + 0] = static_cast<png_byte>(source[x] & 0xFF);
        row[x * 3 + 1] = static_cast<png_byte>((source[x] >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<png_byte>((source[x] >> 16) & 0xFF);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

}  // namespace

bool WritePngFile(const std::string& path, int w, int h, const std::uint32_t* pixels,
                  std::string& error, PngEffort effort) {
  if (w <= 0 || h <= 0) {
    error = "Cannot write '" + path + "': the picture is empty (" + std::to_string(w) + " x " +
            std::to_string(h) + " pixels).";
    return false;
  }
  std::vector<std::uint8_t> encoded;
  if (!EncodePng(w, h, pixels, effort, encoded)) {
    error = "Cannot write '" + path + "': PNG encoding failed.";
    return false;
  }
  return ReplaceFileContent(path, encoded.data(), encoded.size(), error);
}

}  // namespace tess
