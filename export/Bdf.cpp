// BDF 2.1, one bit per pixel.
//
// The header names the font with an XLFD name whose fields agree with the properties:
//   -FOUNDRY-FAMILY_NAME-WEIGHT_NAME-SLANT-SETWIDTH_NAME-ADD_STYLE_NAME-PIXEL_SIZE-POINT_SIZE-
//    RESOLUTION_X-RESOLUTION_Y-SPACING-AVERAGE_WIDTH-CHARSET_REGISTRY-CHARSET_ENCODING
// for example "-PfEd-DejaVu Sans-Bold-R-Normal--16-160-72-72-P-97-ISO10646-1". The look is the
// face's that drew the font (WEIGHT_NAME "Bold" when bold was drawn or synthesised, SLANT "I"
// for an italic face, "O" for a slanted upright one), at 72 dpi so that points equal pixels;
// SPACING is "C" when every glyph has one advance and keeps its ink inside that cell, "M" when
// they only share the advance, else "P". SIZE, FONTBOUNDINGBOX (the union of the glyph boxes:
// width, height, left and bottom from the origin, y up), FONT_ASCENT, FONT_DESCENT and
// DEFAULT_CHAR (U+FFFD, '?' or the space, the first the font holds) follow. Each glyph:
// STARTCHAR (its name), ENCODING (the code point), SWIDTH (advance in 1/1000 em, rounded),
// DWIDTH (advance in px), BBX (width, height, left, bottom; y up) and BITMAP: one hex line per
// row from the top, each row padded to a whole byte, the leftmost pixel in the most
// significant bit.
#include <algorithm>

#include "engine/Hex.h"
#include "export/ExportCommon.h"
#include "export/Writers.h"

namespace tess {

using namespace exportdetail;

namespace {

// An XLFD field: printable ASCII without the characters XLFD reserves ('-', '?', '*', ',',
// '"'); spaces stay. `empty` stands for an empty text.
std::string XlfdField(std::string_view text, const char* empty = "Unknown") {
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    out += (c < 0x20 || c >= 0x7F || ch == '-' || ch == '?' || ch == '*' || ch == ',' || ch == '"')
               ? '_'
               : ch;
  }
  return out.empty() ? std::string(empty) : out;
}

// XLFD's SETWIDTH_NAME for an OS/2 width class.
const char* SetwidthName(int widthClass) {
  static const char* const kNames[] = {"UltraCondensed", "ExtraCondensed", "Condensed",
                                       "SemiCondensed",  "Normal",         "SemiExpanded",
                                       "Expanded",       "ExtraExpanded",  "UltraExpanded"};
  return widthClass >= 1 && widthClass <= 9 ? kNames[widthClass - 1] : "Normal";
}

// "C" when every glyph has one advance and its ink stays inside that cell (from the origin to
// the advance, from the descent to the ascent), "M" when they only share the advance, "P".
const char* Spacing(const CollectedFont& font) {
  if (font.glyphs.empty()) return "P";
  const int advance = font.glyphs.front().AdvancePixels();
  bool cells = true;
  for (const CollectedGlyph& g : font.glyphs) {
    if (g.AdvancePixels() != advance) return "P";
    if (!g.Empty() && (g.left < 0 || g.left + g.width > advance || g.top > font.ascent ||
                       g.Bottom() < -font.descent))
      cells = false;
  }
  return cells ? "C" : "M";
}

// A BDF string property: the text in double quotes, a quote written twice.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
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
  const std::string foundry = XlfdField(font.style.foundry, "");
  const std::string family = XlfdField(font.family);
  const std::string weight = font.style.bold ? "Bold" : "Medium";
  const std::string slant(1, font.style.slant);
  const std::string setwidth = SetwidthName(font.style.widthClass);
  const std::string spacing = Spacing(font);
  const std::string pointSize = std::to_string(size * 10);  // decipoints at 72 dpi

