// A u8g2 font as a C array, one bit per pixel.
//
// Layout (u8g2's font format; 16-bit values big-endian):
//   23-byte header: glyph count (at most 255 is stored), box mode 0 (proportional), bits of
//     the run-length zero and one counts, bits of the width, height, x, y and advance fields,
//     the union box of the glyphs (width, height, left, bottom; y up), ascent of 'A' (or '1'),
//     descent of 'g', ascent and descent of '(', then the offsets (from the end of the header)
//     of the first glyph at or after 'A' and after 'a' and of the Unicode section.
//   Glyphs U+0000..U+00FF: code (1 byte), record size (1 byte, this header included), data;
//     ended by two zero bytes.
//   Unicode section: a look-up table of 4-byte entries (offset from the previous block's start,
//     or from the table's start for the first; the last code of the block, 0xFFFF for the last
//     block), then glyphs U+0100..U+FFFF: code (2 bytes), record size (1 byte), data; ended by
//     two zero bytes.
//   Glyph data: a bit stream, the first bit in the least significant bit of each byte: width,
//     height (unsigned), x, y (the box's left and bottom, y up), advance (each stored plus
//     2^(bits-1)); then for a box with pixels, the rows from the top as pairs (zeros, ones),
//     each pair followed by a 1 bit for every immediate repeat of it and a 0 bit.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "export/ExportCommon.h"
#include "engine/Parallel.h"
#include "export/Writers.h"

namespace tess {

using namespace exportdetail;

namespace {

constexpr int kHeaderSize = 23;
constexpr std::size_t kGlyphsPerBlock = 100;

struct Pair {
  int zeros, ones;
  bool operator==(const Pair&) const = default;
};

// The runs of a glyph's pixels as (zeros, ones) pairs, before splitting to field widths: the
// zeros up to the next ink pixel and the ink up to the next blank one, the last pair's ones 0
// when the glyph ends blank. The pixels are read once into a bit mask, 64 a word (a pixel is
// ink when grey >> 4 >= threshold, that is grey >= threshold << 4), whose runs are then found
// a word at a time.
// `mask` is room for the bit mask, kept from glyph to glyph.
std::vector<Pair> Runs(const CollectedGlyph& g, int threshold, std::vector<std::uint64_t>& mask) {
  std::vector<Pair> runs;
  if (g.Empty()) return runs;
  const std::size_t n = g.pixels.size();
  const unsigned ink = unsigned(threshold) << 4;
  mask.assign(n / 64 + 1, 0);  // a word more: the bits past n are blank
  const std::uint8_t* grey = g.pixels.data();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: each byte's high nibble h plus 0x80, less the threshold, keeps
    // its top bit when h >= threshold (no byte borrows from the next); the multiply gathers
    // the eight top bits into one byte, the first pixel's the lowest.
    constexpr std::uint64_t kBytes = 0x0101010101010101u;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x;
      std::memcpy(&x, grey + i, 8);
      const std::uint64_t high = (x >> 4) & (0x0F * kBytes);
      const std::uint64_t set = ((high | 0x80 * kBytes) - std::uint64_t(threshold) * kBytes) &
                                (0x80 * kBytes);
      mask[i >> 6] |= (((set >> 7) * 0x0102040810204080u) >> 56) << (i & 63);
    }
  }
  for (; i < n; ++i) mask[i >> 6] |= std::uint64_t(grey[i] >= ink) << (i & 63);
  // The first pixel at or after `at` that is ink (want 1) or blank (want 0); n when none is.
  auto next = [&](std::size_t at, bool want) {
    std::size_t word = at >> 6;
    std::uint64_t bits = (want ? mask[word] : ~mask[word]) & (~std::uint64_t(0) << (at & 63));
    while (bits == 0) {
      if (++word == mask.size()) return n;
      bits = want ? mask[word] : ~mask[word];
    }
    return std::min(n, (word << 6) + std::size_t(std::countr_zero(bits)));
  };
  for (std::size_t at = 0; at < n;) {
    const std::size_t inkAt = next(at, true), blankAt = next(inkAt, false);
    runs.push_back(Pair{int(inkAt - at), int(blankAt - inkAt)});
    at = blankAt;
  }
  return runs;
}

