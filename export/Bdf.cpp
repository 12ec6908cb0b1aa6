// BDF 2.1, one bit per pixel.
//
// The header names the font with an XLFD name and gives SIZE (pixel size at 72 dpi, so points
// equal pixels), FONTBOUNDINGBOX (the union of the glyph boxes: width, height, left and bottom
// from the origin, y up) and the properties FONT_ASCENT, FONT_DESCENT, PIXEL_SIZE, SPACING,
// CHARSET_REGISTRY "ISO10646", CHARSET_ENCODING "1" and DEFAULT_CHAR. Each glyph: STARTCHAR
// (its name), ENCODING (the code point), SWIDTH (advance in 1/1000 em), DWIDTH (advance in px),
// BBX (width, height, left, bottom; y up) and BITMAP: one hex line per row from the top, each
// row padded to a whole byte, the leftmost pixel in the most significant bit.
#include <algorithm>
#include <cstdio>

#include "engine/Hex.h"
#include "export/ExportCommon.h"
#include "export/Writers.h"

namespace tess {

using namespace exportdetail;

namespace {

// An XLFD field: printable ASCII without the characters XLFD reserves ('-', '?', '*', ',',
// '"'); spaces stay.
std::string XlfdField(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    out += (c < 0x20 || c >= 0x7F || ch == '-' || ch == '?' || ch == '*' || ch == ',' || ch == '"')
               ? '_'
               : ch;
  }
  return out.empty() ? std::string("Unknown") : out;
}

char32_t DefaultChar(const CollectedFont& font) {
  for (char32_t c : {char32_t(0xFFFD), char32_t('?'), char32_t(' ')})
    if (font.Find(c)) return c;
  return font.glyphs.empty() ? 0 : font.glyphs.front().code;
}

}  // namespace

ExportFiles WriteBdf(const CollectedFont& font, const ExportOptions& options) {
  CheckBpp(options, "bdf", {1});
  if (options.compress) throw ExportOptionError("bdf does not take --compress");
  CheckCollection(font);

  int minX = 0, minY = 0, maxX = 0, maxY = 0, advanceSum = 0;
  bool any = false;
  for (const CollectedGlyph& g : font.glyphs) {
    advanceSum += g.AdvancePixels();
    if (g.Empty()) continue;
    minX = any ? std::min(minX, g.left) : g.left;
    minY = any ? std::min(minY, g.Bottom()) : g.Bottom();
    maxX = any ? std::max(maxX, g.left + g.width) : g.left + g.width;
    maxY = any ? std::max(maxY, g.top) : g.top;
    any = true;
  }
  if (!any) {
    minY = -font.descent;
    maxY = font.ascent;
  }
  const int averageWidth10 =
      font.glyphs.empty()
          ? 0
          : int((advanceSum * 10LL + long(font.glyphs.size()) / 2) / long(font.glyphs.size()));
  const int size = font.pixelSize;
  const std::string family = XlfdField(font.family);

  std::string s;
  s.reserve(64 + font.glyphs.size() * 120);
  s += "STARTFONT 2.1\n";
  s += "COMMENT " + CCommentText(font.family) + " " + std::to_string(size) + " px, " +
       std::to_string(font.glyphs.size()) + " glyphs\n";
  s += "FONT -Tessarine-" + family + "-Medium-R-Normal--" + std::to_string(size) + "-" +
       std::to_string(size * 10) + "-72-72-P-" + std::to_string(averageWidth10) + "-ISO10646-1\n";
  s += "SIZE " + std::to_string(size) + " 72 72\n";
  s += "FONTBOUNDINGBOX " + std::to_string(maxX - minX) + " " + std::to_string(maxY - minY) + " " +
       std::to_string(minX) + " " + std::to_string(minY) + "\n";
  s += "STARTPROPERTIES 7\n";
  s += "FONT_ASCENT " + std::to_string(font.ascent) + "\n";
  s += "FONT_DESCENT " + std::to_string(font.descent) + "\n";
  s += "PIXEL_SIZE " + std::to_string(size) + "\n";
  s += "SPACING \"P\"\n";
  s += "CHARSET_REGISTRY \"ISO10646\"\n";
  s += "CHARSET_ENCODING \"1\"\n";
  s += "DEFAULT_CHAR " + std::to_string(unsigned(DefaultChar(font))) + "\n";
  s += "ENDPROPERTIES\n";
  s += "CHARS " + std::to_string(font.glyphs.size()) + "\n";
  for (const CollectedGlyph& g : font.glyphs) {
    const int advance = g.AdvancePixels();
    const long swidth = size > 0 ? (advance * 1000L + size / 2) / size : 0;
    const int w = g.Empty() ? 0 : g.width, h = g.Empty() ? 0 : g.height;
    s += Printf(
        "STARTCHAR %s%04X\nENCODING %u\nSWIDTH %ld 0\nDWIDTH %d 0\nBBX %d %d %d %d\n"
        "BITMAP\n",
        g.code > 0xFFFF ? "u" : "uni", unsigned(g.code), unsigned(g.code), swidth, advance, w, h,
        g.Empty() ? 0 : g.left, g.Empty() ? 0 : g.Bottom());
    // Each row padded to a byte, in hex.
    std::vector<std::uint8_t> row((std::size_t(w) + 7) / 8);
    for (int y = 0; y < h; ++y) {
      PackLevels(g.pixels.data() + std::size_t(y) * w, std::size_t(w), 1, options.threshold,
                 row.data());
      for (std::uint8_t byte : row) AppendHex(s, byte, 2);
      s += '\n';
    }
    s += "ENDCHAR\n";
  }
  s += "ENDFONT\n";
  ExportFiles files;
  Append(files[".bdf"], s);
  return files;
}

}  // namespace tess
