/*
 * Indexes sixteen shades by a grey's top four bits: 200 gives 'O'.
 */
#include "engine/Shades.h"

namespace tess {

char ShadeOf(std::uint8_t grey) {
  static const char kShades[] = " .,:;-=+*xoXO#%@";
  return kShades[grey >> 4];
}

}  // namespace tess
