// What LVGL's C source and binary font share: the character maps, the glyph bitmap stream
// (plain or run-length compressed) and the descriptor limits. Internal to export/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "export/Collected.h"
#include "export/ExportCommon.h"
#include "export/Writers.h"

namespace tess::exportdetail {

// LVGL's character map kinds; only the tiny-range and sparse kinds are written.
enum class LvglCmapType : std::uint8_t { kFormat0Tiny = 2, kSparseTiny = 3 };

// One character map: codes range_start .. range_start + range_length - 1 map to glyph ids
// from glyphIdStart on, in order (tiny range: every code; sparse: the codes listed).
struct LvglCmap {
  std::uint32_t rangeStart = 0;          // first code point
  std::uint32_t rangeLength = 0;         // last - first + 1, at most 65535
  std::uint32_t glyphIdStart = 0;        // glyph id of the first code (ids start at 1)
  LvglCmapType type = LvglCmapType::kFormat0Tiny;
  std::vector<std::uint16_t> offsets;    // sparse: each code - rangeStart, ascending
};

// The character maps of `codes` (ascending): runs of consecutive codes of at least a few
// become tiny ranges, the rest sparse maps; maps never overlap, are in code order and number
// at most 511 (LVGL's 9-bit cmap count).
std::vector<LvglCmap> BuildLvglCmaps(const std::vector<char32_t>& codes);

// Appends the bitmap of `glyph` at options.bpp to `bits`: plain, every pixel's bits in a row
// with no row padding; compressed (options.compress), lines XOR-ed with the line above, then
// LVGL's run-length code. Nothing for an empty box.
void PutLvglBitmap(const CollectedGlyph& glyph, const ExportOptions& options, MsbBitWriter& bits);

// The descriptor fields of one glyph as LVGL stores them.
struct LvglGlyphFields {
  std::uint64_t bitmapIndex = 0;  // byte offset of the glyph's bitmap
  int advance16 = 0;              // 1/16 px
  int boxW = 0, boxH = 0;         // px
  int ofsX = 0, ofsY = 0;         // px; ofsY is the box's bottom above the baseline (y up)
};

// The descriptor fields of `glyph` with its bitmap at `bitmapIndex` (an empty box: all 0).
LvglGlyphFields LvglFieldsOf(const CollectedGlyph& glyph, std::uint64_t bitmapIndex);
// The descriptor fields of every glyph of `font`, its bitmap appended to `bitmap` at
// options.bpp (each glyph's bitmapIndex is where its bitmap starts there).
std::vector<LvglGlyphFields> LvglFields(const CollectedFont& font, const ExportOptions& options,
                                        std::vector<std::uint8_t>& bitmap);

// Which descriptor a font needs: the normal one (20-bit bitmap index, 12-bit advance, 8-bit
// sizes and offsets), the large one (LV_FONT_FMT_TXT_LARGE: 32-bit index and advance, 16-bit
// sizes and offsets), or neither.
enum class LvglDescriptor { kNormal, kLarge };
// The descriptor every glyph fits, and (when large) the first glyph and field beyond the normal
// one in `why`. Throws ExportLimitError naming the first glyph beyond the large one.
LvglDescriptor CheckLvglDescriptors(const CollectedFont& font,
                                    const std::vector<LvglGlyphFields>& fields, std::string* why);

// A font's kerning as LVGL holds it (lv_font_fmt_txt's kern_dsc, the binary font's kern
// table): glyph id pairs with a value each ("format 0"), or classes of left and right glyphs
// with a table of class pair values ("format 3"). Values are 4.4 fixed point (1/16 px) of the
// kerning divided by scale16 / 16, so that the largest fits a signed byte.
struct LvglKerning {
  bool any = false;      // the font kerns
  int scale16 = 16;      // kern_scale, 12.4 fixed point: 16 is 1.0
  bool classes = false;  // the class form is written
  // Pairs, by left then right glyph id; ids take two bytes when the font has glyph ids above
  // 255.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairIds;
  std::vector<std::int8_t> pairValues;
  bool wideIds = false;
  // Classes: glyph id -> class (0: none), for ids 0 .. glyphs; values by left class - 1, then
  // right class - 1.
  int leftClasses = 0, rightClasses = 0;
  std::vector<std::uint8_t> leftMap, rightMap;
  std::vector<std::int8_t> classValues;
  // The bytes each form's data takes in the binary font, 4-byte aligned (0: the class form does
  // not fit LVGL's 254 classes a side).
  std::size_t pairBytes = 0, classBytes = 0;
};
// The kerning of `font` in the form lv_font_conv chooses: classes when they take no more
// bytes than pairs, or whenever they fit with options.fastKerning; else pairs. The scale is
// 1 unless a value reaches 7.5 px; values round half up, as JavaScript's Math.round.
LvglKerning LvglKerningOf(const CollectedFont& font, const ExportOptions& options);

// Throws unless `options` suit LVGL: bpp 1, 2, 4 or 8, compression only with bpp 2 or 4
// (LVGL's decompressor handles 2, 3 and 4 bits), subpixels (a known layout) only with more
// than 1 bit, a C identifier; and unless the font holds
// at most 65535 glyphs.
void CheckLvglOptions(const CollectedFont& font, const ExportOptions& options, const char* format);

}  // namespace tess::exportdetail
