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
#include <climits>

#include "export/ExportCommon.h"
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

// The runs of a glyph's pixels as (zeros, ones) pairs, before splitting to field widths.
std::vector<Pair> Runs(const CollectedGlyph& g, int threshold) {
  std::vector<Pair> runs;
  if (g.Empty()) return runs;
  Pair p{0, 0};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const bool on = QuantizePixel(g.At(x, y), 1, threshold) != 0;
      if (!on && p.ones > 0) {
        runs.push_back(p);
        p = {0, 0};
      }
      (on ? p.ones : p.zeros)++;
    }
  runs.push_back(p);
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

// Bits of the pixel code: each group of equal pairs is one pair and a bit per pair.
std::size_t CodeBits(const std::vector<Pair>& runs, int bits0, int bits1) {
  std::size_t total = 0;
  bool any = false;
  Pair last{-1, -1};
  ForEachPair(runs, bits0, bits1, [&](const Pair& p) {
    if (!any || !(p == last)) total += std::size_t(bits0 + bits1);
    total += 1;
    last = p;
    any = true;
  });
  return total;
}

struct Fields {
  int w = 1, h = 1, x = 1, y = 1, dx = 1, zeros = 2, ones = 2;
};

std::vector<std::uint8_t> EncodeGlyph(const CollectedGlyph& g, const std::vector<Pair>& runs,
                                      const Fields& f) {
  std::vector<std::uint8_t> data;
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
  return data;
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

  // The run-length field widths that make the smallest font.
  std::vector<std::vector<Pair>> runs;
  for (const CollectedGlyph& g : font.glyphs) runs.push_back(Runs(g, options.threshold));
  std::size_t best = SIZE_MAX;
  for (int b0 = 2; b0 <= 8; ++b0)
    for (int b1 = 1; b1 <= 8; ++b1) {
      std::size_t total = 0;
      for (std::size_t i = 0; i < runs.size(); ++i)
        if (!font.glyphs[i].Empty()) total += (CodeBits(runs[i], b0, b1) + 7) / 8;
      if (total < best) {
        best = total;
        f.zeros = b0;
        f.ones = b1;
      }
    }

  std::vector<std::vector<std::uint8_t>> data;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    data.push_back(EncodeGlyph(font.glyphs[i], runs[i], f));
    const std::size_t record = data.back().size() + (font.glyphs[i].code > 0xFF ? 3 : 2);
    if (record > 255)
      Refuse("255 bytes per encoded glyph (this one needs " + std::to_string(record) + ")",
             font.glyphs[i].code);
  }

  std::vector<std::uint8_t> out(kHeaderSize, 0);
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
    out.push_back(std::uint8_t(data[i].size() + 2));
    out.insert(out.end(), data[i].begin(), data[i].end());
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
      out.push_back(std::uint8_t(data[k].size() + 3));
      out.insert(out.end(), data[k].begin(), data[k].end());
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
  s += CByteLines(out.data(), out.size(), 16, "    ");
  s += "};\n";
  ExportFiles files;
  Append(files[".c"], s);
  return files;
}

}  // namespace tess