  std::string s;
  std::size_t rowBytes = 0;
  for (const CollectedGlyph& g : font.glyphs)
    if (!g.Empty()) rowBytes += std::size_t(g.height) * ((std::size_t(g.width) + 7) / 8 * 2 + 1);
  s.reserve(2048 + font.glyphs.size() * 120 + rowBytes);
  s += "STARTFONT 2.1\n";
  s += "COMMENT " + CCommentText(font.family) + " " + std::to_string(size) + " px, " +
       std::to_string(font.glyphs.size()) + " glyphs\n";
  s += "FONT -" + foundry + "-" + family + "-" + weight + "-" + slant + "-" + setwidth + "--" +
       std::to_string(size) + "-" + pointSize + "-72-72-" + spacing + "-" +
       std::to_string(averageWidth10) + "-ISO10646-1\n";
  if (const std::string moved = StoredUnderOtherCodes(font, "COMMENT   "); !moved.empty())
    s += "COMMENT Stored under other codes (code <- character):\n" + moved;
  s += "SIZE " + std::to_string(size) + " 72 72\n";
  s += "FONTBOUNDINGBOX " + std::to_string(maxX - minX) + " " + std::to_string(maxY - minY) + " " +
       std::to_string(minX) + " " + std::to_string(minY) + "\n";
  s += "STARTPROPERTIES 17\n";
  s += "FOUNDRY " + Quoted(foundry) + "\n";
  s += "FAMILY_NAME " + Quoted(family) + "\n";
  s += "WEIGHT_NAME " + Quoted(weight) + "\n";
  s += "SLANT " + Quoted(slant) + "\n";
  s += "SETWIDTH_NAME " + Quoted(setwidth) + "\n";
  s += "ADD_STYLE_NAME \"\"\n";
  s += "PIXEL_SIZE " + std::to_string(size) + "\n";
  s += "POINT_SIZE " + pointSize + "\n";
  s += "RESOLUTION_X 72\n";
  s += "RESOLUTION_Y 72\n";
  s += "SPACING " + Quoted(spacing) + "\n";
  s += "AVERAGE_WIDTH " + std::to_string(averageWidth10) + "\n";
  s += "CHARSET_REGISTRY \"ISO10646\"\n";
  s += "CHARSET_ENCODING \"1\"\n";
  s += "FONT_ASCENT " + std::to_string(font.ascent) + "\n";
  s += "FONT_DESCENT " + std::to_string(font.descent) + "\n";
  s += "DEFAULT_CHAR " + std::to_string(unsigned(DefaultChar(font))) + "\n";
  s += "ENDPROPERTIES\n";
  s += "CHARS " + std::to_string(font.glyphs.size()) + "\n";
  // The glyphs' lines are appended piece by piece: a formatted print a glyph or a byte would
  // take most of the writer's time.
  std::vector<std::uint8_t> row;
  for (const CollectedGlyph& g : font.glyphs) {
    const int advance = g.AdvancePixels();
    const long swidth = size > 0 ? (advance * 1000L + size / 2) / size : 0;
    const int w = g.Empty() ? 0 : g.width, h = g.Empty() ? 0 : g.height;
    s += g.code > 0xFFFF ? "STARTCHAR u" : "STARTCHAR uni";
    AppendHex(s, g.code, 4);
    s += "\nENCODING ";
    AppendDecimal(s, g.code);
    s += "\nSWIDTH ";
    AppendDecimal(s, swidth);
    s += " 0\nDWIDTH ";
    AppendDecimal(s, advance);
    s += " 0\nBBX ";
    for (const int value : {w, h, g.Empty() ? 0 : g.left, g.Empty() ? 0 : g.Bottom()}) {
      AppendDecimal(s, value);
      s += ' ';
    }
    s.back() = '\n';
    s += "BITMAP\n";
    // Each row padded to a byte, in hex.
    row.resize((std::size_t(w) + 7) / 8);
    for (int y = 0; y < h; ++y) {
      PackLevels(g.pixels.data() + std::size_t(y) * w, std::size_t(w), 1, options.threshold,
                 row.data());
      AppendUpperHexBytes(s, row.data(), row.size());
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
