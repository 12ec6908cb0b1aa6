// The pixel formats' facts, without their packers: each format's name, bits per pixel, which
// options it takes, the record geometry (bit order, scan, bytes for a W x H image) and the
// parsing of a format's name and options. In tessarine_core, so that code which reads records
// without writing them (the inspector) takes the same names, checks and messages as the
// generators without linking the packers (engine/pack/PixelFormat.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// Where the first pixel of a byte goes: its most or its least significant bits.
enum class BitOrder { kMsbFirst, kLsbFirst };
// Rows: row by row from the top, each row from the left, every row starting on a byte.
// Columns: pages of 8 rows from the top, columns left to right inside a page, one byte per
// column of a page.
enum class Scan { kRows, kColumns };

// The shape of the records of one format.
struct RecordGeometry {
  int bits = 16;  // bits per pixel: 16, 8, 4, 2 or 1
  BitOrder bitOrder = BitOrder::kMsbFirst;
  Scan scan = Scan::kRows;

  // Bytes of one row with rows scan: ceil(w * bits / 8).
  std::uint64_t RowBytes(int w) const;
  // Bytes of one record of a w-wide, h-high image: RowBytes(w) * h with rows scan,
  // w * ceil(h / 8) with columns scan. Negative sizes count as 0.
  std::uint64_t RecordBytes(int w, int h) const;
  // True when a w x h image and its h x w quarter turn need records of the same size.
  bool ShapeFree(int w, int h) const { return RecordBytes(w, h) == RecordBytes(h, w); }
};

// The facts of one format in the list of formats.
struct FormatFacts {
  const char* name;         // "word16", "gray8", "gray4", "gray2", "mono"
  int bits;                 // bits per pixel
  bool bitOrderApplies;     // several pixels share a byte
  bool columnsScan;         // packs with Scan::kColumns as well as kRows
  const char* description;  // one line for the help
};

// Every format's facts, the default (word16) first.
const std::vector<FormatFacts>& FormatTable();
// The facts of the format named `name`, or nullptr.
const FormatFacts* FindFormatFacts(std::string_view name);
// Every format's name, in the table's order, joined by `separator`: "word16|gray8|...".
std::string FormatNames(std::string_view separator);

// A format named and its geometry, checked against the format's facts.
struct FormatChoice {
  const FormatFacts* facts = nullptr;
  RecordGeometry geometry;
};

// Checks format `name` with its options and builds its geometry. bitOrder unset takes the
// scan's natural order: the first pixel in the most significant bits for rows, the top pixel
// in bit 0 (least significant) for columns. Returns nothing, with one line in `error`, for an
// unknown name, a bit order given to a format with one pixel per byte or more, or columns with
// a format other than mono.
std::optional<FormatChoice> ChooseFormat(std::string_view name, std::optional<BitOrder> bitOrder,
                                         Scan scan, std::string& error);

// "msb" / "lsb", "rows" / "columns".
const char* BitOrderName(BitOrder order);
const char* ScanName(Scan scan);
// Reads a bit order's name: "msb", "lsb", or "" for none (unset). False, with one line in
// `error`, for any other text.
bool ParseBitOrder(std::string_view text, std::optional<BitOrder>& order, std::string& error);
// Reads a scan's name: "rows" (or "" for the default, rows) or "columns". False, with one line
// in `error`, for any other text.
bool ParseScan(std::string_view text, Scan& scan, std::string& error);

}  // namespace tess
