// The one shade printer: a grey picture drawn on the terminal in 16 characters.
#pragma once

#include <cstdint>
#include <string>

namespace tess {

// The character of grey level `grey` (0 = no ink .. 255 = full ink): one of
// " .,:;-=+*xoXO#%@", by grey / 16.
char ShadeOf(std::uint8_t grey);

// A width x height picture in shades, one line ending in '\n' per pixel row from the top;
// `grey(x, y)` gives the level (0..255) of the pixel x from the left, y from the top.
template <typename Grey>
std::string ShadeText(int width, int height, Grey&& grey) {
  std::string text;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) text += ShadeOf(static_cast<std::uint8_t>(grey(x, y)));
    text += '\n';
  }
  return text;
}

}  // namespace tess
