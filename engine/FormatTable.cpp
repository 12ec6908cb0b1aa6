/*
 * Turns a pixel format's name and options into a checked record geometry, and computes record
 * sizes from it. Option texts are read by ParseBitOrder and ParseScan, whose results go with the
 * name to ChooseFormat; it looks the name up in one shared table and tests the options against
 * that row. Bad input comes back as a failed result with a message in `error`, not as an
 * exception.
 */
#include "engine/FormatTable.h"

namespace tess {

namespace {

// Widens to 64 bits before any multiplication, so sizes are not computed in int. A negative value
// cast directly would become a huge unsigned number.
std::uint64_t Clamp0(int v) {
  return v < 0 ? 0 : static_cast<std::uint64_t>(v);
}

}  // namespace

std::uint64_t RecordGeometry::RowBytes(int w) const {
  // Adding 7 rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2.
  return (Clamp0(w) * static_cast<std::uint64_t>(bits) + 7) / 8;
}

std::uint64_t RecordGeometry::RecordBytes(int w, int h) const {
  // `bits` plays no part here: a byte is 8 stacked 1-bit pixels, which is why ChooseFormat refuses
  // columns for other formats. With w = 10 and h = 12 there are 2 pages, so 20 bytes.
  if (scan == Scan::kColumns) return Clamp0(w) * ((Clamp0(h) + 7) / 8);
  return RowBytes(w) * Clamp0(h);
}

const std::vector<FormatFacts>& FormatTable() {
  // Built once and never changed, so the pointers FindFormatFacts hands out, and FormatChoice
  // keeps, stay valid after the call.
  static const std::vector<FormatFacts> formats = {
      {"word16", 16, false, false, "16-bit words, 4-bit grey in each nibble (the default)"},
      {"gray8", 8, false, false, "one byte per pixel, its grey value 0-255"},
      {"gray4", 4, true, false, "4 bits per pixel, the top 4 bits of the grey value"},
      {"gray2", 2, true, false, "2 bits per pixel, the top 2 bits of the grey value"},
      {"mono", 1, true, true,
       "1 bit per pixel, drawn by the monochrome rasteriser (a grey --hinting: set from "
       "--threshold on)"},
  };
  return formats;
}

const FormatFacts* FindFormatFacts(std::string_view name) {
  for (const FormatFacts& f : FormatTable())
    if (name == f.name) return &f;
  return nullptr;
}

std::string FormatNames(std::string_view separator) {
  std::string names;
  for (const FormatFacts& f : FormatTable()) {
    if (!names.empty()) names += separator;
    names += f.name;
  }
  return names;
}

std::optional<FormatChoice> ChooseFormat(std::string_view name, std::optional<BitOrder> bitOrder,
                                         Scan scan, std::string& error) {
  const FormatFacts* facts = FindFormatFacts(name);
  if (facts == nullptr) {
    error = "unknown pixel format '" + std::string(name) + "' (choose " + FormatNames(", ") + ")";
    return std::nullopt;
  }
  if (scan == Scan::kColumns && !facts->columnsScan) {
    error = "--scan columns packs 1-bit pixels only; use it with --format mono, not " +
            std::string(facts->name);
    return std::nullopt;
  }
  // Only an explicit lsb is refused; an explicit msb passes for every format.
  if (bitOrder == BitOrder::kLsbFirst && !facts->bitOrderApplies) {
    error = "--bit-order lsb needs several pixels to a byte (gray4, gray2, mono); " +
            std::string(facts->name) + " has none";
    return std::nullopt;
  }
  FormatChoice choice;
  choice.facts = facts;
  choice.geometry.bits = facts->bits;
  choice.geometry.scan = scan;
  // The optional keeps "unset" apart from an explicit msb, so columns with msb asked for stay msb.
  choice.geometry.bitOrder =
      bitOrder.value_or(scan == Scan::kColumns ? BitOrder::kLsbFirst : BitOrder::kMsbFirst);
  return choice;
}

const char* BitOrderName(BitOrder order) {
  return order == BitOrder::kMsbFirst ? "msb" : "lsb";
}

const char* ScanName(Scan scan) {
  return scan == Scan::kRows ? "rows" : "columns";
}

bool ParseBitOrder(std::string_view text, std::optional<BitOrder>& order, std::string& error) {
  if (text.empty()) {
    // Clears any order the caller's variable held before.
    order.reset();
  } else if (text == BitOrderName(BitOrder::kMsbFirst)) {
    order = BitOrder::kMsbFirst;
  } else if (text == BitOrderName(BitOrder::kLsbFirst)) {
    order = BitOrder::kLsbFirst;
  } else {
    error = "unknown bit order '" + std::string(text) + "' (msb or lsb)";
    return false;
  }
  return true;
}

bool ParseScan(std::string_view text, Scan& scan, std::string& error) {
  if (text.empty() || text == ScanName(Scan::kRows)) {
    // Scan has no unset state, so an empty text becomes rows at once.
    scan = Scan::kRows;
  } else if (text == ScanName(Scan::kColumns)) {
    scan = Scan::kColumns;
  } else {
    error = "unknown scan '" + std::string(text) + "' (rows or columns)";
    return false;
  }
  return true;
}

}  // namespace tess
