// The values of the command line's options: one struct that every command's options are bound
// to (a run parses one command), each value starting from the settings' default (the
// window's). The option table (cli/OptionTable.h) says which command takes which option and
// what each value becomes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GlyphSettings.h"
#include "engine/pack/PixelFormat.h"
#include "engine/RasterOptions.h"
#include "engine/TextCodec.h"

namespace tess::cli {

// The quarter turns as --rotate names them, by TransformOptions::rotation.
inline constexpr const char* kRotationNames[] = {"0", "r90", "l90"};
// The TransformOptions::rotation that --rotate `name` (in any case) names; 0 for an unknown one.
int RotationOf(std::string_view name);

// The values of every option of every command, as given.
struct CommonOptions {
  std::string font = DefaultSettings().font.face;
  std::string fontFile = DefaultSettings().font.fontFile;
  int faceIndex = DefaultSettings().font.faceIndex;
  int height = PixelHeight(DefaultSettings().font.height);
  // --cell given without --height: a generator draws at the largest height whose glyphs all
  // fit the cell (set from the parsed command line; see RunGenerator)
  bool heightFromCell = false;
  bool bold = DefaultSettings().font.bold;
  bool italic = DefaultSettings().font.italic;
  bool underline = DefaultSettings().font.underline;
  bool strikeout = DefaultSettings().font.strikeOut;
  std::string charset = CharsetName(DefaultSettings().font.charset);
  std::string color = DefaultSettings().fontColorText;
  std::string background = DefaultSettings().backColorText;
  std::string cell = DefaultSettings().cellWidthText + "x" + DefaultSettings().cellHeightText;
  int x = DefaultSettings().offsetX;
  int y = DefaultSettings().offsetY;
  std::string rotate = kRotationNames[DefaultSettings().transform.rotation];
  bool mirrorX = DefaultSettings().transform.reverseX;
  bool mirrorY = DefaultSettings().transform.reverseY;
  bool noLeftAlign = !DefaultSettings().transform.leftAlign;
  // --hinting as given; empty: the output's own, mono for one-bit output (drawn by FreeType's
  // monochrome rasteriser) and the window's for the rest (see EffectiveHinting)
  std::string hinting;
  std::string autohint = kAutohintNames[static_cast<int>(DefaultSettings().font.raster.autohint)];
  std::string embeddedBitmaps = DefaultSettings().font.raster.embeddedBitmaps ? "on" : "off";
  std::string gamma = GammaText(DefaultSettings().font.raster.gamma);
  std::vector<std::string> addFonts;  // --add-font, as given (engine/FontPlan.h reads each)
  // Generators
  std::string start = DefaultSettings().startCodeText;
  std::string end = DefaultSettings().endCodeText;
  bool noHalfWidth = !DefaultSettings().halfWidthAscii;
  std::string out;
  bool outGiven = false;     // --out named, an empty name included
  bool replace = false;
  std::string report;        // --report: the run report as JSON
  bool reportGiven = false;  // --report named, an empty name included
  bool fit = false;          // --fit: find the offsets that keep every glyph whole first
  int jobs = 0;              // --jobs: drawing threads; 0: one per processor, at most 8
  std::string chars;         // --chars: a UTF-8 text file of the characters to hold ("-": stdin)
  std::string symbols;       // --symbols: the characters to hold, inline
  std::string cHeader;       // --c-header: a C header describing the library
  std::string cName;         // --c-name: the header's name prefix, or the exported font's name
  bool cArray = false;       // --c-array: the header embeds the library
  // Record format (generators, preview --record and inspect)
  std::string format = RecordFormat{}.Name();
  std::string bitOrder;  // "msb", "lsb"; empty: the scan's natural order
  std::string scan = ScanName(RecordFormat{}.geometry.scan);
  int threshold = RecordFormat{}.threshold;
  // Export
  std::string to;        // --to: the export format
  std::string range;     // --range: code point ranges, several given joined by newlines
  std::string codePage;  // --code-page: gb2312, gbk or big5
  int bpp = 0;           // --bpp: bits per pixel; 0: the format's default
  bool compress = false;  // --compress: LVGL's run-length compression
  bool noKerning = false;    // --no-kerning: leave the font's pair kerning out
  bool fastKerning = false;  // --fast-kerning: LVGL's kerning by classes whenever they fit
  bool noPrefilter = false;  // --no-prefilter: compression without the line XOR
  bool lcd = false;          // --lcd: subpixel glyphs, three samples a pixel across
  bool lcdV = false;         // --lcd-v: subpixel glyphs, three samples a pixel down
  bool useColorInfo = false;  // --use-color-info: colour glyphs as grey levels of their colours
  std::string lineMetrics = "ink";  // --line-metrics: "ink" (the glyphs') or "face" (the font's)
  std::string lvFallback;    // --lv-fallback: the LVGL font drawn for missing characters
  std::string lvInclude;     // --lv-include: the header included for LVGL
  // Preview
  std::string text = Utf16ToUtf8(DefaultSettings().testText);
  std::string record;
  bool recordGiven = false;  // --record named, an empty name included
  bool ascii = false;
  // Inspect: the library read back (its layout options are the generators' above) and what to
  // show of it
  std::string file;
  std::string from;  // --from REPORT.json
  std::string layout = "gb2312";
  std::string index;  // chars: the index file; empty: named after the library
  int library = 0;    // 1-based; 0: the first
  std::string code;
  bool hex = false;
  std::string sheet;
  bool sheetGiven = false;  // --sheet named, an empty name included
  bool textGiven = false;   // --text named (inspect draws it with an exported font)
  int zoom = 2;
  std::string first;
  std::uint64_t count = 0;  // 0: to the library's end
  // Fonts: the installed families listed
  std::string pattern;  // part of the family names listed, any case; empty: every family
  std::string lang;     // --lang: only the families that cover this language
  bool names = false;   // --names: the names alone, one a line
  // Settings files
  std::string config;      // --config: the settings file read, empty for none
  std::string saveConfig;  // --save-config: where to write the run's settings
};

}  // namespace tess::cli
