// Which codes a library walks, in record order, and which text each code draws. Defined once
// per library, so that the generators, the fit pass and the report agree on both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// The libraries: the window builds GB2312, ASCII and Unicode; GBK and BIG5 are the command
// line's. kChars: the code units of a character set, in ascending order (a Unicode library of
// a character set walks it).
enum class LayoutKind { kGb2312, kAscii, kUnicode, kGbk, kBig5, kChars };

// Codes start .. end, inclusive.
struct CodeSpan {
  std::uint16_t start = 0;
  std::uint16_t end = 0;
};

// One layout as every command, option and report names it.
struct LayoutName {
  const char* name;         // "gb2312", "ascii", "unicode", "gbk", "big5", "chars"
  LayoutKind kind;
  const char* title;        // "GB2312", "ASCII", "Unicode", "GBK", "BIG5", "Character set"
  std::uint32_t rowLength;  // records per row of a double-byte layout (94, 190, 157); else 0
  // The codes its command walks without --start and --end (the high bytes are the first and
  // last rows): GBK 8140 to FEFE, BIG5 A140 to F9FE; {0, 0} where they are the window's own
  // start and end codes.
  CodeSpan defaultCodes;
};
// Every layout, in the order of the commands' help.
const std::vector<LayoutName>& LayoutNames();
// "gb2312, gbk, big5, ascii, unicode or chars": the layouts' names for a message or a help.
std::string LayoutList();
// The layout named `name`, or nullptr.
const LayoutName* FindLayout(std::string_view name);
// The entry of `kind`.
const LayoutName& NameOf(LayoutKind kind);

// DefaultCodes(kind) and RowLength(kind): those of NameOf(kind).
CodeSpan DefaultCodes(LayoutKind kind);
std::uint32_t RowLength(LayoutKind kind);
// The text `code` (as Layout::Code gives it) draws in a layout of `kind`: the decoded
// double-byte code, otherwise the code unit itself. halfWidthAscii: row A3 of GB2312 and GBK
// (A3A1 to A3FE) is drawn from plain ASCII.
std::u16string CodeText(LayoutKind kind, std::uint32_t code, bool halfWidthAscii);

struct Layout {
  LayoutKind kind = LayoutKind::kGb2312;
  std::uint32_t first = 0xA1;   // double-byte layouts: first row (lead byte); others: first code
  std::uint32_t last = 0xF7;    // double-byte layouts: last row; others: last code (inclusive)
  std::vector<char16_t> codes;  // kChars: the code units, ascending, each once

  // Number of records; 0 when last < first.
  std::uint64_t Count() const;
  // The code of record i (0 <= i < Count()): for the double-byte layouts lead byte << 8 |
  // trail byte, otherwise the character's code.
  std::uint32_t Code(std::uint64_t i) const;
  // The record that holds `code`, or -1 when the layout does not hold it.
  std::int64_t RecordOf(std::uint32_t code) const;
  // Records per row: RowLength(kind).
  std::uint32_t RowLength() const;
  // The text record i draws. halfWidthAscii: row A3 of GB2312 and GBK (its codes A3A1 to
  // A3FE) is drawn from plain ASCII.
  std::u16string Text(std::uint64_t i, bool halfWidthAscii) const;
  // "GB2312", "ASCII", "Unicode", "GBK", "BIG5" or "Character set".
  const char* Name() const;
};

// The rows startRow .. endRow (lead bytes) of a double-byte layout (GB2312, GBK, BIG5).
Layout RowsLayout(LayoutKind kind, int startRow, int endRow);
// The GB2312 rows startRow .. endRow (high bytes), 94 records a row.
Layout Gb2312Layout(int startRow, int endRow);
// The 95 printable ASCII characters, space to tilde.
Layout AsciiLayout();
// Every UTF-16 code unit from start to end.
Layout UnicodeLayout(std::uint32_t start, std::uint32_t end);
// GBK rows of lead bytes startRow .. endRow, 190 records a row: trail bytes 40-7E, 80-FE.
Layout GbkLayout(int startRow, int endRow);
// BIG5 rows of lead bytes startRow .. endRow, 157 records a row: trail bytes 40-7E, A1-FE.
Layout Big5Layout(int startRow, int endRow);
// The code units `codes` (ascending, each once, not empty), one record each.
Layout CharSetLayout(std::vector<char16_t> codes);

}  // namespace tess
