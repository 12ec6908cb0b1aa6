// LVGL's binary font, as lv_binfont_loader (LVGL 9) and lv_font_loader (LVGL 8) read it.
//
// Four tables (five with kerning), each "record size (u32), label (4 chars), content",
// little-endian:
//   head  48 bytes: version 1, 3 more tables (4 with kerning), size, ascent, -descent,
//         typographic metrics, min/max y of the boxes, default advance 0, kerning scale (12.4;
//         0 without kerning), loca format (0: u16,
//         1: u32), glyph id format, advance format 1 (1/16 px), bpp, x/y bits, w/h bits,
//         advance bits, compression (0 plain, 1 run-length with line prefilter, 2 without), subpixels (0 none,
//         1 three samples a pixel across, 2 down: the box's width or height counts samples),
//         reserved, underline position (s16) and thickness (u16).
//   cmap  count, 16-byte headers (data offset from the table start, range start, range length,
//         glyph id start, entries, type 2 tiny range or 3 sparse tiny, pad), then each sparse
//         map's u16 code offsets, 4-byte aligned.
//   loca  count (glyphs + 1), then the offset of each glyph record from the glyf table start.
//   glyf  per glyph id (0 is an empty record): one bit stream from the most significant bit,
//         advance, x and y offset (signed, the box's left and bottom from the origin, y up),
//         width and height, then the bitmap's bits straight after, padded to a byte.
//   kern  (a font with kerning only) format 0: pair count (u32), glyph id pairs (u8 or u16 by
//         the glyph id format), values (s8, 1/16 px times the kerning scale / 16); format 3:
//         glyph id count (u16), left and right class counts (u8), the left and the right class
//         of every glyph id (u8), class pair values (s8); padded to 4 bytes.
#include <algorithm>
#include <utility>

#include "export/LvglShared.h"
#include "engine/Parallel.h"
#include "export/Writers.h"

namespace tess {

using namespace exportdetail;

namespace {

void PutU8(std::vector<std::uint8_t>& out, unsigned v) { out.push_back(std::uint8_t(v)); }
void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}
void PadTo4(std::vector<std::uint8_t>& out, std::size_t tableStart) {
  while ((out.size() - tableStart) % 4) out.push_back(0);
}
void Label(std::vector<std::uint8_t>& out, const char* label) {
  PutU32(out, 0);  // record size, set when the table is complete
  out.insert(out.end(), label, label + 4);
}

// The kern table: its 12-byte header (size, label, format 0 or 3, padding), then the pairs
// (count, glyph id pairs, values) or the classes (glyph id count, left and right class counts,
// the two maps, the class pair values), padded to 4 bytes.
void PutKernTable(std::vector<std::uint8_t>& out, const LvglKerning& kern) {
  const std::size_t start = out.size();
  Label(out, "kern");
  PutU8(out, kern.classes ? 3 : 0);
  PadTo4(out, start);
  if (kern.classes) {
    PutU16(out, unsigned(kern.leftMap.size()));
    PutU8(out, unsigned(kern.leftClasses));
    PutU8(out, unsigned(kern.rightClasses));
    out.insert(out.end(), kern.leftMap.begin(), kern.leftMap.end());
    out.insert(out.end(), kern.rightMap.begin(), kern.rightMap.end());
    for (std::int8_t v : kern.classValues) PutU8(out, std::uint8_t(v));
  } else {
    PutU32(out, std::uint32_t(kern.pairIds.size()));
    for (const auto& [left, right] : kern.pairIds) {
      if (kern.wideIds) {
        PutU16(out, left);
        PutU16(out, right);
      } else {
        PutU8(out, left);
        PutU8(out, right);
      }
    }
    for (std::int8_t v : kern.pairValues) PutU8(out, std::uint8_t(v));
  }
  PadTo4(out, start);
  SetU32(out, start, std::uint32_t(out.size() - start));
}

}  // namespace