// Calls emit(pair) for each pair that fits bits0 / bits1 wide fields, in order.
template <typename Emit>
void ForEachPair(const std::vector<Pair>& runs, int bits0, int bits1, Emit&& emit) {
  const int max0 = (1 << bits0) - 1, max1 = (1 << bits1) - 1;
  for (Pair r : runs) {
    while (r.zeros > max0) {
      emit(Pair{max0, 0});
      r.zeros -= max0;
    }
    const int first = std::min(r.ones, max1);
    emit(Pair{r.zeros, first});
    r.ones -= first;
    while (r.ones > 0) {
      const int take = std::min(r.ones, max1);
      emit(Pair{0, take});
      r.ones -= take;
    }
  }
}

// The field widths the search tries: bits of the zero count 2..8, of the one count 1..8.
constexpr int kMinZeroBits = 2, kMaxZeroBits = 8, kMinOneBits = 1, kMaxOneBits = 8;
constexpr int kZeroWidths = kMaxZeroBits - kMinZeroBits + 1;
constexpr int kOneWidths = kMaxOneBits - kMinOneBits + 1;
using CodeBitTable = std::array<std::array<std::uint32_t, kOneWidths>, kZeroWidths>;

// The widths index k from 0 hold counts up to Max(k + first) = 2^(k + first) - 1: the first
// index whose counts reach `count` (`widths` when none does).
constexpr int FirstHolding(int count, int first, int widths) {
  // 2^(k + first) - 1 >= count when k + first is at least count's bit width.
  return std::clamp(int(std::bit_width(unsigned(count))) - first, 0, widths);
}

