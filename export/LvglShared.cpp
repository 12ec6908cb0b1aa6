/*
 * Builds the tables LVGL's C source and binary fonts share. Glyph ids tie them together: an id is
 * the glyph's position in the font plus 1, so glyphs must be sorted by code and keep that order
 * throughout. LvglFields packs the bitmaps one after another and records their byte offsets;
 * CheckLvglDescriptors then measures those fields against LVGL's two descriptor layouts. The
 * functions in tess run the same steps to report on a font, and return text and figures instead of
 * tables.
 */
#include "export/LvglShared.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/CText.h"

namespace tess::exportdetail {

namespace {

constexpr std::size_t kMaxCmaps = 511;
constexpr std::uint32_t kMaxRange = 65535;

// Walks the ascending codes run by run: a run of at least minRun becomes a tiny range, shorter
// ones collect in one open sparse map. With minRun 8, codes 32..126, 160 and 169 give a tiny range
// of 95 codes with ids from 1, and a sparse map at 160 with offsets 0 and 9 and ids from 96.
std::vector<LvglCmap> Group(const std::vector<char32_t>& codes, std::size_t minRun) {
  std::vector<LvglCmap> maps;
  LvglCmap sparse;
  bool sparseOpen = false;
  auto closeSparse = [&] {
    if (sparseOpen) maps.push_back(std::move(sparse));
    sparse = LvglCmap{};
    sparseOpen = false;
  };
  std::size_t i = 0;
  while (i < codes.size()) {
    std::size_t j = i + 1;
    while (j < codes.size() && codes[j] == codes[j - 1] + 1 && j - i < kMaxRange) ++j;
    const std::size_t run = j - i;
    if (run >= minRun) {
      // The open sparse map must end here: ids within a map count up without gaps, and the next
      // ids belong to this run. Closing it first also keeps the maps in code order.
      closeSparse();
      LvglCmap tiny;
      tiny.rangeStart = codes[i];
      tiny.rangeLength = std::uint32_t(run);
      tiny.glyphIdStart = std::uint32_t(i + 1);
      tiny.type = LvglCmapType::kFormat0Tiny;
      maps.push_back(tiny);
      i = j;
      continue;
    }
    for (std::size_t k = i; k < j; ++k) {
      // An offset of 65535 would make the range length 65536, so such a code opens a new map
      // instead.
      if (sparseOpen && (codes[k] - sparse.rangeStart >= kMaxRange ||
                         sparse.offsets.size() >= kMaxRange))
        closeSparse();
      if (!sparseOpen) {
        sparse.rangeStart = codes[k];
        sparse.glyphIdStart = std::uint32_t(k + 1);
        sparse.type = LvglCmapType::kSparseTiny;
        sparseOpen = true;
      }
      sparse.offsets.push_back(std::uint16_t(codes[k] - sparse.rangeStart));
      sparse.rangeLength = codes[k] - sparse.rangeStart + 1;
    }
    i = j;
  }
  closeSparse();
  return maps;
}

}  // namespace

std::vector<LvglCmap> BuildLvglCmaps(const std::vector<char32_t>& codes) {
  // A tiny range costs a map header; a sparse code costs two bytes. Runs of 8 or more pay for
  // their header; with too many maps, fewer and longer runs become tiny ranges.
  for (std::size_t minRun = 8;; minRun *= 2) {
    std::vector<LvglCmap> maps = Group(codes, minRun);
    // The last try has minRun 65536, longer than a run can get, so it yields sparse maps alone and
    // is returned whatever their number; this ends the loop.
    if (maps.size() <= kMaxCmaps || minRun > kMaxRange) return maps;
  }
}

namespace {

// The run-length code LVGL's decoder reads, written as the mirror of its states: a literal
// value equal to the previous one starts a repeat, each further equal value is a 1 bit, a
// differing one a 0 bit and the literal; after 10 single repeat bits the 11th is followed by a
// 6-bit count c: c - 1 more repeats, then the next literal.
void PutRunLength(const std::vector<std::uint8_t>& values, int bpp, MsbBitWriter& bits) {
  enum class State { kSingle, kRepeat } state = State::kSingle;
  std::size_t i = 0;
  const std::size_t n = values.size();
  std::uint8_t prev = 0;
  int count = 0;
  // Worked at 4 bits: 5 5 5 7 gives the literals 5 and 5, a 1 bit, a 0 bit and the literal 7, so
  // 14 bits instead of 16.
  while (i < n) {
    if (state == State::kSingle) {
      bits.Put(values[i], bpp);
      // The first value has no predecessor; a first 0 would otherwise match prev's initial 0 and
      // start a repeat.
      if (i != 0 && values[i] == prev) {
        state = State::kRepeat;
        count = 0;
      }
      prev = values[i];
      ++i;
      continue;
    }
    ++count;
    if (values[i] != prev) {
      bits.Put(0, 1);
      bits.Put(values[i], bpp);
      prev = values[i];
      ++i;
      state = State::kSingle;
      continue;
    }
    bits.Put(1, 1);
    ++i;
    // Thirty equal values give two literals and eleven 1 bits; 17 are left, so the count is 18,
    // with no literal after it. The cap of 62 keeps more + 1 within 6 bits; an equal value beyond
    // it goes out as the following literal.
    if (count == 11) {
      std::size_t more = 0;
      while (i + more < n && values[i + more] == prev && more < 62) ++more;
      bits.Put(std::uint32_t(more + 1), 6);
      i += more;
      if (i < n) {
        bits.Put(values[i], bpp);
        prev = values[i];
        ++i;
      }
      state = State::kSingle;
    }
  }
}

}  // namespace

void PutLvglBitmap(const CollectedGlyph& glyph, const ExportOptions& options, MsbBitWriter& bits) {
  if (glyph.Empty()) return;
  // The box's pixels are stored row after row, as the bitmap takes them.
  const std::size_t n = glyph.pixels.size();
  if (!options.compress) {
    std::vector<std::uint8_t> packed((n * std::size_t(options.bpp) + 7) / 8);
    PackLevels(glyph.pixels.data(), n, options.bpp, options.threshold, packed.data());
    bits.PutBits(packed.data(), std::uint64_t(n) * std::uint64_t(options.bpp));
    return;
  }
  // Pixels become levels before the XOR, so its result still fits bpp bits. The XOR runs from the
  // bottom line up, so that the line above is still unchanged when it is used.
  std::vector<std::uint8_t> values(n);
  for (std::size_t i = 0; i < n; ++i)
    values[i] = std::uint8_t(QuantizePixel(glyph.pixels[i], options.bpp, options.threshold));
  // Prefilter: each line XOR-ed with the original line above it (the first line as it is).
  if (options.prefilter)
    for (int y = glyph.height - 1; y >= 1; --y)
    for (int x = 0; x < glyph.width; ++x)
      values[std::size_t(y) * glyph.width + x] ^= values[std::size_t(y - 1) * glyph.width + x];
  PutRunLength(values, options.bpp, bits);
}

LvglDescriptor CheckLvglDescriptors(const CollectedFont& font,
                                    const std::vector<LvglGlyphFields>& fields, std::string* why) {
  LvglDescriptor need = LvglDescriptor::kNormal;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const LvglGlyphFields& f = fields[i];
    auto beyondLarge = [&](const std::string& limit) {
      throw ExportLimitError("LVGL's large glyph descriptor holds " + limit + "; " +
                             CodePointName(font.glyphs[i].code) + " exceeds it");
    };
    if (f.bitmapIndex > 0xFFFFFFFFull) beyondLarge("bitmap offsets up to 4294967295 bytes");
    if (f.boxW > 65535 || f.boxH > 65535) beyondLarge("box sizes up to 65535 px");
    if (f.ofsX < -32768 || f.ofsX > 32767 || f.ofsY < -32768 || f.ofsY > 32767)
      beyondLarge("offsets from -32768 to 32767 px");
    // Once the large descriptor is needed, later glyphs are still checked against its limits
    // above; skipping the rest keeps why at the first glyph found.
    if (need == LvglDescriptor::kLarge) continue;
    std::string field;
    if (f.bitmapIndex >= (1u << 20)) field = "bitmap offset beyond 20 bits (1 MiB)";
    else if (f.advance16 >= 4096) field = "advance beyond 12 bits (255.9375 px)";
    else if (f.boxW > 255 || f.boxH > 255) field = "box size beyond 255 px";
    else if (f.ofsX < -128 || f.ofsX > 127 || f.ofsY < -128 || f.ofsY > 127)
      field = "offset beyond -128..127 px";
    if (!field.empty()) {
      need = LvglDescriptor::kLarge;
      if (why) *why = CodePointName(font.glyphs[i].code) + ": " + field;
    }
  }
  return need;
}

