// The contact sheet's label font: the 16 hex digits in 3 x 5 pixels, so that a sheet needs no
// font file. Each digit is 15 bits, five rows of three from the top, the leftmost pixel of a
// row in its highest bit.
#pragma once

#include <cstdint>

namespace tess::inspect {

inline constexpr int kLabelDigitWidth = 3;
inline constexpr int kLabelDigitHeight = 5;

inline constexpr std::uint16_t kLabelDigits[16] = {
    0b111'101'101'101'111,  // 0
    0b010'110'010'010'111,  // 1
    0b111'001'111'100'111,  // 2
    0b111'001'111'001'111,  // 3
    0b101'101'111'001'001,  // 4
    0b111'100'111'001'111,  // 5
    0b111'100'111'101'111,  // 6
    0b111'001'001'001'001,  // 7
    0b111'101'111'101'111,  // 8
    0b111'101'111'001'111,  // 9
    0b010'101'111'101'101,  // A
    0b110'101'110'101'110,  // B
    0b011'100'100'100'011,  // C
    0b110'101'101'101'110,  // D
    0b111'100'111'100'111,  // E
    0b111'100'111'100'100,  // F
};

// True when pixel (x, y) of digit `value` (0..15) is lit; 0 <= x < 3, 0 <= y < 5.
constexpr bool LabelPixel(int value, int x, int y) {
  return (kLabelDigits[value & 0xF] >>
              ((kLabelDigitHeight - 1 - y) * kLabelDigitWidth + (kLabelDigitWidth - 1 - x)) &
          1) != 0;
}

}  // namespace tess::inspect
