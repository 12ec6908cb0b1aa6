/*
 * Maps a record's index to its code and to the text drawn for it. Count() gives the number of
 * records, Code() finds the code by arithmetic from first or by lookup in codes, and Text() starts
 * from what Code() returns. The four functions at the end fill the fields these methods read.
 */
#include "generators/Layout.h"

#include <utility>

#include "generators/Generators.h"

namespace tess {

namespace {
constexpr std::uint32_t kCellsPerRow = 94;  // GB2312 cells 0xA1 .. 0xFE of one row
constexpr std::uint32_t kAsciiRow = 0xA3;   // the full-width forms of printable ASCII
}  // namespace

std::uint64_t Layout::Count() const {
  if (kind == LayoutKind::kChars) return codes.size();
  // Tested before the subtraction, which is unsigned and would wrap. Rows 0xB0 to 0xF7 span 72,
  // giving 72 * 94 = 6768 records.
  if (last < first) return 0;
  const std::uint64_t span = std::uint64_t{last} - first + 1;
  return kind == LayoutKind::kGb2312 ? span * kCellsPerRow : span;
}

// The caller keeps i below Count(); nothing is checked here. With first = 0xB0, i = 95 gives row
// 0xB1 and cell 0xA2, so 0xB1A2.
std::uint32_t Layout::Code(std::uint64_t i) const {
  if (kind == LayoutKind::kChars) return codes[static_cast<std::size_t>(i)];
  if (kind != LayoutKind::kGb2312) return first + static_cast<std::uint32_t>(i);
  const auto row = first + static_cast<std::uint32_t>(i / kCellsPerRow);
  return row << 8 | (0xA1 + static_cast<std::uint32_t>(i % kCellsPerRow));
}

std::u16string Layout::Text(std::uint64_t i, bool halfWidthAscii) const {
  const std::uint32_t code = Code(i);
  if (kind != LayoutKind::kGb2312) return std::u16string(1, static_cast<char16_t>(code));
  const auto row = static_cast<std::uint8_t>(code >> 8);
  const auto cell = static_cast<std::uint8_t>(code);
  // Cell 0xA1 of row A3 is "!", the first printable character after the space.
  if (row == kAsciiRow && halfWidthAscii) return std::u16string(1, char16_t(cell - 0xA0 + 32));
  return Gb2312CodeToText(row, cell);
}

const char* Layout::Name() const {
  switch (kind) {
    case LayoutKind::kGb2312:
      return "GB2312";
    case LayoutKind::kAscii:
      return "ASCII";
    case LayoutKind::kChars:
      return "Character set";
    default:
      return "Unicode";
  }
}

Layout Gb2312Layout(int startRow, int endRow) {
  return {LayoutKind::kGb2312, static_cast<std::uint32_t>(startRow),
          static_cast<std::uint32_t>(endRow), {}};
}

Layout AsciiLayout() {
  return {LayoutKind::kAscii, 0x20, 0x7E, {}};
}

Layout UnicodeLayout(std::uint32_t start, std::uint32_t end) {
  return {LayoutKind::kUnicode, start, end, {}};
}

Layout CharSetLayout(std::vector<char16_t> codes) {
  Layout layout;
  layout.kind = LayoutKind::kChars;
  // An empty set gets first 1 and last 0, the same reversed form as an empty range.
  layout.first = codes.empty() ? 1 : codes.front();
  layout.last = codes.empty() ? 0 : codes.back();
  layout.codes = std::move(codes);
  return layout;
}

}  // namespace tess