namespace {

std::size_t Align4(std::size_t n) { return (n + 3) / 4 * 4; }

// A group of glyphs whose kerning is the same: a class. `rows` maps each glyph id to its row
// (the other side's glyph id -> value in pixels); classes are numbered from 1 in the order of their
// smallest glyph id; the map gives each glyph id its class.
int BuildClasses(const std::map<std::uint16_t, std::map<std::uint16_t, double>>& rows,
                 std::size_t ids, std::vector<std::uint8_t>& map,
                 std::vector<std::uint16_t>& representatives) {
  // The whole row is the key, so two ids share a class when they kern with the same glyphs by
  // exactly equal pixel values, before any rounding.
  std::map<std::map<std::uint16_t, double>, int> classOf;
  map.assign(ids, 0);
  for (const auto& [id, row] : rows) {
    auto [it, added] = classOf.try_emplace(row, static_cast<int>(classOf.size()) + 1);
    if (added) representatives.push_back(id);
    // Higher numbers do not fit a byte and are left out of the map, but still counted, so that the
    // caller sees the excess and drops the class form.
    if (it->second <= 255) map[id] = static_cast<std::uint8_t>(it->second);
  }
  return static_cast<int>(classOf.size());
}

}  // namespace

LvglKerning LvglKerningOf(const CollectedFont& font, const ExportOptions& options) {
  LvglKerning k;
  if (font.kerning.empty()) return k;
  k.any = true;
  const std::size_t ids = font.glyphs.size() + 1;  // glyph ids 0 (reserved) .. glyphs
  k.wideIds = ids - 1 > 255;
  // Needs glyphs sorted by code and code among them: it takes the place of the first glyph not
  // below code, plus 1 as id 0 is reserved.
  auto idOf = [&](char32_t code) {
    const auto it = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), code,
                                     [](const CollectedGlyph& g, char32_t c) { return g.code < c; });
    return static_cast<std::uint16_t>(it - font.glyphs.begin() + 1);
  };
  // The scale: values in 1/16 px must fit a signed byte, so one of 7.5 px or more divides them
  // all by a 12.4 scale of at least the largest / 7.5.
  double largest = 0;
  for (const CollectedKern& p : font.kerning) largest = std::max(largest, std::abs(p.pixels));
  // A largest value of 15 px gives 32, a scale of 2.0, and 15 px is then stored as 15 / 2 * 16 =
  // 120. Rounding the scale up keeps the stored values within 120 either way.
  if (largest >= 7.5) k.scale16 = static_cast<int>(std::ceil(largest / 7.5 * 16));
  const auto fixed = [&](double pixels) {
    const double v = pixels / (k.scale16 / 16.0) * 16;
    // Adding 0.5 before the floor rounds halves up on both sides of zero: 2.5 gives 3, -2.5 gives
    // -2.
    return static_cast<std::int8_t>(std::clamp(std::floor(v + 0.5), -128.0, 127.0));
  };

  std::map<std::uint16_t, std::map<std::uint16_t, double>> lefts, rights;
  for (const CollectedKern& p : font.kerning) {
    const std::uint16_t l = idOf(p.left), r = idOf(p.right);
    k.pairIds.push_back({l, r});
    k.pairValues.push_back(fixed(p.pixels));
    lefts[l][r] = p.pixels;
    rights[r][l] = p.pixels;
  }
  k.pairBytes = Align4(4 + (k.wideIds ? 4 : 2) * k.pairIds.size() + k.pairIds.size());

  std::vector<std::uint16_t> leftReps, rightReps;
  k.leftClasses = BuildClasses(lefts, ids, k.leftMap, leftReps);
  k.rightClasses = BuildClasses(rights, ids, k.rightMap, rightReps);
  if (k.leftClasses < 255 && k.rightClasses < 255) {
    // One representative per class is enough: ids of a left class have equal rows, ids of a right
    // class equal columns. A pair absent from the row gets 0. The representatives stand in class
    // order, which orders the table.
    for (std::uint16_t l : leftReps)
      for (std::uint16_t r : rightReps) {
        const auto& row = lefts.at(l);
        const auto it = row.find(r);
        k.classValues.push_back(it == row.end() ? 0 : fixed(it->second));
      }
    // Each map takes a byte per id. With 100 glyphs, 3 left and 4 right classes: 4 + 202 + 12 =
    // 218, aligned to 220. 72 pairs also take 220, and a tie goes to classes.
    k.classBytes = Align4(4 + 2 * ids + k.classValues.size());
    k.classes = k.classBytes <= k.pairBytes || options.fastKerning;
  } else {
    // classBytes stays 0 and classes false, so pairs are used even with fastKerning.
    k.leftClasses = k.rightClasses = 0;
    k.leftMap.clear();
    k.rightMap.clear();
  }
  return k;
}

