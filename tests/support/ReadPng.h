// Reads a PNG picture back for the end-to-end tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tess::testing {

// Reads the PNG `path` into w x h 0x00BBGGRR pixels, row by row; false when it cannot.
inline bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return false;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  pixels.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = buffer[i * 3] | buffer[i * 3 + 1] << 8 | buffer[i * 3 + 2] << 16;
  return true;
}

}  // namespace tess::testing