ExportFiles WriteLvglBin(const CollectedFont& font, const ExportOptions& options) {
  CheckLvglOptions(font, options, "lvgl-bin");

  // Field widths and the descriptor check first: nothing is produced for a refused font.
  int minXY = 0, maxXY = 0, maxWH = 0, minY = 0, maxY = 0, maxAdvance = 0;
  bool anyBox = false;
  std::vector<LvglGlyphFields> fields;
  for (const CollectedGlyph& g : font.glyphs) {
    const LvglGlyphFields f = LvglFieldsOf(g, 0);
    if (!g.Empty()) {
      minY = anyBox ? std::min(minY, g.Bottom()) : g.Bottom();
      maxY = anyBox ? std::max(maxY, g.top) : g.top;
      anyBox = true;
    }
    minXY = std::min({minXY, f.ofsX, f.ofsY});
    maxXY = std::max({maxXY, f.ofsX, f.ofsY});
    maxWH = std::max({maxWH, f.boxW, f.boxH});
    maxAdvance = std::max(maxAdvance, f.advance16);
    fields.push_back(f);
  }
  CheckLvglDescriptors(font, fields, nullptr);
  if (!anyBox) {
    minY = -font.descent;
    maxY = font.ascent;
  }
  const int xyBits = SignedBits(minXY, maxXY, 1);
  const int whBits = UnsignedBits(std::uint32_t(maxWH), 1);
  const int advBits = UnsignedBits(std::uint32_t(maxAdvance), 1);
  if (xyBits > 16 || whBits > 16 || advBits > 16)
    throw ExportLimitError("LVGL's binary font holds glyph fields of at most 16 bits");

  // glyf: glyph 0 is an empty record, then one record per glyph, each starting on a byte. A
  // plain record's size follows from its box, so the records are encoded in parts on threads
  // of their own straight into place; compressed ones are encoded in parts first and sized.
  auto putRecord = [&](std::vector<std::uint8_t>& to, const LvglGlyphFields& f,
                       const CollectedGlyph* g) {
    MsbBitWriter bits(to);
    bits.Put(std::uint32_t(f.advance16), advBits);
    bits.Put(std::uint32_t(f.ofsX) & ((1u << xyBits) - 1), xyBits);
    bits.Put(std::uint32_t(f.ofsY) & ((1u << xyBits) - 1), xyBits);
    bits.Put(std::uint32_t(f.boxW), whBits);
    bits.Put(std::uint32_t(f.boxH), whBits);
    if (g) PutLvglBitmap(*g, options, bits);
  };
  const std::size_t n = font.glyphs.size();
  const unsigned parts = ThreadsFor(n, 512);
  // The table's label and glyph 0; the records follow.
  std::vector<std::uint8_t> glyfStart;
  Label(glyfStart, "glyf");
  const std::uint64_t glyph0At = glyfStart.size();
  putRecord(glyfStart, LvglGlyphFields{}, nullptr);
  std::vector<std::vector<std::uint8_t>> records(parts);  // compressed: each part's records
  std::vector<std::uint64_t> offsets(n + 1);  // loca: each record from the table's start
  offsets[0] = glyph0At;
  std::uint64_t glyfSize = glyfStart.size();
  if (options.compress) {
    std::vector<std::uint64_t> sizes(n);
    RunOnParts(parts, n, [&](unsigned part, std::size_t first, std::size_t end) {
      for (std::size_t i = first; i < end; ++i) {
        const std::size_t before = records[part].size();
        putRecord(records[part], fields[i], &font.glyphs[i]);
        sizes[i] = records[part].size() - before;
      }
    });
    for (std::size_t i = 0; i < n; ++i) offsets[i + 1] = glyfSize, glyfSize += sizes[i];
  } else {
    const std::uint64_t header = std::uint64_t(advBits) + 2 * xyBits + 2 * whBits;
    for (std::size_t i = 0; i < n; ++i) {
      offsets[i + 1] = glyfSize;
      glyfSize += (header + std::uint64_t(font.glyphs[i].pixels.size()) * options.bpp + 7) / 8;
    }
  }
  if (glyfSize > 0xFFFFFFFFull) throw ExportLimitError("LVGL's binary font holds 4 GiB");
  const bool longOffsets = glyfSize > 0xFFFF;

  const LvglKerning kern = LvglKerningOf(font, options);

  // head
  std::vector<std::uint8_t> out;
  Label(out, "head");
  PutU32(out, 1);                                    // version
  PutU16(out, kern.any ? 4 : 3);                     // tables after head: cmap, loca, glyf, kern
  PutU16(out, unsigned(font.pixelSize));
  PutU16(out, unsigned(font.ascent));
  PutU16(out, unsigned(-font.descent) & 0xFFFF);     // descent, negative
  PutU16(out, unsigned(font.ascent));                // typographic ascent
  PutU16(out, unsigned(-font.descent) & 0xFFFF);     // typographic descent
  PutU16(out, unsigned(std::max(0, font.lineHeight - font.ascent - font.descent)));
  PutU16(out, unsigned(minY) & 0xFFFF);
  PutU16(out, unsigned(maxY) & 0xFFFF);
  PutU16(out, 0);                                    // default advance: every glyph has its own
  PutU16(out, kern.any ? unsigned(kern.scale16) : 0);  // kerning scale, 12.4
  PutU8(out, longOffsets ? 1 : 0);
  PutU8(out, font.glyphs.size() + 1 > 256 ? 1 : 0);  // glyph id format
  PutU8(out, 1);                                     // advance in 1/16 px
  PutU8(out, unsigned(options.bpp));
  PutU8(out, unsigned(xyBits));
  PutU8(out, unsigned(whBits));
  PutU8(out, unsigned(advBits));
  PutU8(out, options.compress ? (options.prefilter ? 1 : 2) : 0);  // compression
  PutU8(out, unsigned(options.subpixels));           // 0 none, 1 across, 2 down
  PutU8(out, 0);                                     // reserved
  PutU16(out, unsigned(std::clamp(-(font.descent / 2), -128, 127)) & 0xFFFF);
  PutU16(out, unsigned(std::clamp((font.pixelSize + 8) / 16, 1, 127)));
  PadTo4(out, 0);
  SetU32(out, 0, std::uint32_t(out.size()));

  // cmap
  std::vector<char32_t> codes;
  for (const CollectedGlyph& g : font.glyphs) codes.push_back(g.code);
  const std::vector<LvglCmap> cmaps = BuildLvglCmaps(codes);
  const std::size_t cmapStart = out.size();
  Label(out, "cmap");
  PutU32(out, std::uint32_t(cmaps.size()));
  std::size_t dataAt = 12 + 16 * cmaps.size();
  for (const LvglCmap& c : cmaps) {
    const bool sparse = c.type == LvglCmapType::kSparseTiny;
    PutU32(out, sparse ? std::uint32_t(dataAt) : 0);
    PutU32(out, c.rangeStart);
    PutU16(out, c.rangeLength);
    PutU16(out, c.glyphIdStart);
    PutU16(out, unsigned(sparse ? c.offsets.size() : 0));
    PutU8(out, unsigned(c.type));
    PutU8(out, 0);
    if (sparse) dataAt += (2 * c.offsets.size() + 3) / 4 * 4;
  }
  for (const LvglCmap& c : cmaps) {
    if (c.type != LvglCmapType::kSparseTiny) continue;
    for (std::uint16_t o : c.offsets) PutU16(out, o);
    PadTo4(out, cmapStart);
  }
  SetU32(out, cmapStart, std::uint32_t(out.size() - cmapStart));

  // loca
  const std::size_t locaStart = out.size();
  Label(out, "loca");
  PutU32(out, std::uint32_t(offsets.size()));
  for (std::uint64_t o : offsets)
    longOffsets ? PutU32(out, std::uint32_t(o)) : PutU16(out, unsigned(o));
  PadTo4(out, locaStart);
  SetU32(out, locaStart, std::uint32_t(out.size() - locaStart));

  SetU32(glyfStart, 0, std::uint32_t(glyfSize));
  const std::size_t glyfAt = out.size();
  out.resize(glyfAt + std::size_t(glyfSize));
  std::uint8_t* glyf = out.data() + glyfAt;
  std::copy(glyfStart.begin(), glyfStart.end(), glyf);
  if (options.compress) {
    std::uint8_t* to = glyf + glyfStart.size();
    for (std::vector<std::uint8_t>& part : records) {
      to = std::copy(part.begin(), part.end(), to);
      std::vector<std::uint8_t>().swap(part);
    }
  } else {
    RunOnParts(parts, n, [&](unsigned, std::size_t first, std::size_t end) {
      std::vector<std::uint8_t> record;
      for (std::size_t i = first; i < end; ++i) {
        record.clear();
        putRecord(record, fields[i], &font.glyphs[i]);
        std::copy(record.begin(), record.end(), glyf + offsets[i + 1]);
      }
    });
  }
  if (kern.any) PutKernTable(out, kern);
  ExportFiles files;
  files[".bin"] = std::move(out);
  return files;
}

}  // namespace tess
