/*
 * Counts the digits a value needs, pads to the minimum, then appends from the highest digit down.
 */
#include "engine/Hex.h"

namespace tess {

void AppendHex(std::string& out, std::uint64_t value, int minDigits, HexCase letters) {
  const char* digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  int count = 1;
  while (count < 16 && (value >> (4 * count)) != 0) ++count;
  if (count < minDigits) count = minDigits;
  // Shifting a 64-bit value by 64 or more is undefined, so padding past 16 digits is written as
  // '0' directly.
  for (int k = count - 1; k >= 0; --k) out += k >= 16 ? '0' : digits[(value >> (4 * k)) & 0xF];
}

std::string Hex(std::uint64_t value, int minDigits) {
  std::string text;
  AppendHex(text, value, minDigits);
  return text;
}

}  // namespace tess