// Bits of a glyph's pixel code for every pair of field widths, as ForEachPair would emit them:
// a bit per emitted pair, and bits0 + bits1 per group of equal pairs in a row.
//
// Each run (z, o) emits, with m0 = 2^bits0 - 1 and m1 = 2^bits1 - 1: k0 = (z - 1) / m0 pairs
// (m0, 0) when z > m0, then (z', min(o, m1)) with z' = z - k0 m0, then for the ones beyond m1
// their whole m1s as (0, m1) and the rest as (0, rest). So the pairs a run emits, and the groups
// inside it, are a count of the zero width plus a count of the one width, worked out once a
// width rather than once a pair of widths, and only for the widths the run's counts exceed.
// Only a group joining two runs depends on both: the last pair of a run (z', o) with o <= m1
// equals the next run's first pair when that is (z', min(o', m1)) with the next zeros z' <= m0.
CodeBitTable AllCodeBits(const std::vector<Pair>& runs) {
  std::array<std::uint32_t, kZeroWidths> pairs0{}, groups0{};
  std::array<std::uint32_t, kOneWidths> pairs1{}, groups1{};
  // Joins counted by the zero widths they happen at (a mask; a glyph has few distinct ones)
  // and the one width.
  struct Joins {
    unsigned zeroWidths;
    std::array<std::uint32_t, kOneWidths> byOneWidth;
  };
  std::array<Joins, 1u << kZeroWidths> joins;  // the first `used` are filled
  unsigned used = 0;
  constexpr unsigned kAllZero = (1u << kZeroWidths) - 1, kAllOne = (1u << kOneWidths) - 1;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const int z = runs[i].zeros, o = runs[i].ones;
    const int split0 = FirstHolding(z, kMinZeroBits, kZeroWidths);  // widths below split z
    const int split1 = FirstHolding(o, kMinOneBits, kOneWidths);
    // Unrolled, so that each width's division is by a constant.
#pragma GCC unroll 8
    for (int k = 0; k < kZeroWidths; ++k) {
      if (k >= split0) break;
      const int m0 = (1 << (k + kMinZeroBits)) - 1, split = (z - 1) / m0;
      pairs0[std::size_t(k)] += std::uint32_t(split);
      // The (m0, 0) pairs are a group; (z', 0) joins it when z' is m0 too.
      groups0[std::size_t(k)] += (o == 0 && z - split * m0 == m0) ? 0u : 1u;
    }
#pragma GCC unroll 8
    for (int k = 0; k < kOneWidths; ++k) {
      if (k >= split1) break;
      const int m1 = (1 << (k + kMinOneBits)) - 1, beyond = o - m1, whole = beyond / m1;
      const bool part = beyond % m1 != 0;
      pairs1[std::size_t(k)] += std::uint32_t(whole + part);
      // The (0, m1) pairs are a group, joined by (0, m1) before them when z is 0; the rest one.
      groups1[std::size_t(k)] += std::uint32_t((whole > 0 && z != 0) + part);
    }
    if (i == 0) continue;
    // The widths at which this run's first pair joins the previous run's last.
    const int lastZ = runs[i - 1].zeros, lastO = runs[i - 1].ones;
    unsigned joins1 = 0;
    if (lastO == o) {
      joins1 = kAllOne & ~((1u << split1) - 1);
    } else if (lastO < o) {
      const int k = FirstHolding(lastO, kMinOneBits, kOneWidths);  // joins when m1 = lastO
      if (k < kOneWidths && (1 << (k + kMinOneBits)) - 1 == lastO) joins1 = 1u << k;
    }
    if (joins1 == 0) continue;
    unsigned joins0 = lastZ == z ? kAllZero & ~((1u << split0) - 1) : 0;
    // Where the previous zeros were split, their rest z' may equal z.
    for (int k = split0; k < FirstHolding(lastZ, kMinZeroBits, kZeroWidths); ++k) {
      const int m0 = (1 << (k + kMinZeroBits)) - 1;
      if ((lastZ - 1) % m0 + 1 == z) joins0 |= 1u << k;
    }
    if (joins0 == 0) continue;
    unsigned u = 0;
    while (u < used && joins[u].zeroWidths != joins0) ++u;
    if (u == used) joins[used++] = Joins{joins0, {}};
    for (int b = 0; b < kOneWidths; ++b) joins[u].byOneWidth[std::size_t(b)] += joins1 >> b & 1u;
  }
  std::array<std::array<std::uint32_t, kOneWidths>, kZeroWidths> joined{};
  for (unsigned u = 0; u < used; ++u)
    for (int a = 0; a < kZeroWidths; ++a)
      if (joins[u].zeroWidths >> a & 1u)
        for (int b = 0; b < kOneWidths; ++b)
          joined[std::size_t(a)][std::size_t(b)] += joins[u].byOneWidth[std::size_t(b)];
  const auto count = std::uint32_t(runs.size());  // each run's (z', min(o, m1)) pair and group
  CodeBitTable bits{};
  for (int a = 0; a < kZeroWidths; ++a)
    for (int b = 0; b < kOneWidths; ++b) {
      const std::uint32_t pairs = count + pairs0[std::size_t(a)] + pairs1[std::size_t(b)];
      const std::uint32_t groups = count + groups0[std::size_t(a)] + groups1[std::size_t(b)] -
                                   joined[std::size_t(a)][std::size_t(b)];
      bits[std::size_t(a)][std::size_t(b)] =
          pairs + groups * std::uint32_t(a + kMinZeroBits + b + kMinOneBits);
    }
  return bits;
}

struct Fields {
  int w = 1, h = 1, x = 1, y = 1, dx = 1, zeros = 2, ones = 2;
};

// Appends the glyph's data to `data`, from a byte's start.
void EncodeGlyph(const CollectedGlyph& g, const std::vector<Pair>& runs, const Fields& f,
                 std::vector<std::uint8_t>& data) {
  LsbBitWriter bits(data);
  const bool empty = g.Empty();
  bits.Put(empty ? 0 : unsigned(g.width), f.w);
  bits.Put(empty ? 0 : unsigned(g.height), f.h);
  bits.Put(unsigned((empty ? 0 : g.left) + (1 << (f.x - 1))), f.x);
  bits.Put(unsigned((empty ? 0 : g.Bottom()) + (1 << (f.y - 1))), f.y);
  bits.Put(unsigned(g.AdvancePixels() + (1 << (f.dx - 1))), f.dx);
  if (!empty) {
    bool any = false;
    Pair last{-1, -1};
    ForEachPair(runs, f.zeros, f.ones, [&](const Pair& p) {
      if (any && p == last) {
        bits.Put(1, 1);
        return;
      }
      if (any) bits.Put(0, 1);
      bits.Put(unsigned(p.zeros), f.zeros);
      bits.Put(unsigned(p.ones), f.ones);
      last = p;
      any = true;
    });
    bits.Put(0, 1);
  }
  bits.Finish();
}