void CheckLvglOptions(const CollectedFont& font, const ExportOptions& options, const char* format) {
  CheckBpp(options, format, {1, 2, 4, 8});
  if (options.subpixels < kSubpixelsNone || options.subpixels > kSubpixelsVertical)
    throw ExportOptionError(std::string(format) + " has no subpixel layout " +
                            std::to_string(options.subpixels));
  if (options.subpixels != kSubpixelsNone && options.bpp == 1)
    throw ExportOptionError(std::string(format) +
                            " subpixel glyphs need 2, 4 or 8 bits per pixel, not --bpp 1");
  if (options.colour && (options.bpp == 1 || options.subpixels != kSubpixelsNone))
    throw ExportOptionError(std::string(format) +
                            " colour glyphs need grey levels in whole pixels: 2, 4 or 8 bits per "
                            "pixel, no subpixels");
  if (options.compress && options.bpp != 2 && options.bpp != 4)
    throw ExportOptionError(std::string(format) +
                            " compresses 2 and 4 bits per pixel only (LVGL's decompressor), not "
                            "--bpp " + std::to_string(options.bpp));
  CheckCName(options.name);
  if (!options.fallback.empty()) {
    if (!IsCIdentifier(options.fallback))
      throw ExportOptionError("--lv-fallback '" + MessageText(options.fallback) +
                              "' is not a C identifier (the fallback font's lv_font_t)");
    if (options.fallback == options.name)
      throw ExportOptionError("--lv-fallback '" + options.fallback +
                              "' is the font itself; LVGL would look it up in a loop");
  }
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not negative and taken for
  // control characters.
  for (unsigned char c : options.include)
    if (c < 0x20 || c == '"' || c == 0x7F)
      throw ExportOptionError("--lv-include '" + MessageText(options.include) +
                              "' cannot stand between the quotes of an #include");
  CheckCollection(font);
  if (font.glyphs.size() > 65535)
    throw ExportLimitError("LVGL holds at most 65535 glyphs; " +
                           CodePointName(font.glyphs[65535].code) + " is glyph 65536");
}

