/*
 * Turns record numbers into codes, codes back into record numbers, and codes into text. One table
 * gives each kind its row length: 0 marks the kinds without rows, while the others number their
 * records row by row, trail byte by trail byte. Layout::Code and Layout::RecordOf are inverses
 * that spell out the same trail ranges, so a change to one needs the same change in the other.
 * Layout::Text chains Code and CodeText, which hands double-byte codes to the code page decoders.
 */
#include "engine/layout/Layout.h"

#include <algorithm>
#include <utility>

#include "engine/layout/CodePage.h"

namespace tess {

namespace {
constexpr std::uint32_t kAsciiRow = 0xA3;  // the full-width forms of printable ASCII
// Trail bytes 40-7E come first in GBK and BIG5 rows: 63 of them.
constexpr std::uint32_t kLowTrails = 0x7F - 0x40;
}  // namespace

const std::vector<LayoutName>& LayoutNames() {
  // Built on the first call and not changed after, so the pointers and references that FindLayout
  // and NameOf give out stay valid.
  static const std::vector<LayoutName> names = {
      {"gb2312", LayoutKind::kGb2312, "GB2312", 94, {}},            // cells A1 .. FE
      {"gbk", LayoutKind::kGbk, "GBK", 190, {0x8140, 0xFEFE}},      // 40 .. 7E and 80 .. FE
      {"big5", LayoutKind::kBig5, "BIG5", 157, {0xA140, 0xF9FE}},   // 40 .. 7E and A1 .. FE
      {"ascii", LayoutKind::kAscii, "ASCII", 0, {}},
      {"unicode", LayoutKind::kUnicode, "Unicode", 0, {}},
      {"chars", LayoutKind::kChars, "Character set", 0, {}},
  };
  return names;
}

std::string LayoutList() {
  std::string list;
  const std::vector<LayoutName>& names = LayoutNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i].name);
  return list;
}

const LayoutName* FindLayout(std::string_view name) {
  for (const LayoutName& entry : LayoutNames())
    if (name == entry.name) return &entry;
  return nullptr;
}

const LayoutName& NameOf(LayoutKind kind) {
  for (const LayoutName& entry : LayoutNames())
    if (entry.kind == kind) return entry;
  return LayoutNames().front();  // every kind has its entry
}

CodeSpan DefaultCodes(LayoutKind kind) {
  return NameOf(kind).defaultCodes;
}

std::uint32_t RowLength(LayoutKind kind) {
  return NameOf(kind).rowLength;
}

std::uint32_t Layout::RowLength() const {
  return tess::RowLength(kind);
}

std::uint64_t Layout::Count() const {
  // A character set counts its list; its codes may have gaps, so first and last would give too
  // many.
  if (kind == LayoutKind::kChars) return codes.size();
  if (last < first) return 0;
  // Widened to 64 bits before the 1 is added, so that a span of all 32-bit codes does not wrap to
  // 0.
  const std::uint64_t span = std::uint64_t{last} - first + 1;
  const std::uint32_t row = RowLength();
  return row != 0 ? span * row : span;
}

std::uint32_t Layout::Code(std::uint64_t i) const {
  if (kind == LayoutKind::kChars) return codes[static_cast<std::size_t>(i)];
  const std::uint32_t length = RowLength();
  if (length == 0) return first + static_cast<std::uint32_t>(i);
  // With 94 records a row and first = A1, record 94 falls in row A2 with k = 0, which makes code
  // A2A1.
  const auto row = first + static_cast<std::uint32_t>(i / length);
  const auto k = static_cast<std::uint32_t>(i % length);
  std::uint32_t trail = 0xA1 + k;  // GB2312
  // The trail skips 7F: k = 62 gives 7E, k = 63 gives 80 and k = 189 gives FE.
  if (kind == LayoutKind::kGbk) trail = k < kLowTrails ? 0x40 + k : 0x80 + (k - kLowTrails);
  // Here the trail jumps from 7E to A1: k = 63 gives A1 and k = 156 gives FE.
  if (kind == LayoutKind::kBig5) trail = k < kLowTrails ? 0x40 + k : 0xA1 + (k - kLowTrails);
  return row << 8 | trail;
}