[[noreturn]] void Refuse(const std::string& limit, char32_t code) {
  throw ExportLimitError("u8g2 holds " + limit + "; " + CodePointName(code) + " exceeds it");
}

}  // namespace

ExportFiles WriteU8g2(const CollectedFont& font, const ExportOptions& options) {
  CheckBpp(options, "u8g2", {1});
  if (options.compress) throw ExportOptionError("u8g2 does not take --compress");
  CheckCName(options.name);
  CheckCollection(font);

  // Limits of the fields, glyph by glyph, before anything is encoded.
  int maxW = 0, maxH = 0, minX = 0, maxX = 0, minY = 0, maxY = 0, maxDx = 0;
  int boxL = 0, boxR = 0, boxB = 0, boxT = 0;
  bool any = false;
  for (const CollectedGlyph& g : font.glyphs) {
    if (g.code > 0xFFFF) Refuse("codes up to U+FFFF", g.code);
    if (g.AdvancePixels() > 127) Refuse("advances up to 127 px", g.code);
    maxDx = std::max(maxDx, g.AdvancePixels());
    if (g.Empty()) continue;
    if (g.width > 255) Refuse("glyph widths up to 255 px", g.code);
    if (g.height > 127) Refuse("glyph heights up to 127 px", g.code);
    if (g.left < -128 || g.left > 127) Refuse("x offsets from -128 to 127 px", g.code);
    if (g.Bottom() < -128 || g.Bottom() > 127) Refuse("y offsets from -128 to 127 px", g.code);
    maxW = std::max(maxW, g.width);
    maxH = std::max(maxH, g.height);
    minX = std::min(minX, g.left);
    maxX = std::max(maxX, g.left);
    minY = std::min(minY, g.Bottom());
    maxY = std::max(maxY, g.Bottom());
    boxL = any ? std::min(boxL, g.left) : g.left;
    boxR = any ? std::max(boxR, g.left + g.width) : g.left + g.width;
    boxB = any ? std::min(boxB, g.Bottom()) : g.Bottom();
    boxT = any ? std::max(boxT, g.top) : g.top;
    any = true;
  }
  if (boxR - boxL > 255 || boxT - boxB > 255 || boxB < -128)
    throw ExportLimitError("u8g2 holds a font box of at most 255 x 255 px reaching at most 128 "
                           "px below the baseline");

  Fields f;
  f.w = UnsignedBits(unsigned(maxW), 1);
  f.h = UnsignedBits(unsigned(maxH), 1);
  f.x = SignedBits(minX, maxX, 1);
  f.y = SignedBits(minY, maxY, 1);
  f.dx = SignedBits(0, maxDx, 1);

  // The run-length field widths that make the smallest font: the first smallest, zero widths
  // before one widths.
  // Each glyph's runs and bytes at every pair of widths are its own: the glyphs are shared
  // among the processors in runs of consecutive glyphs, each part summing its own bytes.
  std::vector<std::vector<Pair>> runs(font.glyphs.size());
  using ByteTable = std::array<std::array<std::size_t, kOneWidths>, kZeroWidths>;
  const unsigned threads = ThreadsFor(font.glyphs.size(), 256);
  std::vector<ByteTable> partBytes(threads, ByteTable{});
  RunOnParts(threads, font.glyphs.size(), [&](unsigned part, std::size_t first, std::size_t end) {
    ByteTable& sum = partBytes[part];
    std::vector<std::uint64_t> mask;
    for (std::size_t i = first; i < end; ++i) {
      runs[i] = Runs(font.glyphs[i], options.threshold, mask);
      if (font.glyphs[i].Empty()) continue;
      const CodeBitTable bits = AllCodeBits(runs[i]);
      for (int a = 0; a < kZeroWidths; ++a)
        for (int b = 0; b < kOneWidths; ++b)
          sum[std::size_t(a)][std::size_t(b)] += (bits[std::size_t(a)][std::size_t(b)] + 7) / 8;
    }
  });
  ByteTable bytes{};
  for (const ByteTable& sum : partBytes)
    for (int a = 0; a < kZeroWidths; ++a)
      for (int b = 0; b < kOneWidths; ++b)
        bytes[std::size_t(a)][std::size_t(b)] += sum[std::size_t(a)][std::size_t(b)];
  std::size_t best = SIZE_MAX;
  for (int a = 0; a < kZeroWidths; ++a)
    for (int b = 0; b < kOneWidths; ++b)
      if (bytes[std::size_t(a)][std::size_t(b)] < best) {
        best = bytes[std::size_t(a)][std::size_t(b)];
        f.zeros = a + kMinZeroBits;
        f.ones = b + kMinOneBits;
      }

  // Every glyph's data in one buffer, glyph i's from dataAt[i] to dataAt[i + 1]. Each glyph's
  // data starts on a byte of its own, so the parts are encoded apart and then joined in order.
  std::vector<std::vector<std::uint8_t>> partData(threads);
  std::vector<std::size_t> dataAt(font.glyphs.size() + 1, 0);
  RunOnParts(threads, font.glyphs.size(), [&](unsigned part, std::size_t first, std::size_t end) {
    std::vector<std::uint8_t>& data = partData[part];
    // The part's bytes at the chosen widths, as counted above.
    data.reserve(partBytes[part][std::size_t(f.zeros - kMinZeroBits)]
                          [std::size_t(f.ones - kMinOneBits)]);
    for (std::size_t i = first; i < end; ++i) {
      EncodeGlyph(font.glyphs[i], runs[i], f, data);
      dataAt[i + 1] = data.size();  // within the part until joined
    }
  });
  std::vector<std::uint8_t> encoded;
  encoded.reserve(best + font.glyphs.size() * 8);
  for (unsigned part = 0; part < threads; ++part) {
    const std::size_t base = encoded.size();
    for (std::size_t i = PartStart(font.glyphs.size(), threads, part);
         i < PartStart(font.glyphs.size(), threads, part + 1); ++i)
      dataAt[i + 1] += base;
    encoded.insert(encoded.end(), partData[part].begin(), partData[part].end());
  }
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const std::size_t record = dataAt[i + 1] - dataAt[i] + (font.glyphs[i].code > 0xFF ? 3 : 2);
    if (record > 255)
      Refuse("255 bytes per encoded glyph (this one needs " + std::to_string(record) + ")",
             font.glyphs[i].code);
  }

  // The glyph's data, and its size.
  auto dataOf = [&](std::size_t i) { return encoded.data() + dataAt[i]; };
  auto sizeOf = [&](std::size_t i) { return dataAt[i + 1] - dataAt[i]; };
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  out.reserve(kHeaderSize + encoded.size() + 3 * font.glyphs.size() +
              4 * (font.glyphs.size() / kGlyphsPerBlock + 1) + 4);
  auto topOf = [&](char32_t c) { const CollectedGlyph* g = font.Find(c); return g && !g->Empty() ? g->top : 0; };
  auto bottomOf = [&](char32_t c) { const CollectedGlyph* g = font.Find(c); return g && !g->Empty() ? g->Bottom() : 0; };
  out[0] = std::uint8_t(std::min<std::size_t>(font.glyphs.size(), 255));
  out[1] = 0;
  out[2] = std::uint8_t(f.zeros);
  out[3] = std::uint8_t(f.ones);
  out[4] = std::uint8_t(f.w);
  out[5] = std::uint8_t(f.h);
  out[6] = std::uint8_t(f.x);
  out[7] = std::uint8_t(f.y);
  out[8] = std::uint8_t(f.dx);
  out[9] = std::uint8_t(any ? boxR - boxL : 0);
  out[10] = std::uint8_t(any ? boxT - boxB : 0);
  out[11] = std::uint8_t(std::int8_t(any ? boxL : 0));
  out[12] = std::uint8_t(std::int8_t(any ? boxB : 0));
  out[13] = std::uint8_t(std::int8_t(std::clamp(font.Find('A') ? topOf('A') : topOf('1'), -128, 127)));
  out[14] = std::uint8_t(std::int8_t(std::clamp(bottomOf('g'), -128, 127)));
  out[15] = std::uint8_t(std::int8_t(std::clamp(topOf('('), -128, 127)));
  out[16] = std::uint8_t(std::int8_t(std::clamp(bottomOf('('), -128, 127)));

  auto put16 = [&](std::size_t at, std::size_t v) {
    out[at] = std::uint8_t(v >> 8);
    out[at + 1] = std::uint8_t(v);
  };
  std::size_t i = 0;
  bool upperSet = false, lowerSet = false;
  for (; i < font.glyphs.size() && font.glyphs[i].code <= 0xFF; ++i) {
    const std::size_t pos = out.size() - kHeaderSize;
    if (!upperSet && font.glyphs[i].code >= 'A') { put16(17, pos); upperSet = true; }
    if (!lowerSet && font.glyphs[i].code >= 'a') { put16(19, pos); lowerSet = true; }
    out.push_back(std::uint8_t(font.glyphs[i].code));
    out.push_back(std::uint8_t(sizeOf(i) + 2));
    out.insert(out.end(), dataOf(i), dataOf(i) + sizeOf(i));
  }
  if (!upperSet) put16(17, out.size() - kHeaderSize);
  if (!lowerSet) put16(19, out.size() - kHeaderSize);
  out.push_back(0);
  out.push_back(0);
  if (out.size() - kHeaderSize > 0xFFFF)
    throw ExportLimitError("u8g2 holds 65535 bytes of glyphs below U+0100");
  put16(21, out.size() - kHeaderSize);

  // Unicode look-up table: one entry per block of glyphs, the last block's code 0xFFFF.
  const std::size_t first = i, count = font.glyphs.size() - first;
  const std::size_t blocks = std::max<std::size_t>(1, (count + kGlyphsPerBlock - 1) / kGlyphsPerBlock);
  const std::size_t tableAt = out.size();
  out.resize(out.size() + 4 * blocks, 0);
  std::size_t previousStart = tableAt;
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t start = out.size();
    const std::size_t end = std::min(font.glyphs.size(), first + (b + 1) * kGlyphsPerBlock);
    for (std::size_t k = first + b * kGlyphsPerBlock; k < end; ++k) {
      out.push_back(std::uint8_t(font.glyphs[k].code >> 8));
      out.push_back(std::uint8_t(font.glyphs[k].code));
      out.push_back(std::uint8_t(sizeOf(k) + 3));
      out.insert(out.end(), dataOf(k), dataOf(k) + sizeOf(k));
    }
    if (start - previousStart > 0xFFFF)
      throw ExportLimitError("u8g2 holds blocks of 65535 bytes of glyphs");
    put16(tableAt + 4 * b, start - previousStart);
    put16(tableAt + 4 * b + 2,
          b + 1 == blocks ? 0xFFFF : std::size_t(font.glyphs[end - 1].code));
    previousStart = start;
  }
  out.push_back(0);
  out.push_back(0);

  const std::string& n = options.name;
  std::string s;
  s += "/* u8g2 font " + n + ": " + CCommentText(font.family) + ", " +
       std::to_string(font.pixelSize) + " px, " + std::to_string(font.glyphs.size()) +
       " glyphs, " + std::to_string(out.size()) + " bytes.\n";
  if (!options.source.empty()) s += " * Made from: " + CCommentText(options.source) + "\n";
  if (const std::string moved = StoredUnderOtherCodes(font, " *   "); !moved.empty())
    s += " * Stored under other codes (code <- character):\n" + moved;
  s += " * Declare it with: extern const uint8_t " + n + "[];\n"
       " * and select it with u8g2_SetFont(&u8g2, " + n + ") or u8g2.setFont(" + n + "). */\n\n";
  s += "#include <stdint.h>\n"
       "#ifdef __has_include\n"
       "    #if __has_include(<u8g2.h>)\n"
       "        #include <u8g2.h>\n"
       "    #endif\n"
       "#endif\n"
       "#ifndef U8G2_FONT_SECTION\n"
       "    #define U8G2_FONT_SECTION(name)\n"
       "#endif\n\n";
  s += "const uint8_t " + n + "[" + std::to_string(out.size()) + "] U8G2_FONT_SECTION(\"" + n +
       "\") = {\n";
  // The array's lines, most of the file, go straight into the file's bytes.
  ExportFiles files;
  std::vector<std::uint8_t>& c = files[".c"];
  c.reserve(s.size() + out.size() * 7 + 8);
  Append(c, s);
  AppendCByteLines(c, out.data(), out.size(), 16, "    ");
  Append(c, "};\n");
  return files;
}

}  // namespace tess