std::vector<LvglGlyphFields> LvglFields(const CollectedFont& font, const ExportOptions& options,
                                        std::vector<std::uint8_t>& bitmap) {
  std::vector<LvglGlyphFields> fields;
  fields.reserve(font.glyphs.size());
  for (const CollectedGlyph& g : font.glyphs) {
    // The offset must be read before the bitmap grows. An empty glyph adds no bytes and so shares
    // its offset with the next one.
    fields.push_back(LvglFieldsOf(g, bitmap.size()));
    if (!options.compress && !g.Empty()) {
      // A plain bitmap starts on a byte and takes whole bytes: packed where it goes.
      const std::size_t at = bitmap.size(), n = g.pixels.size();
      bitmap.resize(at + (n * std::size_t(options.bpp) + 7) / 8);
      PackLevels(g.pixels.data(), n, options.bpp, options.threshold, bitmap.data() + at);
      continue;
    }
    MsbBitWriter bits(bitmap);
    PutLvglBitmap(g, options, bits);
  }
  return fields;
}

// An empty glyph, such as a space, keeps its advance; its box and offsets become 0.
LvglGlyphFields LvglFieldsOf(const CollectedGlyph& g, std::uint64_t bitmapIndex) {
  LvglGlyphFields f;
  f.bitmapIndex = bitmapIndex;
  f.advance16 = g.advance16;
  f.boxW = g.Empty() ? 0 : g.width;
  f.boxH = g.Empty() ? 0 : g.height;
  f.ofsX = g.Empty() ? 0 : g.left;
  f.ofsY = g.Empty() ? 0 : g.Bottom();
  return f;
}

}  // namespace tess::exportdetail