std::int64_t Layout::RecordOf(std::uint32_t code) const {
  if (kind == LayoutKind::kChars) {
    // The binary search relies on `codes` being in ascending order. The comparison takes the code
    // at its full 32 bits, so one above FFFF finds nothing instead of matching by its low half.
    const auto at = std::lower_bound(codes.begin(), codes.end(), code,
                                     [](char16_t c, std::uint32_t v) { return c < v; });
    return at != codes.end() && *at == code ? at - codes.begin() : -1;
  }
  const std::uint32_t length = RowLength();
  if (length == 0) {
    if (code < first || code > last) return -1;
    return static_cast<std::int64_t>(code - first);
  }
  const std::uint32_t row = code >> 8;
  const std::uint32_t trail = code & 0xFF;
  if (code > 0xFFFF || row < first || row > last) return -1;
  // Stays -1 when the trail byte lies in none of the kind's ranges, such as 7F.
  std::int64_t k = -1;
  switch (kind) {
    case LayoutKind::kGb2312:
      if (trail >= 0xA1 && trail <= 0xFE) k = trail - 0xA1;
      break;
    case LayoutKind::kGbk:
      if (trail >= 0x40 && trail <= 0x7E) k = trail - 0x40;
      // 41 is 80 less the 63 low trails, so trail 80 gets k = 63, right after the 62 of trail 7E.
      if (trail >= 0x80 && trail <= 0xFE) k = trail - 0x41;
      break;
    default:  // BIG5
      if (trail >= 0x40 && trail <= 0x7E) k = trail - 0x40;
      if (trail >= 0xA1 && trail <= 0xFE) k = kLowTrails + (trail - 0xA1);
      break;
  }
  if (k < 0) return -1;
  // The reverse of Code: BIG5 code A440 in a layout whose first row is A1 gives 3 * 157 + 0 =
  // record 471.
  return static_cast<std::int64_t>(row - first) * length + k;
}

std::u16string Layout::Text(std::uint64_t i, bool halfWidthAscii) const {
  return CodeText(kind, Code(i), halfWidthAscii);
}

std::u16string CodeText(LayoutKind kind, std::uint32_t code, bool halfWidthAscii) {
  if (RowLength(kind) == 0) return std::u16string(1, static_cast<char16_t>(code));
  const auto row = static_cast<std::uint8_t>(code >> 8);
  const auto cell = static_cast<std::uint8_t>(code);
  // BIG5 leaves before the test for row A3, since its codes in that row are not the full-width
  // ASCII forms.
  if (kind == LayoutKind::kBig5) return Big5CodeToText(row, cell);
  // Cell 0xA1 of row A3 is "!", the first printable character after the space.
  if (row == kAsciiRow && cell >= 0xA1 && halfWidthAscii)
    return std::u16string(1, char16_t(cell - 0xA0 + 32));
  return kind == LayoutKind::kGbk ? GbkCodeToText(row, cell) : Gb2312CodeToText(row, cell);
}

const char* Layout::Name() const {
  return NameOf(kind).title;
}

Layout RowsLayout(LayoutKind kind, int startRow, int endRow) {
  return {kind, static_cast<std::uint32_t>(startRow), static_cast<std::uint32_t>(endRow), {}};
}

Layout Gb2312Layout(int startRow, int endRow) {
  return RowsLayout(LayoutKind::kGb2312, startRow, endRow);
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
  // An empty set gets first = 1 and last = 0, the same empty range as elsewhere. Both ends are
  // read before the move below, which takes the contents of `codes`.
  layout.first = codes.empty() ? 1 : codes.front();
  layout.last = codes.empty() ? 0 : codes.back();
  layout.codes = std::move(codes);
  return layout;
}

Layout GbkLayout(int startRow, int endRow) {
  return RowsLayout(LayoutKind::kGbk, startRow, endRow);
}

Layout Big5Layout(int startRow, int endRow) {
  return RowsLayout(LayoutKind::kBig5, startRow, endRow);
}

}  // namespace tess
