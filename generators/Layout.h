// Which codes a library walks, in record order, and which text each code draws. Defined once
// per library, so that the generators, the fit pass and the report agree on both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tess {

// kChars: the code units of a character set, in ascending order.
enum class LayoutKind { kGb2312, kAscii, kUnicode, kChars };

struct Layout {
  LayoutKind kind = LayoutKind::kGb2312;
  std::uint32_t first = 0xA1;   // GB2312: first row (high byte); others: first code
  std::uint32_t last = 0xF7;    // GB2312: last row; others: last code (inclusive)
  std::vector<char16_t> codes;  // kChars: the code units, ascending, each once

  // Number of records; 0 when last < first.
  std::uint64_t Count() const;
  // The code of record i (0 <= i < Count()): GB2312 high byte << 8 | low byte, otherwise the
  // character's code.
  std::uint32_t Code(std::uint64_t i) const;
  // The text record i draws. halfWidthAscii: GB2312 row A3 is drawn from plain ASCII.
  std::u16string Text(std::uint64_t i, bool halfWidthAscii) const;
  // "GB2312", "ASCII", "Unicode" or "Character set".
  const char* Name() const;
};

// The GB2312 rows startRow .. endRow (high bytes), 94 records a row.
Layout Gb2312Layout(int startRow, int endRow);
// The 95 printable ASCII characters, space to tilde.
Layout AsciiLayout();
// Every UTF-16 code unit from start to end.
Layout UnicodeLayout(std::uint32_t start, std::uint32_t end);
// The code units `codes` (ascending, each once, not empty), one record each.
Layout CharSetLayout(std::vector<char16_t> codes);

}  // namespace tess
