// Glossary used throughout the engine:
//   cell      the W x H pixel raster one glyph is drawn into (the working bitmap);
//             x grows to the right from 0, y grows downwards from 0 at the top row.
//   colour    a 24-bit colour value held as 0x00BBGGRR: red in the low byte.
//   lit       a pixel whose colour value masked with 0xFFFFFF is not 0.
//   ascent    distance in pixels from the top of a character cell to its baseline.
//   baseline  the line characters stand on: y + ascent for text drawn at (x, y).
//   record    the packed form of one cell: W x H little-endian 16-bit pixel words, row by row.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Error.h"
#include "engine/PixelSize.h"
#include "engine/RasterOptions.h"

#include "engine/FontPlan.h"

namespace tess {

// 24-bit colour, 0x00BBGGRR (red in the low byte).
using ColorValue = std::uint32_t;

// Raised where a size text is not a whole number; what() is the user-facing message.
class ConversionError : public Error {
 public:
  explicit ConversionError(const std::string& what) : Error(Failure::kBadInput, what) {}
};

// Font character sets, with the numeric values the font dialog traditionally uses.
enum class Charset : int {
  Ansi = 0,
  Default = 1,
  Symbol = 2,
  ShiftJis = 128,
  Hangul = 129,
  Gb2312 = 134,
  ChineseBig5 = 136,
  Greek = 161,
  Turkish = 162,
  Hebrew = 177,
  Arabic = 178,
  Baltic = 186,
  Russian = 204,
  Thai = 222,
  EastEurope = 238,
};

// Parses a character set name such as "GB2312", "ANSI" or "SHIFTJIS" (case-insensitive);
// returns false when the name is unknown.
bool CharsetFromName(std::string_view name, Charset& out);
// The canonical upper-case name of a character set ("GB2312").
const char* CharsetName(Charset charset);
// The fontconfig language tag that selects faces for a character set ("zh-cn"), or "" for none.
const char* CharsetLanguage(Charset charset);
// Every character set CharsetFromName knows by its canonical name, ANSI first.
std::vector<Charset> KnownCharsets();

// The font a glyph is drawn with. A face name is matched against the installed fonts; a
// non-empty fontFile names a font file (and faceIndex a face inside a collection) instead.
struct FontDescription {
  std::string face = "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91";  // 微软雅黑 in UTF-8
  std::string fontFile;  // empty: resolve `face` through fontconfig
  int faceIndex = 0;     // face inside fontFile (collections)
  // Pixel height: negative is the character (em) height in pixels, positive the whole cell
  // height (ascent + descent); 0 picks the face's default of 12 pixels.
  int height = -29;
  bool bold = true;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Charset charset = Charset::Gb2312;
  RasterOptions raster;  // hinting, autohinter, strikes and gamma

  bool operator==(const FontDescription&) const = default;
};

// The description added font `added` is drawn with beside `main`: main's style and character
// set with the added font's family or file, face index and height (main's when it gives none);
// never underlined or struck out (the lines belong to the whole text, drawn with main's).
FontDescription AddedDescription(const FontDescription& main, const AddedFont& added);

// Per-glyph geometry options, read anew for every glyph that is transformed.
struct TransformOptions {
  int rotation = 0;  // 0 none, 1 quarter turn clockwise ("R 90"), 2 counter-clockwise ("L 90")
  bool reverseX = false;
  bool reverseY = false;
  bool leftAlign = true;

  bool operator==(const TransformOptions&) const = default;
};

// What a glyph is drawn with apart from its colours: the part a generator reads anew for
// every glyph (GeneratorHost::GlyphStep). Every default here is the window's.
struct GlyphLook {
  FontDescription font;
  int offsetX = 1;   // pixels from the cell's left to the text's; positive moves the text right
  int offsetY = -4;  // pixels from the cell's top to the text's; negative moves the text up
  TransformOptions transform;
  bool halfWidthAscii = true;  // GB2312/GBK row 0xA3 drawn from plain ASCII
  // Fonts added beside `font` for ranges of characters; empty (the window's) for none.
  FontPlanRef addedFonts;

  bool operator==(const GlyphLook&) const = default;
};

// The default colours, 0x00BBGGRR.
inline constexpr ColorValue kDefaultFontColor = 0xFFFFFF;
inline constexpr ColorValue kDefaultBackColor = 0x000000;

// Everything one cell is drawn with: its look and its two colours.
struct CellStyle : GlyphLook {
  ColorValue fontColor = kDefaultFontColor;
  ColorValue backColor = kDefaultBackColor;

  bool operator==(const CellStyle&) const = default;
};

// The colour as the six hex digits RRGGBB (upper case); ParseColorText reads it back.
std::string ColorText(ColorValue color);

// Everything the window's controls hold that drives previews and generations, with the
// window's defaults: the look of every glyph and, kept as typed, the texts the parsers below
// turn into colours, sizes and codes.
struct GlyphSettings : GlyphLook {
  std::string fontColorText = ColorText(kDefaultFontColor);
  std::string backColorText = ColorText(kDefaultBackColor);
  std::string cellWidthText = "32";   // pixels
  std::string cellHeightText = "32";  // pixels
  std::string startCodeText = "A1A0";
  std::string endCodeText = "F7FF";
  int encoding = 0;                     // 0 GB2312, 1 BIG5, 2 GBK, 3 UniCode
  std::u16string testText = u"\u6C49";  // 汉

  // The cell style these settings draw with: the look, and the colour texts as they read.
  CellStyle Style() const;

  bool operator==(const GlyphSettings&) const = default;
};

// The settings every front end starts from.
const GlyphSettings& DefaultSettings();

// Value 0..15 of a hex digit character ("0"-"9", "A"-"F", "a"-"f"); any other byte gives 0.
std::uint8_t HexNibble(char c);
// nibble(hi) * 16 + nibble(lo), kept to 8 bits. Non-hex characters count as 0.
std::uint8_t HexPairToByte(char hi, char lo);
// Colour from a text written RRGGBB: takes the first six hex digits, skipping other bytes,
// right-aligns them, and returns 0x00BBGGRR. Never fails; no digits gives 0.
ColorValue ParseColorText(std::string_view text);

// A code text taken by position: characters 1-2 give the high byte, 3-4 the low byte.
struct CodeBytes {
  std::uint8_t high = 0;
  std::uint8_t low = 0;
  // The two bytes as one 16-bit value, high byte first.
  std::uint16_t Value() const { return static_cast<std::uint16_t>(high << 8 | low); }
};
// Missing positions and non-hex characters count as nibble 0; characters after the 4th are ignored.
CodeBytes ParseCodeText(std::string_view text);

// Whole-number conversion of a size field: optional sign then decimal digits, within the
// range of int. Anything else (the empty text included) throws ConversionError with the
// message "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);

}  // namespace tess
