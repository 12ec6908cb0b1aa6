// Options the commands share, and the settings they become.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/CliHost.h"
#include "engine/GlyphSettings.h"
#include "engine/PixelFormat.h"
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

// Options every command shares, with the window's defaults.
struct CommonOptions {
  std::string font = GlyphSettings{}.font.face;
  std::string fontFile;
  int faceIndex = 0;
  int height = 29;
  bool bold = true;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::string charset = "GB2312";
  std::string color = "FFFFFF";
  std::string background = "000000";
  std::string cell = "32x32";
  int x = 1;
  int y = -4;
  std::string rotate = "0";
  bool mirrorX = false;
  bool mirrorY = false;
  bool noLeftAlign = false;
  // Generators
  std::string start = "A1A0";
  std::string end = "F7FF";
  bool noHalfWidth = false;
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
  std::string format = "word16";
  std::string bitOrder;  // "msb", "lsb"; empty: the scan's natural order
  std::string scan = "rows";
  int threshold = kDefaultThreshold;
  // Preview
  std::string text = "\xE6\xB1\x89";  // 汉
  std::string record;
  bool ascii = false;
  bool outGiven = false;  // --out or --record named, an empty name included
  bool recordGiven = false;
};

// Makes `app`'s help plain (flags without CLI11's "{false}" marks) and ends it with the notes
// on --height and the exit statuses. Call before adding subcommands: they inherit both.
void ConfigureHelp(CLI::App& app);

// The font, cell and transform options of every command.
void AddCommonOptions(CLI::App* app, CommonOptions& o);
// The output options of the generators, with --start and --end when `codes` is set.
void AddGeneratorOptions(CLI::App* app, CommonOptions& o, bool codes);

// --format, --bit-order, --scan and --threshold, for the generators and the preview.
void AddFormatOptions(CLI::App* app, CommonOptions& o);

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

// Resolves the font and says on stdout what it became.
void ReportFont(CliHost& host);

}  // namespace tess::cli