namespace tess {

// Returns an empty string when the normal descriptor is enough, and lets the ExportLimitError of
// CheckLvglDescriptors through.
std::string LvglLargeDescriptorReason(const CollectedFont& font, const ExportOptions& options) {
  std::vector<exportdetail::LvglGlyphFields> fields;
  // A compressed size depends on the pixels, so the font has to be packed in full to learn the
  // offsets.
  if (options.compress) {
    std::vector<std::uint8_t> bitmap;
    fields = exportdetail::LvglFields(font, options, bitmap);
  } else {
    // Plain bitmaps take a whole number of bytes each: their offsets need no packing.
    std::uint64_t at = 0;
    for (const CollectedGlyph& g : font.glyphs) {
      fields.push_back(exportdetail::LvglFieldsOf(g, at));
      // Must match the size LvglFields reserves: a 5 x 7 box at 1 bit has 35 bits and takes 5
      // bytes.
      if (!g.Empty()) at += (std::uint64_t(g.width) * g.height * options.bpp + 7) / 8;
    }
  }
  std::string why;
  if (exportdetail::CheckLvglDescriptors(font, fields, &why) == exportdetail::LvglDescriptor::kLarge)
    return why.empty() ? "a glyph exceeds the normal descriptor" : why;
  return "";
}

// Runs the full kerning build and reports the form it chose; a font without kerning gives a
// default summary.
ExportKerning LvglKerningSummary(const CollectedFont& font, const ExportOptions& options) {
  const exportdetail::LvglKerning k = exportdetail::LvglKerningOf(font, options);
  ExportKerning summary;
  if (!k.any) return summary;
  summary.pairs = k.pairIds.size();
  summary.form = k.classes ? "classes" : "pairs";
  summary.scale = k.scale16 / 16.0;
  summary.bytes = k.classes ? k.classBytes : k.pairBytes;
  return summary;
}

std::vector<std::string> LvglCNotes(const CollectedFont& font, const ExportOptions& options) {
  const std::string why = LvglLargeDescriptorReason(font, options);
  if (why.empty()) return {};
  return {"warning: the C file builds only with LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h (it stops "
          "the build with a message without it): " + why};
}

std::vector<std::string> LvglBinNotes(const CollectedFont& font, const ExportOptions& options) {
  const std::string why = LvglLargeDescriptorReason(font, options);
  if (why.empty()) return {};
  return {"warning: LVGL loads this font only when built with LV_FONT_FMT_TXT_LARGE 1 in "
          "lv_conf.h: " + why};
}

}  // namespace tess
