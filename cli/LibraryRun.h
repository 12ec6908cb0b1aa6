// The command line's library pipeline as functions a front end without CLI11 can call: the
// glyph settings a drawing command draws with, what a generation says after it has run, and
// settings files read and written for one command. The window calls these, so that a library
// it makes is the one the command line makes from the same options.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/OptionValues.h"
#include "engine/Error.h"
#include "engine/GlyphSettings.h"
#include "generators/Generators.h"
#include "generators/Report.h"

namespace tess::cli {

// The glyph settings a drawing command draws with, and what making them said.
struct DrawingSetup {
  GlyphSettings settings;
  std::vector<std::string> warnings;  // on values read leniently ("warning: ...")
  std::string error;  // the first value that cannot be used (the settings stop there); or ""
};
// The output's defaults settled into `o` first (--hinting mono for one-bit output), then every
// option's value put into the settings.
DrawingSetup DrawingSettings(CommonOptions& o);

// One generation that has run, as the summary after it needs it.
struct GenerationRun {
  GeneratorHost& host;
  const GlyphSettings& settings;  // what the glyphs were drawn with
  const std::string& command;     // "gb2312", "ascii", "unicode", ...
  const CommonOptions& o;
  const GenerationOptions& options;
  const GenerationOutcome& outcome;  // a library was written
  const RunReport& report;
  const char* program;  // the program the run report names: "tessarine-cli", "tessarine"
};

// Says what `run` wrote and lost, as tessarine-cli prints it: the report's summary (cuts,
// missing and fallback glyphs, the fit advice) on `err`; "Library:", "Records:", how the file
// grew, "Report:" when --report was written and each file written beside the library on
// `out`. Writes the --report file when o.reportGiven. Returns the failures met on the way (a
// report or a file beside the library not written), in order, not printed.
std::vector<Error> DescribeGeneration(const GenerationRun& run, std::ostream& out,
                                      std::ostream& err);

// A settings file read as `command` reads it.
struct SettingsRead {
  CommonOptions options;  // the defaults, with every key of the file in
  // The options the file gives a value, by name ("--cell"), in the command's option order.
  std::vector<std::string> given;
  // The sections of the other commands ("[export]" and its keys), as the file has them: the
  // command passes over them, and a file written back keeps them.
  std::string otherSections;
};
// Reads settings file `path` as `command --config path` does, checking every key as it does;
// --out need not be in it. Throws Error (bad input) with the reader's message.
SettingsRead ReadSettingsFile(const std::string& command, const std::string& path);
// The settings file `command --save-config` writes for `o`. Throws Error (bad input) for a
// value a settings file cannot hold.
std::string SettingsText(const std::string& command, const CommonOptions& o);

}  // namespace tess::cli
