// Reading exported fonts back: BDF text and LVGL's binary font. Written from the formats'
// documents (docs/export-formats.md, lv_font_conv's binary font document), apart from the export
// writers, so that a fault in a writer shows up here instead of being repeated.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/Inspect.h"

namespace tess::inspect {

// What the readers take from a file, so that what they hold and every sum the sheet makes of it
// stay bounded, whatever the file says.
inline constexpr long long kMaxFontMetric = 65535;   // |a BDF metric or offset|, px
inline constexpr int kMaxBdfBox = 4096;              // a BDF glyph's width or height, px
inline constexpr int kMaxLvglFieldBits = 16;         // an LVGL glyph field's width, bits
inline constexpr std::uint64_t kMaxGlyphPixels = std::uint64_t(1) << 26;  // one LVGL glyph
// Every glyph of a file together (each code's own copy of a glyph that codes share); a file
// beyond it is refused.
inline constexpr std::uint64_t kMaxFontPixels = std::uint64_t(1) << 30;
inline constexpr std::uint64_t kUnicodeCodes = 0x110000;

// One glyph as a file holds it. Coordinates: origin on the baseline, x right, y UP.
struct FontFileGlyph {
  std::uint32_t code = 0;   // Unicode code point
  int advance16 = 0;        // advance in 1/16 px (BDF: DWIDTH x 16)
  int left = 0;             // px from the origin to the box's left edge
  int bottom = 0;           // px from the baseline up to the box's bottom edge
  int width = 0;            // box width in px
  int height = 0;           // box height in px
  std::vector<std::uint8_t> grey;  // width * height, rows from the top; 0 no ink .. 255 full
  // The box's top edge above the baseline, px.
  int Top() const { return bottom + height; }
};

// An LVGL binary font's kerning (its kern table), as LVGL looks a pair up: by glyph ids.
struct FontFileKerning {
  std::string form;  // "pairs" or "classes"; empty: the font has no kerning
  int scale16 = 0;   // the head's kerning scale, 12.4 fixed point
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> pairs;  // (left id, right id) -> value
  int leftClasses = 0, rightClasses = 0;
  std::vector<std::uint8_t> leftClass, rightClass;  // by glyph id; 0: no class
  std::vector<std::int8_t> classValues;             // by left class - 1, then right class - 1
  std::size_t Pairs() const;  // the pairs with a value other than 0
};

// What an exported font file holds and what is wrong with it.
struct FontFile {
  std::string format;       // "BDF" or "LVGL binary"
  int pixelSize = 0;        // the font's size in px (BDF PIXEL_SIZE or SIZE; LVGL head size)
  int ascent = 0;           // px above the baseline
  int descent = 0;          // px below the baseline, positive
  int bitsPerPixel = 1;
  bool compressed = false;  // LVGL run-length compression
  int subpixels = 0;        // LVGL head's subpixel layout: 0 none, 1 three samples a pixel
                            // across, 2 down; the glyphs' widths or heights then count samples
                            // and are read as given
  std::vector<FontFileGlyph> glyphs;  // by code
  std::vector<std::string> findings;  // one line per fault; empty when the file is sound
  FontFileKerning kerning;             // LVGL binary only
  std::map<std::uint32_t, std::uint32_t> glyphIds;  // code -> glyph id (LVGL binary only)
  // The glyph of `code`, or nullptr.
  const FontFileGlyph* Find(std::uint32_t code) const;
  // How much further the pen goes after `left` when `right` follows it, in 1/16 px, as LVGL
  // adds it to the advance: the stored value times the kerning scale / 16, rounded down.
  int Kerning16(std::uint32_t left, std::uint32_t right) const;
};

// Reads BDF 2.1 text. Returns nothing, with one line in `error`, when the text is not a BDF
// font it can read (no STARTFONT, a malformed number, a number out of range, a glyph that is
// not ended, boxes adding up to more than `pixelBudget` pixels). Lesser faults (a CHARS count
// that differs, bitmap rows that differ from BBX or are missing, ink in the row padding, a code
// given twice, a box outside FONTBOUNDINGBOX, a DEFAULT_CHAR the font lacks) are listed in
// findings; a glyph without its rows is read blank.
std::optional<FontFile> ReadBdf(std::string_view text, std::string& error,
                                std::uint64_t pixelBudget = kMaxFontPixels);

// Reads LVGL's binary font (head, cmap, loca, glyf). Returns nothing, with one line in `error`,
// when a table is missing, mislabelled or beyond the file's end, the head's field sizes are
// beyond LVGL's, the character maps name more codes than Unicode has, or the glyphs add up to
// more than `pixelBudget` pixels. Lesser faults (character maps out of order, overlapping or
// beyond U+10FFFF, glyph ids beyond loca, offsets not ascending, a record too short for its
// box, a compressed bitmap that does not decode) are listed in findings, each kind once a map.
// A record ends at the next glyph's offset or the glyf table's end, whichever comes first.
std::optional<FontFile> ReadLvglBin(const std::vector<std::uint8_t>& bytes, std::string& error,
                                    std::uint64_t pixelBudget = kMaxFontPixels);

// The C sources the export writes, read from their text (the named arrays' initialisers and
// the descriptors' designated fields), not compiled. Each returns nothing, with one line in
// `error`, when the text holds no font of its kind, an array or field it needs is missing or
// not a list of numbers, a value is beyond its C type, or the glyphs add up to more than
// `pixelBudget` pixels. Lesser faults (a descriptor's bitmap beyond the bitmap array, a
// character map or kerning table naming ids beyond the descriptors, counts that differ from
// the arrays) are findings.
// LVGL's C font (lv_font_fmt_txt_dsc_t and its arrays), with its kerning.
std::optional<FontFile> ReadLvglC(std::string_view text, std::string& error,
                                  std::uint64_t pixelBudget = kMaxFontPixels);
// A u8g2 font: the uint8_t array declared with U8G2_FONT_SECTION, in u8g2's run-length format.
std::optional<FontFile> ReadU8g2C(std::string_view text, std::string& error,
                                  std::uint64_t pixelBudget = kMaxFontPixels);
// An Adafruit GFX font header: the GFXfont, its GFXglyph array and its bitmap array.
std::optional<FontFile> ReadGfxC(std::string_view text, std::string& error,
                                 std::uint64_t pixelBudget = kMaxFontPixels);
// "lvgl-c", "u8g2" or "gfx" by the types and names the text uses; "" when none.
std::string CFontKind(std::string_view text);

// LVGL's glyph pixels from bit `bitFrom` (stopping at `bitEnd`) of `bytes`: plain (compression
// 0) or run-length coded with (1) or without (2) the line prefilter; one value a pixel.
std::vector<std::uint8_t> DecodeLvglPixels(const std::vector<std::uint8_t>& bytes,
                                           std::uint64_t bitFrom, std::uint64_t bitEnd, int width,
                                           int height, int bpp, int compression, bool& overrun);

// The glyph's box as a decoded record (for DrawRecordText and the sheet).
DecodedRecord GlyphRecord(const FontFileGlyph& glyph);

}  // namespace tess::inspect
