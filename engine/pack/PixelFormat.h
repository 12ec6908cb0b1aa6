// The packers of the pixel formats: one per format, beside its facts (engine/FormatTable.h:
// names, bits per pixel, the record geometry), looked up by name.
//
// Every packer reads the transformed cell, whose pixels are grey (red, green and blue equal):
// the grey value v (0..255) is the pixel's low byte.
//   word16  16-bit little-endian words (v>>4) * 0x1111, the library's original layout
//   gray8   one byte per pixel: v
//   gray4   4 bits per pixel: v >> 4
//   gray2   2 bits per pixel: v >> 6
//   mono    1 bit per pixel: set when v >> 4 is at least the threshold
// With rows scan every row starts on a byte boundary; with columns scan (mono only) each byte
// holds 8 vertical pixels of one column, pages of 8 rows from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FormatTable.h"
#include "engine/pack/Pack.h"
#include "engine/WorkBitmap.h"

namespace tess {

// One packer: turns a transformed cell into its record.
class GlyphPacker {
 public:
  virtual ~GlyphPacker() = default;
  // Writes the record of `cell` to `out`, which holds geometry.RecordBytes(W, H) bytes; every
  // byte of the record is written. `threshold` is the mono threshold (1..15). afterRow (when
  // set) is called after each packed row of pixels (or page, with columns scan).
  virtual void Pack(const WorkBitmap& cell, const RecordGeometry& geometry, int threshold,
                    std::uint8_t* out, const RowCallback& afterRow) const = 0;
};

// A format in the list of formats: its facts and its packer.
struct FormatEntry : FormatFacts {
  const GlyphPacker* packer;
};

// Every format, in the order of FormatTable(): the default (word16) first.
const std::vector<FormatEntry>& PixelFormats();
// The format named `name`, or nullptr.
const FormatEntry* FindPixelFormat(std::string_view name);
// "word16|gray8|gray4|gray2|mono": FormatNames(separator).
std::string PixelFormatNames(std::string_view separator);

// Default mono threshold: a pixel at 8/15 ink or more is set.
inline constexpr int kDefaultThreshold = 8;

// A chosen format with its options: what the generators and the preview pack with.
struct RecordFormat {
  const FormatEntry* entry = nullptr;  // nullptr stands for word16
  RecordGeometry geometry;
  int threshold = kDefaultThreshold;

  const FormatEntry& Entry() const { return entry ? *entry : PixelFormats().front(); }
  const char* Name() const { return Entry().name; }
  std::uint64_t RecordBytes(int w, int h) const { return geometry.RecordBytes(w, h); }
  // Packs `cell` into `out` (RecordBytes(W, H) bytes).
  void Pack(const WorkBitmap& cell, std::uint8_t* out, const RowCallback& afterRow = {}) const {
    Entry().packer->Pack(cell, geometry, threshold, out, afterRow);
  }
  // The record of `cell` as a vector.
  std::vector<std::uint8_t> PackToVector(const WorkBitmap& cell) const;
};

// Builds a format from its name and options, checked as ChooseFormat checks them. Returns
// nothing, with one line in `error`, for what ChooseFormat refuses or a threshold outside 1..15.
std::optional<RecordFormat> MakeRecordFormat(std::string_view name,
                                             std::optional<BitOrder> bitOrder, Scan scan,
                                             int threshold, std::string& error);

}  // namespace tess
