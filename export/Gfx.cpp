// An Adafruit GFX font header, one bit per pixel.
//
// Layout (gfxfont.h): NameBitmaps, every glyph's pixels as one bit stream from its top-left,
// row after row with no row padding, the first pixel in the most significant bit, each glyph
// starting on a byte; NameGlyphs, one GFXglyph per code from the first to the last (a code the
// font lacks is an empty glyph): bitmap offset, width, height, x advance, x offset (box left
// from the origin), y offset (box top from the baseline, y DOWN, so negative above it);
// Name, the GFXfont: bitmaps, glyphs, first and last code, y advance (the line height).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/Hex.h"

#include "export/ExportCommon.h"
#include "export/Writers.h"

namespace tess {

using namespace exportdetail;

namespace {

[[noreturn]] void Refuse(const std::string& limit, char32_t code) {
  throw ExportLimitError("Adafruit GFX holds " + limit + "; " + CodePointName(code) +
                         " exceeds it");
}

// The characters stored above 0xFF, each moved to a free code below 0x100 (from the first
// free code after the highest code below it on), as --range's "CHARACTERS=>CODE" items with
// consecutive runs joined: "100-10F=>7F,4E2D=>8F". Empty when the free codes are too few.
std::string MappingBelow100(const CollectedFont& font) {
  std::vector<bool> used(0x100, false);
  char32_t next = 0x20;
  std::vector<char32_t> above;  // the characters of the glyphs stored above 0xFF
  for (const CollectedGlyph& g : font.glyphs) {
    if (g.code <= 0xFF) {
      used[g.code] = true;
      next = std::max<char32_t>(next, g.code + 1);
    } else {
      above.push_back(g.Character());
    }
  }
  std::vector<char32_t> free;
  for (char32_t c = next; c < 0x100 && free.size() < above.size(); ++c)
    if (!used[c]) free.push_back(c);
  for (char32_t c = 0x20; c < next && free.size() < above.size(); ++c)
    if (!used[c]) free.push_back(c);
  if (free.size() < above.size()) return {};
  std::sort(free.begin(), free.end());
  std::string items;
  for (std::size_t i = 0; i < above.size();) {
    std::size_t j = i + 1;
    while (j < above.size() && above[j] == above[j - 1] + 1 && free[j] == free[j - 1] + 1) ++j;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "-" + std::string.
    if (!items.empty()) items += ',';
    items += Hex(above[i], 1);
    if (j - i > 1) {
      items += '-';
      items += Hex(above[j - 1], 1);
    }
    items += "=>";
    items += Hex(free[i], 1);
    i = j;
  }
  return items;
}

}  // namespace

ExportFiles WriteGfx(const CollectedFont& font, const ExportOptions& options) {
  CheckBpp(options, "gfx", {1});
  if (options.compress) throw ExportOptionError("gfx does not take --compress");
  CheckCName(options.name);
  CheckCollection(font);
  if (font.glyphs.empty()) throw ExportLimitError("Adafruit GFX needs at least one glyph");
  // Adafruit_GFX reads a font's first and last code with pgm_read_byte: a code above 0xFF
  // makes `last` wrap, and the library then draws nothing of the font.
  if (font.glyphs.back().code > 0xFF) {
    const std::string mapping = MappingBelow100(font);
    throw ExportLimitError(
        "Adafruit GFX holds codes up to U+00FF: Adafruit_GFX reads a font's first and last "
        "code as bytes (pgm_read_byte), so a font reaching " +
        CodePointName(font.glyphs.back().code) + " draws nothing; " +
        (mapping.empty() ? std::string("keep at most 224 characters and store those above "
                                       "U+00FF under free codes below 0x100 (--range "
                                       "CHARACTERS=>CODE)")
                         : "store the characters above U+00FF under free codes below 0x100, "
                           "e.g. --range " + mapping));
  }
  if (font.lineHeight > 255)
    throw ExportLimitError("Adafruit GFX holds a line height (yAdvance) up to 255 px, not " +
                           std::to_string(font.lineHeight));

  // Limits in code order, before any byte is made.
  std::size_t bytes = 0;
  for (const CollectedGlyph& g : font.glyphs) {
    if (g.AdvancePixels() > 255) Refuse("x advances up to 255 px (8 bits)", g.code);
    if (g.Empty()) continue;
    if (g.width > 255 || g.height > 255) Refuse("glyph sizes up to 255 px (8 bits)", g.code);
    if (g.left < -128 || g.left > 127) Refuse("x offsets from -128 to 127 px (8 bits)", g.code);
    if (-g.top < -128 || -g.top > 127) Refuse("y offsets from -128 to 127 px (8 bits)", g.code);
    if (bytes > 0xFFFF) Refuse("65535 bytes of bitmaps (16-bit offsets)", g.code);
    bytes += (std::size_t(g.width) * g.height + 7) / 8;
    if (bytes > 0xFFFF) Refuse("65535 bytes of bitmaps (16-bit offsets)", g.code);
  }

  std::vector<std::uint8_t> bitmap;
  std::vector<std::size_t> offsets;
  for (const CollectedGlyph& g : font.glyphs) {
    // Each glyph's pixels are one bit stream from a byte of its own, row after row.
    offsets.push_back(bitmap.size());
    if (g.Empty()) continue;
    bitmap.resize(bitmap.size() + (g.pixels.size() + 7) / 8);
    PackLevels(g.pixels.data(), g.pixels.size(), 1, options.threshold,
               bitmap.data() + offsets.back());
  }

  const std::string& n = options.name;
  const char32_t firstCode = font.glyphs.front().code, lastCode = font.glyphs.back().code;
  std::string s;
  s += "/* Adafruit GFX font " + n + ": " + CCommentText(font.family) + ", " +
       std::to_string(font.pixelSize) + " px, " + std::to_string(font.glyphs.size()) + " glyphs, " +
       std::to_string(bitmap.size()) + " bitmap bytes.\n";
  if (!options.source.empty()) s += " * Made from: " + CCommentText(options.source) + "\n";
  if (const std::string moved = StoredUnderOtherCodes(font, " *   "); !moved.empty())
    s += " * Stored under other codes (code <- character):\n" + moved;
  s += " * Include it after Adafruit_GFX.h and select it with display.setFont(&" + n + "). */\n";
  s += "#pragma once\n\n"
       "#ifndef PROGMEM\n"
       "    #define PROGMEM\n"
       "#endif\n\n";
  s += "const uint8_t " + n + "Bitmaps[] PROGMEM = {\n";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : bitmap.size();
    if (end == offsets[i]) continue;
    const std::string label = GlyphLabel(font.glyphs[i], '\'');
    s += "    /* " + label + " */\n" +
         CByteLines(bitmap.data() + offsets[i], end - offsets[i], 16, "    ");
  }
  if (bitmap.empty()) s += "    0x00 /* no glyph has pixels */\n";
  s += "};\n\n";
  s += "const GFXglyph " + n + "Glyphs[] PROGMEM = {\n";
  std::size_t next = 0;
  for (char32_t code = firstCode; code <= lastCode; ++code) {
    const bool has = font.glyphs[next].code == code;
    if (has) {
      const CollectedGlyph& g = font.glyphs[next];
      const bool empty = g.Empty();
      s += Printf("    {%5zu, %3d, %3d, %3d, %4d, %4d}, /* %s */\n", offsets[next],
                  empty ? 0 : g.width, empty ? 0 : g.height, g.AdvancePixels(), empty ? 0 : g.left,
                  empty ? 0 : -g.top, CodePointName(code).c_str());
      ++next;
    } else {
      s += Printf("    {%5zu,   0,   0,   0,    0,    0}, /* %s absent */\n",
                  next < offsets.size() ? offsets[next] : bitmap.size(),
                  CodePointName(code).c_str());
    }
  }
  s += "};\n\n";
  s += Printf(
      "const GFXfont %s PROGMEM = {(uint8_t *)%sBitmaps, (GFXglyph *)%sGlyphs,\n"
      "    0x%04X, 0x%04X, %d};\n",
      n.c_str(), n.c_str(), n.c_str(), unsigned(firstCode), unsigned(lastCode), font.lineHeight);
  ExportFiles files;
  Append(files[".h"], s);
  return files;
}

}  // namespace tess
