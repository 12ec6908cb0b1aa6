// The one hex formatter: codes, offsets and bytes as the program's texts and files write them.
#pragma once

#include <cstdint>
#include <string>

namespace tess {

enum class HexCase { kUpper, kLower };

// Appends `value` in hex to `out`, zero-padded to at least `minDigits` digits, no prefix:
// AppendHex(s, 0xA1, 4) appends "00A1".
void AppendHex(std::string& out, std::uint64_t value, int minDigits,
               HexCase letters = HexCase::kUpper);
// `value` in upper-case hex, zero-padded to at least `minDigits` digits: Hex(0xB0A1, 2) is
// "B0A1", Hex(0x41, 4) is "0041".
std::string Hex(std::uint64_t value, int minDigits);

}  // namespace tess
