// Options the commands share, and the settings they become.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/host/CliHost.h"
#include "engine/GlyphSettings.h"
#include "engine/pack/PixelFormat.h"
#include "engine/TextCodec.h"
#include "generators/Generators.h"

namespace tess::cli {

// Exit codes: 0 the requested files were written; 2 a requested file was not written (a
// generator then wrote nothing: a save failed, was stopped or the codes were reversed); 3 the
// input was unusable (a size, font or cell that cannot be used); 4 the library was written but
// a file that goes with it (its width list, the run report) was not. CLI11 reports usage errors
// with its own codes (100 and above). The help's footer and the README list them for the user.
constexpr int kExitNotWritten = 2;
constexpr int kExitBadInput = 3;
constexpr int kExitWidthListNotWritten = 4;  // or the run report

// The quarter turns as --rotate names them, by TransformOptions::rotation.
inline constexpr const char* kRotationNames[] = {"0", "r90", "l90"};
// The TransformOptions::rotation that --rotate `name` (in any case) names; 0 for an unknown one.
int RotationOf(std::string_view name);

// The values of the options as given, each starting from the settings' default (the window's).
// OptionTable() says which command takes which and what each becomes.
struct CommonOptions {
  std::string font = DefaultSettings().font.face;
  std::string fontFile = DefaultSettings().font.fontFile;
  int faceIndex = DefaultSettings().font.faceIndex;
  int height = PixelHeight(DefaultSettings().font.height);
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
  std::string hinting = kHintingNames[static_cast<int>(DefaultSettings().font.raster.hinting)];
  std::string autohint = kAutohintNames[static_cast<int>(DefaultSettings().font.raster.autohint)];
  std::string embeddedBitmaps = DefaultSettings().font.raster.embeddedBitmaps ? "on" : "off";
  std::string gamma = GammaText(DefaultSettings().font.raster.gamma);
  std::vector<std::string> addFonts;  // --add-font, as given (engine/FontPlan.h reads each)
  // Generators
  std::string start = DefaultSettings().startCodeText;
  std::string end = DefaultSettings().endCodeText;
  bool noHalfWidth = !DefaultSettings().halfWidthAscii;
  std::string out;
  bool replace = false;
  std::string report;        // --report: the run report as JSON
  bool reportGiven = false;  // --report named, an empty name included
  bool fit = false;          // --fit: find the offsets that keep every glyph whole first
  std::string chars;         // unicode --chars: a UTF-8 text file of the characters to hold
  std::string cHeader;       // --c-header: a C header describing the library
  std::string cName;         // --c-name: the header's name prefix
  bool cArray = false;       // --c-array: the header embeds the library
  // Record format (generators and preview --record)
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
  // Preview
  std::string text = Utf16ToUtf8(DefaultSettings().testText);
  std::string record;
  bool ascii = false;
  bool outGiven = false;  // --out or --record named, an empty name included
  bool recordGiven = false;
  // Settings files
  std::string config;      // --config: the settings file read, empty for none
  std::string saveConfig;  // --save-config: where to write the run's settings
};

// Makes `app`'s help plain (flags without CLI11's "{false}" marks) and ends it with the notes
// on --height and the exit statuses. Call before adding subcommands: they inherit both.
void ConfigureHelp(CLI::App& app);
// Ends `command`'s help with the exit statuses alone, for a command without --height.
void EndHelpWithExitStatus(CLI::App& command);

// The font, cell and transform options of every command; `command` is its CommandBit
// (cli/OptionTable.h).
void AddCommonOptions(CLI::App* app, CommonOptions& o, unsigned command);
// The options of the generators that follow the common ones: the codes and the file, the run
// options, the format, the C header and the options of `command` alone.
void AddGeneratorOptions(CLI::App* app, CommonOptions& o, unsigned command);

// The record format the options name; false, after a message on stderr, for options that
// cannot be used together (--scan columns with a format other than mono, ...).
bool BuildRecordFormat(const CommonOptions& o, RecordFormat& format);
// The options of a generation: its format, the character set of --chars (read and checked
// here) and the C header. False, after a message on stderr, when they cannot be used.
bool BuildGenerationOptions(const CommonOptions& o, GenerationOptions& options);

// Fills `s` from the options; false, after a message on stderr, for options that cannot be
// used. Warns on stderr about colour texts that are not six hex digits, naming the colour
// they read as.
bool BuildSettings(const CommonOptions& o, GlyphSettings& s);

// The arguments after "tessarine-cli" that make the same library as `command` run with `o`:
// every setting spelled out, --out as given, never --replace (it would drop the file's
// earlier content).
std::vector<std::string> CommandArguments(const std::string& command, const CommonOptions& o);

// Resolves the font and each font added for ranges and says on stdout what each became: a
// "Font: NAME -> FAMILY STYLE (FILE, face N[, synthetic bold][, synthetic italic])" line, then
// an "Added font: ..." line per added font. Throws FontError as the renderer does.
void PrintFontLines(FontRenderer& renderer, const FontDescription& font, const FontPlan* plan);
// PrintFontLines for the host's settings.
void ReportFont(CliHost& host);

}  // namespace tess::cli
