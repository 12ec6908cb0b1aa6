// The double-byte code pages: the text a GB2312, GBK or BIG5 code stands for, decoded through
// glibc's iconv. No drawing and no packing, so that the inspector can name what a code holds.
#pragma once

#include <cstdint>
#include <string>

namespace tess {

// The text drawn for GB2312 code (high, low), decoded with code page 936; empty when high is
// 0 or the code does not decode.
std::u16string Gb2312CodeToText(std::uint8_t high, std::uint8_t low);
// The text drawn for GBK code (lead, trail), decoded with code page 936; empty when the code
// does not decode.
std::u16string GbkCodeToText(std::uint8_t lead, std::uint8_t trail);
// The text drawn for BIG5 code (lead, trail), decoded with glibc's BIG5 table; empty when the
// code does not decode.
std::u16string Big5CodeToText(std::uint8_t lead, std::uint8_t trail);

}  // namespace tess
