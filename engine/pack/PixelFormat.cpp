#include "engine/pack/PixelFormat.h"

#include <algorithm>
#include <cstring>

namespace tess {

namespace {

// The grey value of a transformed pixel: its low byte (all three channels are equal).
inline unsigned Grey(ColorValue c) {
  return c & 0xFF;
}

class Word16Packer final : public GlyphPacker {
 public:
  void Pack(const WorkBitmap& cell, const RecordGeometry&, int, std::uint8_t* out,
            const RowCallback& afterRow) const override {
    PackGlyphPixels(cell, out, afterRow);
  }
};

class Gray8Packer final : public GlyphPacker {
 public:
  void Pack(const WorkBitmap& cell, const RecordGeometry&, int, std::uint8_t* out,
            const RowCallback& afterRow) const override {
    const int w = cell.Width();
    for (int y = 0; y < cell.Height(); ++y) {
      const ColorValue* row = cell.Row(y);
      for (int x = 0; x < w; ++x) *out++ = static_cast<std::uint8_t>(Grey(row[x]));
      if (afterRow) afterRow();
    }
  }
};

// The level a pixel of `bits` bits stores; mono compares the 4-bit level with the threshold.
template <int kBits>
inline unsigned Level(ColorValue c, unsigned threshold) {
  if constexpr (kBits == 1) {
    return (Grey(c) >> 4) >= threshold ? 1u : 0u;
  } else {
    return Grey(c) >> (8 - kBits);
  }
}

// The byte of kPerByte pixels from `px` (n of them, the rest 0), the first pixel in the most
// (kMsb) or least significant bits.
template <int kBits, bool kMsb>
inline std::uint8_t PackByte(const ColorValue* px, int n, unsigned threshold) {
  unsigned byte = 0;
  for (int k = 0; k < n; ++k) {
    const int shift = kMsb ? 8 - kBits * (k + 1) : kBits * k;
    byte |= Level<kBits>(px[k], threshold) << shift;
  }
  return static_cast<std::uint8_t>(byte);
}

template <int kBits, bool kMsb>
void PackRows(const WorkBitmap& cell, std::size_t rowBytes, unsigned threshold, std::uint8_t* out,
              const RowCallback& afterRow) {
  constexpr int kPerByte = 8 / kBits;
  const int w = cell.Width();
  const int whole = w / kPerByte;  // bytes whose pixels are all inside the row
  const int rest = w % kPerByte;
  for (int y = 0; y < cell.Height(); ++y) {
    const ColorValue* row = cell.Row(y);
    std::uint8_t* rowOut = out + static_cast<std::size_t>(y) * rowBytes;
    for (int b = 0; b < whole; ++b)
      rowOut[b] = PackByte<kBits, kMsb>(row + b * kPerByte, kPerByte, threshold);
    if (rest != 0) rowOut[whole] = PackByte<kBits, kMsb>(row + whole * kPerByte, rest, threshold);
    if (afterRow) afterRow();
  }
}

// One byte per column of each page of 8 rows; the top pixel of a page in bit 0 (lsb) or
// bit 7 (msb).
template <int kBits>
void PackColumns(const WorkBitmap& cell, bool msb, unsigned threshold, std::uint8_t* out,
                 const RowCallback& afterRow) {
  const int w = cell.Width();
  const int h = cell.Height();
  for (int page = 0; page * 8 < h; ++page) {
    std::uint8_t* pageOut = out + static_cast<std::size_t>(page) * static_cast<std::size_t>(w);
    std::memset(pageOut, 0, static_cast<std::size_t>(w));
    const int rows = std::min(8, h - page * 8);
    for (int k = 0; k < rows; ++k) {
      const ColorValue* row = cell.Row(page * 8 + k);
      const unsigned shift = msb ? 7u - static_cast<unsigned>(k) : static_cast<unsigned>(k);
      for (int x = 0; x < w; ++x)
        pageOut[x] =
            static_cast<std::uint8_t>(pageOut[x] | Level<kBits>(row[x], threshold) << shift);
    }
    if (afterRow) afterRow();
  }
}

// 4, 2 and 1 bit formats: several pixels to a byte, rows or (1 bit only) columns.
template <int kBits>
class SubBytePacker final : public GlyphPacker {
 public:
  void Pack(const WorkBitmap& cell, const RecordGeometry& geometry, int threshold,
            std::uint8_t* out, const RowCallback& afterRow) const override {
    const bool msb = geometry.bitOrder == BitOrder::kMsbFirst;
    const auto t = static_cast<unsigned>(threshold);
    if (geometry.scan == Scan::kColumns) {
      PackColumns<kBits>(cell, msb, t, out, afterRow);
      return;
    }
    const auto rowBytes = static_cast<std::size_t>(geometry.RowBytes(cell.Width()));
    if (msb) {
      PackRows<kBits, true>(cell, rowBytes, t, out, afterRow);
    } else {
      PackRows<kBits, false>(cell, rowBytes, t, out, afterRow);
    }
  }
};

const Word16Packer kWord16;
const Gray8Packer kGray8;
const SubBytePacker<4> kGray4;
const SubBytePacker<2> kGray2;
const SubBytePacker<1> kMono;

}  // namespace

const std::vector<FormatEntry>& PixelFormats() {
  // One packer for each row of the format table, in its order.
  static const std::vector<FormatEntry> formats = [] {
    const GlyphPacker* const packers[] = {&kWord16, &kGray8, &kGray4, &kGray2, &kMono};
    std::vector<FormatEntry> entries;
    for (std::size_t i = 0; i < FormatTable().size(); ++i)
      entries.push_back({FormatTable()[i], packers[i]});
    return entries;
  }();
  return formats;
}

const FormatEntry* FindPixelFormat(std::string_view name) {
  for (const FormatEntry& f : PixelFormats())
    if (name == f.name) return &f;
  return nullptr;
}

std::string PixelFormatNames(std::string_view separator) {
  return FormatNames(separator);
}

std::vector<std::uint8_t> RecordFormat::PackToVector(const WorkBitmap& cell) const {
  std::vector<std::uint8_t> record(
      static_cast<std::size_t>(RecordBytes(cell.Width(), cell.Height())));
  Pack(cell, record.data());
  return record;
}

std::optional<RecordFormat> MakeRecordFormat(std::string_view name,
                                             std::optional<BitOrder> bitOrder, Scan scan,
                                             int threshold, std::string& error) {
  const std::optional<FormatChoice> choice = ChooseFormat(name, bitOrder, scan, error);
  if (!choice) return std::nullopt;
  if (threshold < 1 || threshold > 15) {
    error = "--threshold " + std::to_string(threshold) + " is out of range (1 to 15)";
    return std::nullopt;
  }
  RecordFormat format;
  format.entry = FindPixelFormat(choice->facts->name);
  format.geometry = choice->geometry;
  format.threshold = threshold;
  return format;
}

}  // namespace tess
